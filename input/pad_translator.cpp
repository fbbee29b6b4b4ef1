/*
 * Each SDL event enters through handle(), which either updates the table of open devices or looks
 * up the sender there and passes the event to the button, axis or hat code, where a press goes
 * straight to the caller's handler. Sticks and hats report positions rather than presses, so each
 * device keeps its last known position and only a change into a direction sends a key. A table
 * entry owns one SDL handle, either a controller or a plain joystick, which must be closed before
 * the entry is dropped.
 */
#include "input/pad_translator.h"

#include <cstdlib>

namespace zindrav {

namespace {

void send(const KeyHandler& press, std::int32_t code) {
    press(KeyPress{.key_code = code, .modifier_state = 0});
}

// -1, 0 or 1, with the stick staying pushed until it comes well back.
int stick_side(int previous, Sint16 value) {
    if (value >= PadTranslator::stick_press) return 1;
    if (value <= -PadTranslator::stick_press) return -1;
    // The product is positive only on the side already held, so it measures the distance from
    // centre for both signs. At 12000 a stick held at 1 stays at 1, while one at rest stays at 0;
    // at 9000 both give 0.
    if (previous != 0 && value * previous > PadTranslator::stick_release) return previous;
    return 0;
}

}  // namespace

bool PadTranslator::handle(const SDL_Event& event, const KeyHandler& press) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // In the two added events which is a device index, good only for opening; in the
            // others it is the instance id that keys m_devices.
            add_controller(event.cdevice.which);
            return false;
        case SDL_JOYDEVICEADDED:
            add_joystick(event.jdevice.which);
            return false;
        case SDL_CONTROLLERDEVICEREMOVED:
            remove(event.cdevice.which);
            return false;
        case SDL_JOYDEVICEREMOVED:
            remove(event.jdevice.which);
            return false;
        case SDL_CONTROLLERBUTTONDOWN:
            if (find(event.cbutton.which)) button(event.cbutton.button, press);
            return true;
        // Activity has a lower bar than a press: 12000 on the x axis from rest returns true yet
        // sends no key.
        case SDL_CONTROLLERAXISMOTION:
            if (Device* device = find(event.caxis.which))
                axis(*device, event.caxis.axis, event.caxis.value, press);
            // A resting trigger may report half travel; only the stick that plays counts.
            return (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                    event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) &&
                   std::abs(event.caxis.value) > stick_release;
        case SDL_JOYHATMOTION:
            // A controller's hat is its d-pad, which comes as buttons already.
            if (Device* device = find(event.jhat.which); device && device->joystick)
                hat(*device, event.jhat.hat, event.jhat.value, press);
            return true;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
        case SDL_CONTROLLERBUTTONUP:
            return true;
        default:
            return false;
    }
}

void PadTranslator::close_all() {
    // Device has no destructor that releases its handles, so clearing the map alone would leak
    // them.
    for (auto& [id, device] : m_devices) close(device);
    m_devices.clear();
}

std::vector<std::pair<SDL_JoystickID, SDL_Joystick*>> PadTranslator::joysticks() const {
    std::vector<std::pair<SDL_JoystickID, SDL_Joystick*>> joysticks;
    for (const auto& [id, device] : m_devices) {
        // The pointers are borrowed: they hold only until the device is removed or closed.
        joysticks.emplace_back(id, device.controller
                                       ? SDL_GameControllerGetJoystick(device.controller)
                                       : device.joystick);
    }
    return joysticks;
}

void PadTranslator::add_controller(int device_index) {
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // A new id gets an empty entry here, for which the close() below does nothing.
    Device& device = m_devices[id];
    if (device.controller) {
        // Opened twice (a mapping came for a pad already known): keep one reference.
        SDL_GameControllerClose(controller);
        return;
    }
    // A mapping added while the game runs turns a plain joystick into a controller.
    close(device);
    // Drops the old hat state too; with joystick null, handle() ignores this pad's hat events from
    // now on.
    device = Device{};
    device.controller = controller;
}

void PadTranslator::add_joystick(int device_index) {
    if (SDL_IsGameController(device_index)) return;  // comes as a controller too
    SDL_Joystick* joystick = SDL_JoystickOpen(device_index);
    if (!joystick) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    if (m_devices.contains(id)) {
        SDL_JoystickClose(joystick);
        return;
    }
    // SDL gives a negative count on failure; it becomes an empty vector, and hat() then ignores
    // every hat.
    const int hats = SDL_JoystickNumHats(joystick);
    m_devices[id] = Device{.joystick = joystick,
                           .hats = std::vector<Uint8>(static_cast<std::size_t>(std::max(hats, 0)))};
}

void PadTranslator::remove(SDL_JoystickID id) {
    const auto found = m_devices.find(id);
    // A mapped pad can be announced as removed both as controller and as joystick; the second
    // notice ends here.
    if (found == m_devices.end()) return;
    close(found->second);
    m_devices.erase(found);
}

PadTranslator::Device* PadTranslator::find(SDL_JoystickID id) {
    const auto found = m_devices.find(id);
    return found == m_devices.end() ? nullptr : &found->second;
}

void PadTranslator::close(Device& device) {
    if (device.controller) SDL_GameControllerClose(device.controller);
    if (device.joystick) SDL_JoystickClose(device.joystick);
    device.controller = nullptr;
    device.joystick = nullptr;
}

void PadTranslator::button(Uint8 button, const KeyHandler& press) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return send(press, keys::up);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return send(press, keys::down);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return send(press, keys::left);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return send(press, keys::right);
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START:
            return send(press, keys::space);
        default:
            return;
    }
}

void PadTranslator::axis(Device& device, Uint8 axis, Sint16 value, const KeyHandler& press) {
    const bool x = axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!x && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    int& side = device.stick[x ? 0 : 1];
    const int now = stick_side(side, value);
    // A swing straight from left to right sends right without a stop at centre, while a stick held
    // on one side sends nothing more.
    if (now != 0 && now != side) {
        // SDL's y grows downwards.
        send(press, x ? (now < 0 ? keys::left : keys::right) : (now < 0 ? keys::up : keys::down));
    }
    // Stored at centre as well, so that the next push in the same direction counts again.
    side = now;
}

void PadTranslator::hat(Device& device, Uint8 hat, Uint8 value, const KeyHandler& press) {
    if (hat >= device.hats.size()) return;
    // Keeps only the bits newly set: from up (1) to up-right (3), 3 & ~1 leaves 2, so only right
    // is sent.
    const Uint8 pressed = value & ~device.hats[hat];
    device.hats[hat] = value;
    constexpr std::array<std::pair<Uint8, std::int32_t>, 4> directions{
        {{SDL_HAT_UP, keys::up},
         {SDL_HAT_DOWN, keys::down},
         {SDL_HAT_LEFT, keys::left},
         {SDL_HAT_RIGHT, keys::right}}};
    // A diagonal reached from centre sends two presses, in the table's order.
    for (const auto& [bit, code] : directions) {
        if (pressed & bit) send(press, code);
    }
}

}  // namespace zindrav
