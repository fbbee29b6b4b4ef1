// SDL's virtual pads have no device node, so the pad reader paces for them. With
// ZINDRAV_BENCH_PAD_NODE set, a program linked with this file gives every pad a named pipe nobody
// writes to as its node, and the reader waits on it as on an untouched real pad's.
#include <SDL.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string make_silent_node() {
    char folder[] = "/tmp/zindrav_bench_node_XXXXXX";
    if (!mkdtemp(folder)) return {};
    static std::string path;
    path = std::string(folder) + "/event0";
    if (mkfifo(path.c_str(), 0600) != 0) return {};
    std::atexit([] {
        unlink(path.c_str());
        rmdir(path.substr(0, path.rfind('/')).c_str());
    });
    return path;
}

}  // namespace

// Takes the place of SDL's own for the pad reader linked into the program, or loaded by it.
extern "C" const char* SDL_JoystickPath(SDL_Joystick* joystick) {
    static const std::string node =
        std::getenv("ZINDRAV_BENCH_PAD_NODE") ? make_silent_node() : std::string();
    if (!node.empty()) return node.c_str();
    using Real = const char* (*)(SDL_Joystick*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_JoystickPath"));
    return real ? real(joystick) : nullptr;
}
