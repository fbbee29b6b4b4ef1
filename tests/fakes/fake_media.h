#pragma once

#include <array>

#include "common/bytes.h"
#include "drill/media.h"

namespace zindrav::testing {

// Distinct stand-in media with the real pictures' length rules: every byte string differs in
// length, so a test can tell which one was written or played by its address and its length.
struct FakeMedia {
    FakeMedia() {
        std::size_t length = 100;
        for (Bytes& bytes : storage) bytes.assign(length++, 0xAB);
        std::size_t i = 0;
        for (ByteView& view : media.unlit_arrow) view = storage[i++];
        for (ByteView& view : media.lit_arrow) view = storage[i++];
        media.blank = storage[i++];
        media.hit_sound = storage[i++];
        media.error_sound = storage[i++];
        media.poor_sound = storage[i++];
        for (ByteView& view : media.streak_sound) view = storage[i++];
    }
    std::array<Bytes, 17> storage;
    Media media;
};

}  // namespace zindrav::testing
