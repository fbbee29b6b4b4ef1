// The module that holds everything that needs SDL; see device_parts.h.
#include "common/sdl_setup.h"
#include "devices/device_parts.h"
#include "input/pad_reader.h"
#include "sound/sdl_sink.h"
#include "sound/sound_output.h"

namespace zindrav {
namespace {

SoundOutput::Settings sound_settings(const DeviceSetup& setup) {
    SoundOutput::Settings settings;
    settings.frequency = setup.sound_rate;
    settings.buffer_frames = setup.buffer_frames;
    settings.identity = setup.identity;
    return settings;
}

PadReader::Settings pad_settings(const DeviceSetup& setup) {
    PadReader::Settings settings;
    settings.mapping_file = setup.pad_mapping_file;
    return settings;
}

// Set up before either part starts its thread: see prepare_sdl().
struct PreparedSdl {
    explicit PreparedSdl(const StreamIdentity& identity) {
        prepare_sdl(sound_stream_hints(identity));
    }
};

class SdlDeviceParts final : public DeviceParts {
  public:
    explicit SdlDeviceParts(const DeviceSetup& setup)
        : m_prepared(setup.identity),
          m_sound(setup.sounds, sound_settings(setup)),
          m_pads(setup.presses, pad_settings(setup)) {}

    void play(ByteView wav) override { m_sound.play(wav); }
    void ask_to_stop() override {
        m_pads.ask_to_stop();
        m_sound.ask_to_stop();
    }
    bool wait_until_stopped(std::chrono::steady_clock::time_point deadline) override {
        const bool pads_stopped = m_pads.wait_until_stopped(deadline);
        return m_sound.wait_until_stopped(deadline) && pads_stopped;
    }

  private:
    PreparedSdl m_prepared;
    SoundOutput m_sound;
    PadReader m_pads;
};

}  // namespace
}  // namespace zindrav

extern "C" __attribute__((visibility("default"))) zindrav::DeviceParts* zindrav_start_device_parts(
    const zindrav::DeviceSetup& setup) {
    return new zindrav::SdlDeviceParts(setup);
}
