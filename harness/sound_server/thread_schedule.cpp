/*
 * Reads from /proc how the kernel schedules the threads of a process. threads_of() walks the
 * process's task folder, takes the name from a thread's comm file and has read_stat() fill in
 * priority and policy from its stat file. The ThreadSchedule methods work on those stored numbers
 * and do not go back to /proc, so a result is a snapshot.
 */
#include "thread_schedule.h"

#include <sched.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zindrav::sound_server {

namespace {

const char* policy_name(int policy) {
    switch (policy) {
        case SCHED_FIFO:
            return "FIFO";
        case SCHED_RR:
            return "RR";
        case SCHED_BATCH:
            return "batch";
        case SCHED_IDLE:
            return "idle";
        default:
            return "other";
    }
}

// The stat line's fields after the name, which may hold spaces and parentheses: rt_priority and
// policy are its 40th and 41st fields, the 38th and 39th after the closing parenthesis.
bool read_stat(const std::filesystem::path& task, ThreadSchedule& thread) {
    std::ifstream stat(task / "stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The last parenthesis, because a name may hold one itself: in "7 (a) b) S 1" the fields start
    // at S.
    const auto name_end = line.rfind(')');
    if (name_end == std::string::npos) return false;
    std::istringstream fields(line.substr(name_end + 1));
    std::string field;
    for (int i = 1; i <= 39 && fields >> field; ++i) {
        if (i == 38) thread.priority = std::stoi(field);
        if (i == 39) thread.policy = std::stoi(field);
    }
    // A line that ends before the 39th field fails the stream, and the caller then drops the
    // thread.
    return static_cast<bool>(fields);
}

}  // namespace

bool ThreadSchedule::real_time() const { return policy == SCHED_FIFO || policy == SCHED_RR; }

std::string ThreadSchedule::describe() const {
    std::string text = name + " " + policy_name(policy);
    if (real_time()) text += " " + std::to_string(priority);
    return text;
}

std::vector<ThreadSchedule> threads_of(pid_t pid) {
    std::vector<ThreadSchedule> threads;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        ThreadSchedule thread;
        thread.tid = std::stoi(task.path().filename().string());
        std::getline(std::ifstream(task.path() / "comm"), thread.name);
        // A thread may end between the listing and this read; its stat is then unreadable and it
        // is left out.
        if (read_stat(task.path(), thread)) threads.push_back(thread);
    }
    return threads;
}

}  // namespace zindrav::sound_server
