/*
 * Builds the game's parts and connects the window layer's events to the drill's handlers,
 * following the design's table of bindings. The constructor binds last, once the members exist;
 * from then on an event reported to the layer runs an action that calls into the drill. The
 * destructor has the layer forget its actions while the drill is still there.
 */
#include "program/game.h"

#include "program/built_in_media.h"
#include "window/window_design.h"

namespace zindrav {

Game::Game(SoundPlayer& sound) : Game(Ports{sound}) {}

// Without an event pump in the ports, the layer serves as the drill's pump as well as its window.
// The drill is declared last, so the layer and the random numbers it is given are built before it.
Game::Game(const Ports& ports)
    : m_media(ports.media ? *ports.media : built_in_media()),
      m_renditions(built_in_renditions()),
      m_layer(m_media, m_renditions),
      m_frame(new WindowFrame(m_layer.window())),
      m_drill({.window = m_layer,
               .events = ports.events ? *ports.events : m_layer,
               .random = m_random,
               .sound = ports.sound},
              m_media, ports.flashing) {
    bind();
}

Game::~Game() { m_layer.forget_actions(); }

void Game::bind() {
    using design::Event;
    using design::Handler;
    const auto action = [this](Handler handler) -> WindowLayer::Action {
        switch (handler) {
            case Handler::window_created:
                return [this] { m_drill.handle_window_created(); };
            case Handler::marker_tick:
                return [this] { m_drill.handle_marker_tick(); };
            case Handler::flash_tick:
                return [this] { m_drill.handle_flash_tick(); };
            case Handler::bar_focus:
                return [this] { m_drill.handle_bar_focus(); };
            case Handler::key_down:  // takes the key: bound below
            case Handler::does_nothing:
                break;
        }
        // An empty action, for a handler that does nothing or that cannot be called without a key.
        return nullptr;
    };
    for (const design::Binding& binding : design::bindings) {
        switch (binding.event) {
            case Event::created:
                m_layer.on_created(action(binding.handler));
                break;
            case Event::tick:
                m_layer.on_tick(binding.control, action(binding.handler));
                break;
            case Event::got_focus:
                m_layer.on_got_focus(binding.control, action(binding.handler));
                break;
            case Event::key_down:
                // Bound to any other handler, a key event gets no action here.
                if (binding.handler != Handler::key_down) break;
                m_layer.on_key_down(binding.control, [this](const KeyPress& press) {
                    m_drill.handle_key_down(press.key_code, press.modifier_state);
                });
                break;
            case Event::paint:
                break;  // the key sink is never painted
        }
    }
}

}  // namespace zindrav
