// The module that holds everything that needs SDL; see device_parts.h.
#include "device_parts.h"
#include "pad_reader.h"
#include "sound_output.h"

namespace zindrav {
namespace {

SoundOutput::Settings sound_settings(const DeviceSetup& setup) {
    SoundOutput::Settings settings;
    settings.frequency = setup.sound_rate;
    settings.buffer_frames = setup.buffer_frames;
    settings.identity = {.app_name = setup.app_name,
                         .icon_name = setup.icon_name,
                         .stream_name = setup.stream_name,
                         .role = setup.role};
    return settings;
}

PadReader::Settings pad_settings(const DeviceSetup& setup) {
    PadReader::Settings settings;
    settings.mapping_file = setup.pad_mapping_file;
    return settings;
}

class SdlDeviceParts final : public DeviceParts {
  public:
    explicit SdlDeviceParts(const DeviceSetup& setup)
        : m_sound(setup.sounds, sound_settings(setup)),
          m_pads(setup.deliver, pad_settings(setup)) {}

    void play(ByteView wav) override { m_sound.play(wav); }
    bool stop_pads(std::chrono::milliseconds limit) override { return m_pads.stop(limit); }
    bool close_sound(std::chrono::milliseconds limit) override { return m_sound.close(limit); }

  private:
    SoundOutput m_sound;
    PadReader m_pads;
};

}  // namespace
}  // namespace zindrav

extern "C" __attribute__((visibility("default"))) zindrav::DeviceParts* zindrav_start_device_parts(
    const zindrav::DeviceSetup& setup) {
    return new zindrav::SdlDeviceParts(setup);
}
