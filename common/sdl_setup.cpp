#include "common/sdl_setup.h"

#include <SDL.h>

#include <cstdlib>
#include <mutex>

namespace zindrav {

namespace {

MappingVariables g_variables;
std::once_flag g_prepared;

std::string take_variable(const char* name) {
    const char* value = std::getenv(name);
    std::string taken = value ? value : "";
    // An empty value at the highest priority makes SDL skip what the environment says.
    SDL_SetHintWithPriority(name, "", SDL_HINT_OVERRIDE);
    return taken;
}

void prepare_once(const std::vector<SdlHint>& hints) {
    // SDL would otherwise take SIGINT and SIGTERM away from the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The game's window is Qt's, never SDL's: without this SDL hears pads only when its own
    // window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    for (const SdlHint& hint : hints) {
        if (!hint.value.empty()) SDL_SetHint(hint.name, hint.value.c_str());
    }
    g_variables.mappings = take_variable(SDL_HINT_GAMECONTROLLERCONFIG);
    g_variables.file = take_variable(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
    // Held for good, so that the threads' starts and stops only ever count users of it; without
    // it each start would make the event subsystem anew. A failure shows again in their own starts.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    // SDL frees its per-thread data (its error text) only for threads it made itself, and the
    // caller may end soon (the module's loader does); SDL makes it anew when it is needed.
    SDL_TLSCleanup();
}

}  // namespace

void prepare_sdl(const std::vector<SdlHint>& hints) {
    std::call_once(g_prepared, [&hints] { prepare_once(hints); });
}

const MappingVariables& mapping_variables() { return g_variables; }

}  // namespace zindrav
