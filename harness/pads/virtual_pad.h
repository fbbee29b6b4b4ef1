#pragma once

#include <SDL.h>

#include <QElapsedTimer>
#include <string>

namespace zindrav::testing {

// A pad that exists only inside SDL: the tests set its buttons, axes and hats, and the pad reader
// hears them as it would hear a real one. Needs SDL's joystick subsystem up (the reader's).
class VirtualPad {
  public:
    struct Shape {
        const char* name;
        SDL_JoystickType type;
        int axes;
        int buttons;
        int hats;
    };
    static constexpr Shape controller{"Virtual controller", SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                      SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0};
    static constexpr Shape hat_joystick{"Virtual hat joystick", SDL_JOYSTICK_TYPE_UNKNOWN, 0, 0, 1};
    static constexpr Shape button_mat{"Virtual dance mat", SDL_JOYSTICK_TYPE_UNKNOWN, 0, 10, 0};

    explicit VirtualPad(const Shape& shape) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(shape.type);
        desc.naxes = static_cast<Uint16>(shape.axes);
        desc.nbuttons = static_cast<Uint16>(shape.buttons);
        desc.nhats = static_cast<Uint16>(shape.hats);
        desc.name = shape.name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) m_joystick = SDL_JoystickOpen(index);
        if (m_joystick) m_id = SDL_JoystickInstanceID(m_joystick);
    }
    ~VirtualPad() { detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attached() const { return m_joystick != nullptr; }

    void detach() {
        if (!m_joystick) return;
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == m_id) SDL_JoystickDetachVirtual(i);
        }
    }

    // Each sets the state and waits until SDL's pump (the reader's thread) has taken it, so that
    // the next change is a change of its own.
    bool set_button(int button, bool down) {
        put_button(button, down);
        return settled([&] { return SDL_JoystickGetButton(m_joystick, button) == (down ? 1 : 0); });
    }
    bool set_axis(int axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(m_joystick, axis, value);
        return settled([&] { return SDL_JoystickGetAxis(m_joystick, axis) == value; });
    }
    bool set_hat(int hat, Uint8 value) {
        SDL_JoystickSetVirtualHat(m_joystick, hat, value);
        return settled([&] { return SDL_JoystickGetHat(m_joystick, hat) == value; });
    }
    // Sets the state only, for SDL's next pump to take.
    void put_button(int button, bool down) {
        SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0);
    }
    bool tap(int button) { return set_button(button, true) && set_button(button, false); }

    // The id a mapping gives a pad of this shape, for a mapping written before the reader starts.
    static std::string guid_of(const Shape& shape) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return {};
        std::string text(33, '\0');
        {
            VirtualPad pad(shape);
            if (pad.attached())
                SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(pad.m_joystick), text.data(), 33);
        }
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        text.resize(std::char_traits<char>::length(text.c_str()));
        // Mappings name a pad without the checksum of its name (the 5th to 8th digits).
        if (text.size() == 32) text.replace(4, 4, "0000");
        return text;
    }

  private:
    // Waits without running Qt's event loop, so that the test decides when presses are handled.
    template <typename Condition>
    static bool settled(Condition condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > 5'000) return false;
            SDL_Delay(1);
        }
        return true;
    }

    SDL_Joystick* m_joystick = nullptr;
    SDL_JoystickID m_id = -1;
};

}  // namespace zindrav::testing
