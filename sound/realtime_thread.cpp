#include "sound/realtime_thread.h"

#include <algorithm>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <SDL.h>

#include "common/sdl_setup.h"

namespace zindrav {

namespace {

// Above an ordinary thread, below the servers' own (PulseAudio 5 under rtkit's 20, PipeWire's
// data threads 83 and 88): the server's cycle comes first.
constexpr int wanted_priority = 10;

bool set_fifo(int priority) {
    sched_param param{};
    param.sched_priority = priority;
    return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
}

bool runs_realtime() {
    const int policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

int allowed_priority() {
    rlimit limit{};
    if (geteuid() == 0 || getrlimit(RLIMIT_RTPRIO, &limit) != 0) return wanted_priority;
    if (limit.rlim_cur == RLIM_INFINITY) return wanted_priority;
    return std::min<int>(wanted_priority, static_cast<int>(limit.rlim_cur));
}

// SDL is loaded for rtkit alone, and only when the limits do not let the thread run real-time by
// itself; it stays loaded, as its bus connection does.
void ask_rtkit() {
    using SetPriority = int (*)(Sint64, SDL_ThreadPriority, int);
    using CleanUp = void (*)();
    void* sdl = dlopen(sdl_library, RTLD_NOW | RTLD_LOCAL);
    if (!sdl) return;
    const auto set =
        reinterpret_cast<SetPriority>(dlsym(sdl, "SDL_LinuxSetThreadPriorityAndPolicy"));
    const auto clean_up = reinterpret_cast<CleanUp>(dlsym(sdl, "SDL_TLSCleanup"));
    if (!set || !clean_up) return;
    set(static_cast<Sint64>(gettid()), SDL_THREAD_PRIORITY_HIGH, SCHED_RR);
    // SDL frees its per-thread data (the error text of a refusal) only for threads it made
    // itself, and the caller's thread (libpulse's loop) ends with every sink.
    clean_up();
}

}  // namespace

bool make_this_thread_realtime() {
    if (runs_realtime()) return true;
    if (const int priority = allowed_priority(); priority > 0 && set_fifo(priority)) return true;
    // rtkit, through SDL's bus connection, which it keeps from then on.
    ask_rtkit();
    return runs_realtime();
}

}  // namespace zindrav
