// Every backend linked into the program: see sink_opener.h.
#include "sound/pipewire_sink.h"
#include "sound/pulse_sink.h"
#include "sound/sdl_sink.h"
#include "sound/sink_opener.h"

namespace zindrav {

namespace {

// Each SinkOpening<Sink> is a type of its own, so the result is rebuilt around the base class,
// with ownership moved and the server flag kept.
template <typename Sink>
SinkOpening<AudioSink> opened_as_sink(SinkOpening<Sink> opening) {
    return {std::move(opening.sink), opening.server_there};
}

}  // namespace

SinkOpening<AudioSink> open_sink(SoundBackend backend, const SinkRequest& request, DeviceFeed& feed,
                                 const SinkOpeningWait& wait) {
    switch (backend) {
        case SoundBackend::pipewire:
            return opened_as_sink(PipewireSink::open(request, feed, wait));
        case SoundBackend::pulseaudio:
            return opened_as_sink(PulseSink::open(request, feed, wait));
        case SoundBackend::sdl:
            break;
    }
    // Outside the switch, so that every path returns a sink opening. SDL takes no wait and reports
    // no server.
    return {SdlSink::open(request, feed), false};
}

}  // namespace zindrav
