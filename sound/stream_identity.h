#pragma once

#include <string>

namespace zindrav {

// How the game's stream names itself to the sound server; empty fields are left to SDL.
struct StreamIdentity {
    std::string app_name;
    std::string icon_name;
    std::string stream_name;
    std::string role;
};

// SDL's pulse backend passes neither the icon nor the role on; libpulse adds PULSE_PROP_*
// variables to every context it makes, and the server to the context's streams. What the user
// set already wins. Call while no other thread reads the environment.
void set_stream_environment(const StreamIdentity& identity);

}  // namespace zindrav
