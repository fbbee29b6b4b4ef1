#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zindrav::sound_server {

// How the kernel schedules one thread of a process, as /proc shows it.
struct ThreadSchedule {
    pid_t tid = 0;
    std::string name;
    int policy = 0;    // SCHED_OTHER, SCHED_FIFO, SCHED_RR, ...
    int priority = 0;  // the real-time priority; 0 for the others
    bool real_time() const;
    // "name FIFO 88", "name RR 5", "name other".
    std::string describe() const;
};

// Every thread of the process; empty when it is gone.
std::vector<ThreadSchedule> threads_of(pid_t pid);

}  // namespace zindrav::sound_server
