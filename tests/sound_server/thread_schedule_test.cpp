// The harness reads how each thread of a server is scheduled from /proc, to say which ran
// real-time: threads of this test with awkward names and each policy, read back.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

#include "thread_schedule.h"

namespace zindrav::sound_server {
namespace {

struct Case {
    const char* label;
    const char* name;  // at most 15 characters, as the kernel keeps them
    int policy;
    int priority;
};

// A thread named and scheduled as the case says, until it is destroyed.
class ScheduledThread {
  public:
    explicit ScheduledThread(const Case& c) {
        std::promise<pid_t> tid;
        auto ready = tid.get_future();
        m_thread = std::thread([&, c] {
            pthread_setname_np(pthread_self(), c.name);
            const sched_param param{c.priority};
            m_scheduled = sched_setscheduler(0, c.policy, &param) == 0;
            tid.set_value(static_cast<pid_t>(syscall(SYS_gettid)));
            while (!m_stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        m_tid = ready.get();
    }
    ~ScheduledThread() {
        m_stop = true;
        m_thread.join();
    }
    pid_t tid() const { return m_tid; }
    bool scheduled() const { return m_scheduled; }

  private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_scheduled{false};
    pid_t m_tid = 0;
    std::thread m_thread;
};

class ThreadScheduleTest : public testing::TestWithParam<Case> {};

TEST_P(ThreadScheduleTest, ReadsNameAndPolicyOfEveryThread) {
    const Case c = GetParam();
    const ScheduledThread thread(c);
    if (!thread.scheduled()) GTEST_SKIP() << "this user may not set that policy";
    bool found = false;
    for (const ThreadSchedule& t : threads_of(getpid())) {
        if (t.tid != thread.tid()) continue;
        found = true;
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.policy, c.policy);
        EXPECT_EQ(t.priority, c.priority);
        EXPECT_EQ(t.real_time(), c.policy == SCHED_FIFO || c.policy == SCHED_RR);
    }
    EXPECT_TRUE(found) << "no thread " << thread.tid();
}

INSTANTIATE_TEST_SUITE_P(
    Threads, ThreadScheduleTest,
    testing::Values(Case{"PipeWireDataLoop", "data-loop.0", SCHED_OTHER, 0},
                    Case{"Parentheses", "a) b (c", SCHED_OTHER, 0},
                    Case{"RoundRobin", "pipe-sink", SCHED_RR, 5},
                    Case{"FifoWithNumbersInName", "x) 1 2 3 (y", SCHED_FIFO, 88},
                    Case{"Idle", "idle one", SCHED_IDLE, 0}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

TEST(ThreadSchedules, GoneProcessHasNoThreads) {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(threads_of(child).empty());
}

}  // namespace
}  // namespace zindrav::sound_server
