#pragma once

#include "common/bytes.h"

namespace zindrav {

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;

    // Starts the sound and returns at once.
    virtual void play_sound(ByteView wav) = 0;
};

}  // namespace zindrav
