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
        for (ByteView& view : media.sounds) view = storage[i++];
    }
    std::array<Bytes, 2 * arrow_count + 1 + sound_count> storage;
    Media media;
};

}  // namespace zindrav::testing
