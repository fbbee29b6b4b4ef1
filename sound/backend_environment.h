#pragma once

namespace zindrav {

// What the environment says about the sound backends, read before any backend's library is loaded.

// True when PULSE_SERVER names a local socket that is not there (yet). Never waits.
bool named_sound_server_missing();
// True when SDL_AUDIODRIVER names one of SDL's drivers: the player or a test asked for SDL.
bool sdl_driver_named();

}  // namespace zindrav
