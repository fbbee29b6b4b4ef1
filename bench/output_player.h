#pragma once

#include "drill/sound_player.h"
#include "sound/sound_output.h"

namespace zindrav {

// The drill's sounds, straight to the sound output.
class OutputPlayer final : public SoundPlayer {
  public:
    explicit OutputPlayer(SoundOutput& output) : m_output(output) {}
    void play_sound(ByteView wav) override { m_output.play(wav); }

  private:
    SoundOutput& m_output;
};

}  // namespace zindrav
