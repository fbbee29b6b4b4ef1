#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "sound/audio_sink.h"
#include "sound/sink_opening_wait.h"
#include "sound/sound_backend.h"

namespace zindrav {

struct ChosenSink {
    std::unique_ptr<AudioSink> sink;
    SoundBackend backend;
};

// Opens the first sink of the order whose server answers. SDL's audio is the fallback only where
// no server is there at all: a server that is there but does not answer yet (frozen, starting)
// ends the round, so that the next one finds it rather than ALSA's device. A named SDL driver
// (SDL_AUDIODRIVER) leaves SDL alone. Nothing when none opens.
std::optional<ChosenSink> open_first_sink(const std::vector<SoundBackend>& order,
                                          const SinkRequest& request, DeviceFeed& feed,
                                          const SinkOpeningWait& wait);

}  // namespace zindrav
