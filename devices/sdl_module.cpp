// The module that carries everything of SDL: its sink, for where no sound server answers, and the
// pads. See backend_entries.h.
#include "common/sdl_setup.h"
#include "devices/backend_entries.h"
#include "input/pad_reader.h"
#include "sound/sdl_sink.h"

namespace zindrav {
namespace {

// Either entry may come first, on the sound's thread or the pads': SDL is set up once, before
// either starts a subsystem. Both name the stream alike.
void prepare(const StreamIdentity& identity) { prepare_sdl(sound_stream_hints(identity)); }

class SdlPads final : public PadParts {
  public:
    explicit SdlPads(const DeviceSetup& setup) : m_reader(setup.presses, settings(setup)) {}

    void ask_to_stop() override { m_reader.ask_to_stop(); }
    bool wait_until_stopped(std::chrono::steady_clock::time_point deadline) override {
        return m_reader.wait_until_stopped(deadline);
    }

  private:
    static PadReader::Settings settings(const DeviceSetup& setup) {
        PadReader::Settings settings;
        settings.mapping_file = setup.pad_mapping_file;
        return settings;
    }

    PadReader m_reader;
};

}  // namespace
}  // namespace zindrav

extern "C" __attribute__((visibility("default"))) zindrav::SinkOpening<zindrav::AudioSink>
zindrav_open_sink(const zindrav::SinkRequest& request, zindrav::DeviceFeed& feed,
                  const zindrav::SinkOpeningWait&) {
    zindrav::prepare(request.identity);
    return {zindrav::SdlSink::open(request, feed), false};
}

extern "C" __attribute__((visibility("default"))) zindrav::PadParts* zindrav_start_pads(
    const zindrav::DeviceSetup& setup) {
    zindrav::prepare(setup.identity);
    return new zindrav::SdlPads(setup);
}
