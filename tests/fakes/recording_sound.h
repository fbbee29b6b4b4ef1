#pragma once

#include <cstdint>
#include <vector>

#include "drill/sound_player.h"

namespace zindrav::testing {

// Keeps what was played, each sound identified by the address of its bytes.
class RecordingSound final : public SoundPlayer {
  public:
    void play_sound(ByteView wav) override { played.push_back(wav.data()); }

    std::vector<const std::uint8_t*> played;
};

}  // namespace zindrav::testing
