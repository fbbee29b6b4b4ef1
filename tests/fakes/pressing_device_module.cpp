// A device module whose pads never stop pressing: from their start until they are waited for, a
// press every millisecond, even once asked to stop, as a pad thread may deliver between the ask
// and its next look. Starting them waits on the named pipe the setup gives as the mapping file,
// so that a test can ask for the stop while they start; a press is read right at the start.
#include <atomic>
#include <fstream>
#include <thread>

#include "devices/device_parts.h"

namespace zindrav {
namespace {

class PressingParts final : public DeviceParts {
  public:
    explicit PressingParts(std::shared_ptr<PressGate> presses)
        : m_presses(std::move(presses)), m_pad([this] { press_until_done(); }) {}
    ~PressingParts() override { wait_until_stopped({}); }

    void play(ByteView) override {}
    void ask_to_stop() override {}
    bool wait_until_stopped(std::chrono::steady_clock::time_point) override {
        m_done.store(true);
        if (m_pad.joinable()) m_pad.join();
        return true;
    }

  private:
    void press_until_done() {
        while (!m_done.load()) {
            m_presses->deliver({.key_code = keys::up, .modifier_state = 0});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    const std::shared_ptr<PressGate> m_presses;
    std::atomic<bool> m_done{false};
    std::thread m_pad;
};

}  // namespace
}  // namespace zindrav

extern "C" __attribute__((visibility("default"))) zindrav::DeviceParts* zindrav_start_device_parts(
    const zindrav::DeviceSetup& setup) {
    std::ifstream(setup.pad_mapping_file).get();
    setup.presses->deliver({.key_code = zindrav::keys::up, .modifier_state = 0});
    return new zindrav::PressingParts(setup.presses);
}
