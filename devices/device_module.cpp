// The device module: the sound output and the pads' watch, with no backend's library of its own;
// each backend comes from a module of its own once it is tried. See device_parts.h.
#include "devices/device_parts.h"
#include "devices/late_pads.h"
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

class LoadedDeviceParts final : public DeviceParts {
  public:
    explicit LoadedDeviceParts(const DeviceSetup& setup)
        : m_pads(setup), m_sound(setup.sounds, sound_settings(setup)) {}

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
    // First, so that it sees SDL in the process before the sound may load it.
    LatePads m_pads;
    SoundOutput m_sound;
};

}  // namespace
}  // namespace zindrav

extern "C" __attribute__((visibility("default"))) zindrav::DeviceParts* zindrav_start_device_parts(
    const zindrav::DeviceSetup& setup) {
    return new zindrav::LoadedDeviceParts(setup);
}
