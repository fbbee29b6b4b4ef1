#include "sound/sink_choice.h"

#include "sound/pipewire_sink.h"
#include "sound/pulse_sink.h"
#include "sound/sdl_sink.h"

namespace zindrav {

namespace {

template <typename Sink>
SinkOpening<AudioSink> opened_as_sink(SinkOpening<Sink> opening) {
    return {std::move(opening.sink), opening.server_there};
}

SinkOpening<AudioSink> open_server_sink(SoundBackend backend, const SinkRequest& request,
                                        DeviceFeed& feed, const SinkOpeningWait& wait) {
    if (backend == SoundBackend::pipewire)
        return opened_as_sink(PipewireSink::open(request, feed, wait));
    return opened_as_sink(PulseSink::open(request, feed, wait));
}

}  // namespace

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
            if (auto sink = SdlSink::open(request, feed))
                return ChosenSink{std::move(sink), backend};
            continue;
        }
        if (sdl_named) continue;
        SinkOpening<AudioSink> opening = open_server_sink(backend, request, feed, wait);
        if (opening.sink) return ChosenSink{std::move(opening.sink), backend};
        if (opening.server_there) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace zindrav
