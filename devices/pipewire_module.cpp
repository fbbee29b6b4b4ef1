// The module that carries PipeWire's sink; see backend_entries.h.
#include "devices/backend_entries.h"
#include "sound/pipewire_sink.h"

// The stream's own opening is repacked as the AudioSink one this entry returns: the sink moves
// over, and server_there is passed on unchanged.
extern "C" __attribute__((visibility("default"))) zindrav::SinkOpening<zindrav::AudioSink>
zindrav_open_sink(const zindrav::SinkRequest& request, zindrav::DeviceFeed& feed,
                  const zindrav::SinkOpeningWait& wait) {
    auto opening = zindrav::PipewireSink::open(request, feed, wait);
    return {std::move(opening.sink), opening.server_there};
}
