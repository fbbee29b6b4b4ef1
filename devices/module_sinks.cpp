// The device module's sinks: each backend's from its own module. See sink_opener.h.
#include "devices/backend_entries.h"
#include "devices/backend_modules.h"
#include "sound/sink_opener.h"

namespace zindrav {

SinkOpening<AudioSink> open_sink(SoundBackend backend, const SinkRequest& request, DeviceFeed& feed,
                                 const SinkOpeningWait& wait) {
    const auto open = backend_entry_as<OpenSinkEntry>(backend, open_sink_symbol);
    if (!open) return {};
    return open(request, feed, wait);
}

}  // namespace zindrav
