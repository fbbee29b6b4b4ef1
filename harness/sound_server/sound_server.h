#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "thread_schedule.h"

namespace zindrav::sound_server {

enum class ServerKind { pipewire, pulseaudio };
const char* name_of(ServerKind kind);

using Properties = std::map<std::string, std::string>;

// Where a benchmark's model of a player's desktop differs from a plain test server; the defaults
// are what the tests use.
struct ServerOptions {
    // The servers' data threads real-time, as rtkit or the pipewire group's limit gives them on a
    // desktop; start() fails when that does not take.
    bool real_time = false;
    // When set, the sink "cap" writes what it plays into this FIFO from the server's own thread,
    // instead of being a null sink: a recording that no client's latency or lateness shapes.
    std::string sink_pipe;
};

// A thread of one of the server's processes.
struct ServerThread {
    std::string process;
    ThreadSchedule thread;
};

// A private sound server with a null sink named "cap" at 48 kHz, in a runtime directory and with a
// session bus of its own, as a desktop session has them. The constructor makes the directory and
// starts the bus; start() starts the server, so that a test can start a client before it. Every
// wait is bounded; a server that does not come up throws. The destructor stops every process.
class SoundServer {
  public:
    explicit SoundServer(ServerKind kind, ServerOptions options = {});
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    static constexpr const char* sink_name = "cap";
    static constexpr int sink_rate = 48000;

    ServerKind kind() const { return m_kind; }
    const std::string& runtime_dir() const { return m_dir.path(); }
    // What a client needs to find this server and bus: the runtime directory, the bus address and
    // the pulse socket.
    Environment client_environment() const;

    void start();
    // SIGSTOP and SIGCONT to every process of the server (on PipeWire the daemon, its session
    // manager and pipewire-pulse), so that neither protocol answers.
    void freeze();
    void resume();
    // SIGKILL to every process of the server, as a crash would; on PipeWire the graph and its
    // sink go with the daemon.
    void kill();
    // Starts it again and waits until it answers and the sink is back.
    void restart();
    // Whether `pactl info` is answered within the limit.
    bool answers(std::chrono::milliseconds limit) const;
    // The properties of every stream playing into the server; empty when it does not answer.
    std::vector<Properties> sink_inputs() const;
    // Every thread of the server's processes (the session manager's too), as scheduled now.
    std::vector<ServerThread> threads() const;
    // Runs a pulse client tool (pactl, parec, ...) against this server.
    CommandResult run_client(const std::vector<std::string>& argv,
                             std::chrono::milliseconds limit) const;
    // The log files of the server's processes, for a failure message.
    std::string logs() const;

  private:
    Environment server_environment() const;
    std::unique_ptr<ChildProcess> launch(const std::string& name,
                                         const std::vector<std::string>& argv) const;
    void start_pipewire();
    void start_pulseaudio();
    void start_pulse_process();
    void signal_all(int number);
    void write_pipe_sink_config() const;
    // Gives the pipe sink's thread the priority PulseAudio gives a card's, and fails unless every
    // process that carries the sound runs a thread real-time.
    void make_real_time() const;
    void wait_until_ready(bool make_sink);
    bool sink_exists() const;

    ServerKind m_kind;
    ServerOptions m_options;
    TempDir m_dir;
    std::unique_ptr<ChildProcess> m_bus;
    std::unique_ptr<ChildProcess> m_pipewire;
    std::unique_ptr<ChildProcess> m_session_manager;
    std::unique_ptr<ChildProcess> m_pulse;
};

// Parses the output of `pactl list sink-inputs`: one map of properties per stream.
std::vector<Properties> parse_sink_inputs(const std::string& listing);

}  // namespace zindrav::sound_server
