#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "common/key_press.h"

namespace zindrav {

// Turns SDL's joystick and game controller events into the keyboard's key presses, and opens and
// closes the devices as they come and go. Controllers give their d-pad, left stick, A and Start;
// joysticks SDL knows no mapping for give their hats. Only presses count: a release, or a
// direction held, sends nothing. Runs on the thread that pumps SDL's events.
class PadTranslator {
  public:
    // A stick counts as pushed beyond this share of its travel, and as back once under the lower.
    static constexpr int stick_press = 19'660;   // 0.6 of 32767
    static constexpr int stick_release = 9'830;  // 0.3

    PadTranslator() = default;
    ~PadTranslator() { close_all(); }
    PadTranslator(const PadTranslator&) = delete;
    PadTranslator& operator=(const PadTranslator&) = delete;

    // True when the event is the player's doing (a button or hat moved, a stick pushed), as
    // opposed to a resting stick's noise or a pad coming or going.
    bool handle(const SDL_Event& event, const KeyHandler& press);
    void close_all();
    std::size_t open_count() const { return m_devices.size(); }
    // The joystick under each open device, by SDL's instance id.
    std::vector<std::pair<SDL_JoystickID, SDL_Joystick*>> joysticks() const;

  private:
    struct Device {
        SDL_GameController* controller = nullptr;
        SDL_Joystick* joystick = nullptr;  // only for a joystick without a mapping
        std::array<int, 2> stick{};        // -1, 0 or 1 on the left stick's x and y
        std::vector<Uint8> hats;
    };

    void add_controller(int device_index);
    void add_joystick(int device_index);
    void remove(SDL_JoystickID id);
    Device* find(SDL_JoystickID id);
    static void close(Device& device);
    static void button(Uint8 button, const KeyHandler& press);
    static void axis(Device& device, Uint8 axis, Sint16 value, const KeyHandler& press);
    static void hat(Device& device, Uint8 hat, Uint8 value, const KeyHandler& press);

    std::map<SDL_JoystickID, Device> m_devices;
};

}  // namespace zindrav
