/*
 * Checks how PadNodes waits on several descriptors at once: what wakes it, what it reads away, and
 * when it opens and closes a node. A test makes a pipe, has m_nodes watch it, then opens the
 * writing end and reports through it. The result of wait() and the count from watched() show what
 * happened, and a writer that can no longer open shows that the reading end was closed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "input/pad_nodes.h"
#include "input/stop_signal.h"

namespace zindrav {
namespace {

using namespace std::chrono_literals;
using Wake = PadNodes::Wake;

// Named pipes stand in for the pads' device nodes: poll() and a non-blocking read treat both alike,
// and a pipe whose writer leaves hangs up as an unplugged pad's node does.
class PadNodesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/pad_nodes_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        for (const int fd : m_writers) close(fd);
        std::filesystem::remove_all(m_folder);
    }

    std::string make_pipe(const std::string& name) {
        const std::string path = m_folder + "/" + name;
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    // Fails (ENXIO) once no one has the pipe open for reading.
    int open_writer(const std::string& path) {
        // Without O_NONBLOCK this would block until a reader came. The reader is m_nodes, so a
        // test calls watch() on the path before it opens a writer.
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) m_writers.push_back(fd);
        return fd;
    }
    static void report(int writer) {
        const char packet[24] = {1};
        ASSERT_EQ(write(writer, packet, sizeof packet), static_cast<ssize_t>(sizeof packet));
    }

    std::string m_folder;
    std::vector<int> m_writers;
    StopSignal m_stop;
    PadNodes m_nodes;
};

TEST_F(PadNodesTest, AReportWakesTheWaitAndIsReadAway) {
    const std::string path = make_pipe("event0");
    m_nodes.watch(1, path.c_str());
    const int writer = open_writer(path);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(m_nodes.wait(m_stop.fd(), 0ms, true), Wake::timeout);

    report(writer);
    report(writer);
    // Two reports, 48 bytes, are queued by now. One wait takes both: had it read only the first,
    // the next wait would return node again instead of timing out.
    EXPECT_EQ(m_nodes.wait(m_stop.fd(), 5s, true), Wake::node);
    EXPECT_EQ(m_nodes.wait(m_stop.fd(), 0ms, true), Wake::timeout);
    EXPECT_EQ(m_nodes.watched(), 1u);
}

TEST_F(PadNodesTest, NotListeningWaitsTheWholeTimeoutThenTellsTheNodeSpoke) {
    const std::string path = make_pipe("event0");
    m_nodes.watch(1, path.c_str());
    const int writer = open_writer(path);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(m_nodes.wait(m_stop.fd(), 0ms, false), Wake::timeout);

    report(writer);
    const auto start = std::chrono::steady_clock::now();
    // The report is already in the pipe, so a wait that listened would return at once and fail the
    // 50ms check below.
    EXPECT_EQ(m_nodes.wait(m_stop.fd(), 50ms, false), Wake::node);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    // What it said was read away.
    EXPECT_EQ(m_nodes.wait(m_stop.fd(), 0ms, true), Wake::timeout);
}

TEST_F(PadNodesTest, AStopEndsTheWaitAndIsNotLostWhenAskedForBefore) {
    const std::string path = make_pipe("event0");
    m_nodes.watch(1, path.c_str());
    // poll() skips a negative descriptor, so a stop signal without one would only show as a
    // timeout below.
    ASSERT_GE(m_stop.fd(), 0);
    // The stop may come before the wait starts or during it; either order must end the wait well
    // within its 10 seconds.
    std::thread stopper([this] { m_stop.notify_all(); });
    EXPECT_EQ(m_nodes.wait(m_stop.fd(), 10s, true), Wake::stop);
    stopper.join();
    // Once asked for, every later wait ends at once too.
    EXPECT_EQ(m_nodes.wait(m_stop.fd(), 10s, false), Wake::stop);
}

TEST_F(PadNodesTest, ANodeThatHangsUpIsNoLongerWatched) {
    const std::string path = make_pipe("event0");
    m_nodes.watch(1, path.c_str());
    const int writer = open_writer(path);
    ASSERT_GE(writer, 0);
    report(writer);
    close(writer);
    // Already closed above: TearDown() would otherwise close the same number again, which may
    // belong to another descriptor by then.
    m_writers.clear();

    // The pipe holds a report and has hung up as well. This single wait still tells of the node,
    // and drops it.
    EXPECT_EQ(m_nodes.wait(m_stop.fd(), 5s, true), Wake::node);
    EXPECT_EQ(m_nodes.watched(), 0u);
    // A hung-up node would otherwise wake every wait at once.
    EXPECT_EQ(m_nodes.wait(m_stop.fd(), 0ms, true), Wake::timeout);
}

TEST_F(PadNodesTest, APadWatchedTwiceHasItsNodeOpenedOnce) {
    const std::string path = make_pipe("event0");
    m_nodes.watch(1, path.c_str());
    m_nodes.watch(1, path.c_str());
    EXPECT_EQ(m_nodes.watched(), 1u);
    m_nodes.keep_only({});
    EXPECT_EQ(m_nodes.watched(), 0u);
    // No reader is left: a second opening would still hold the pipe.
    EXPECT_LT(open_writer(path), 0);
    // ENXIO tells a pipe without a reader from other failures, such as ENOENT for a path that is
    // gone.
    EXPECT_EQ(errno, ENXIO);
}

TEST_F(PadNodesTest, PadsNoLongerOpenHaveTheirNodesClosed) {
    const std::string first = make_pipe("event0");
    const std::string second = make_pipe("event1");
    m_nodes.watch(1, first.c_str());
    m_nodes.watch(2, second.c_str());
    ASSERT_EQ(m_nodes.watched(), 2u);

    m_nodes.keep_only({2});
    EXPECT_EQ(m_nodes.watched(), 1u);
    // The first pipe has lost its reader, while the second still has one and still wakes the wait.
    EXPECT_LT(open_writer(first), 0);
    const int writer = open_writer(second);
    ASSERT_GE(writer, 0);
    report(writer);
    EXPECT_EQ(m_nodes.wait(m_stop.fd(), 5s, true), Wake::node);
}

TEST_F(PadNodesTest, PathsThatCannotBeWaitedOnLeaveThePadUnwatched) {
    const std::string file = m_folder + "/file";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // it is watched.
    std::ofstream(file) << "always readable";
    const std::string folder = m_folder + "/folder";
    std::filesystem::create_directory(folder);
    const std::string missing = m_folder + "/event9";
    struct Case {
        const char* what;
        const char* path;
    };
    const Case cases[] = {{"no path", nullptr},
                          {"empty path", ""},
                          {"missing node", missing.c_str()},
                          {"regular file", file.c_str()},
                          {"folder", folder.c_str()}};
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh id for each case, 1 to 5, keeps a path from being passed over as a pad already
        // watched. The wait below matters for the file: poll() calls regular files readable at all
        // times, so watching one would end every wait at once.
        m_nodes.watch(++id, c.path);
        EXPECT_EQ(m_nodes.watched(), 0u);
        EXPECT_EQ(m_nodes.wait(m_stop.fd(), 0ms, true), Wake::timeout);
    }
}

}  // namespace
}  // namespace zindrav
