#include "sound/sink_choice.h"

#include "sound/backend_environment.h"
#include "sound/sink_opener.h"

namespace zindrav {

std::optional<ChosenSink> open_first_sink(const std::vector<SoundBackend>& order,
                                          const SinkRequest& request, DeviceFeed& feed,
                                          const SinkOpeningWait& wait) {
    const bool sdl_named = sdl_driver_named();
    for (const SoundBackend backend : order) {
        if (backend == SoundBackend::sdl) {
            // A server named by PULSE_SERVER is waited for: SDL would otherwise open ALSA's
            // default meanwhile, whose stream through ALSA's plug-in stayed silent once the
            // server was up.
            if (named_sound_server_missing()) continue;
            if (auto opening = open_sink(backend, request, feed, wait); opening.sink)
                return ChosenSink{std::move(opening.sink), backend};
            continue;
        }
        if (sdl_named) continue;
        SinkOpening<AudioSink> opening = open_sink(backend, request, feed, wait);
        if (opening.sink) return ChosenSink{std::move(opening.sink), backend};
        if (opening.server_there) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace zindrav
