#pragma once

#include "sound/audio_sink.h"
#include "sound/sink_opening_wait.h"
#include "sound/sound_backend.h"

namespace zindrav {

// Opens one backend's sink; nothing, and no server there, when the backend is missing. Each
// program links one definition: sound/linked_sinks.cpp carries every backend's library in the
// program itself (tests, benchmarks), the device module loads each backend's own module the first
// time it is tried, so that a player loads only the server's library in use.
SinkOpening<AudioSink> open_sink(SoundBackend backend, const SinkRequest& request, DeviceFeed& feed,
                                 const SinkOpeningWait& wait);

}  // namespace zindrav
