#include "sound_server.h"

#include "waiting.h"

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace zindrav::sound_server {

using std::chrono::milliseconds;

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool succeeded(const CommandResult& result) {
    return result.status && WIFEXITED(*result.status) && WEXITSTATUS(*result.status) == 0;
}

// Only what the pulse protocol needs, and no cookie: clients of a test server need none. The
// pipe sink keeps its own time by the system clock, as a sound card would, rather than by how fast
// its FIFO is read.
std::string pulseaudio_script(const std::string& sink_pipe) {
    const std::string sink =
        sink_pipe.empty()
            ? "load-module module-null-sink sink_name=cap rate=48000\n"
            : "load-module module-pipe-sink sink_name=cap file=" + sink_pipe +
                  " format=s16le rate=48000 channels=2 use_system_clock_for_timing=yes\n";
    return "load-module module-native-protocol-unix auth-anonymous=1\n" + sink +
           "set-default-sink cap\n";
}

const std::string null_sink_node =
    "{ factory.name=support.null-audio-sink node.name=cap media.class=Audio/Sink "
    "object.linger=true audio.position=[FL FR] audio.rate=48000 }";

// WirePlumber's Bluetooth monitor starts its logind plugin, which fails where nothing made
// /run/systemd/seats (no systemd, a fresh chroot); WirePlumber then exits, and without it no
// default sink can be set. A test server needs no Bluetooth. Read after 50-bluez-config.lua and
// before 90-enable-all.lua, which starts the monitor.
constexpr const char* no_bluetooth_config = "bluez_monitor.enabled = false\n";

void write_session_manager_config(const std::string& config_home) {
    const auto dir = std::filesystem::path(config_home) / "wireplumber" / "bluetooth.lua.d";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "80-no-bluetooth.lua") << no_bluetooth_config;
}

// The sink as a module of the pipewire process itself, which writes each cycle into the FIFO from
// its data thread. It asks for no latency, so the graph's cycle stays the players' choice; with no
// card, PipeWire's dummy driver clocks the graph by the system clock.
std::string pipe_sink_config(const std::string& sink_pipe) {
    return "context.modules = [\n"
           "  { name = libpipewire-module-pipe-tunnel\n"
           "    args = { tunnel.mode = sink pipe.filename = \"" +
           sink_pipe +
           "\"\n"
           "      audio.format = S16LE audio.rate = 48000 audio.channels = 2\n"
           "      audio.position = [ FL FR ]\n"
           "      stream.props = { node.name = cap media.class = Audio/Sink } } }\n"
           "]\n";
}

// What PulseAudio asks of rtkit for its sinks' threads by default.
constexpr int pulseaudio_priority = 5;

// The processes that carry the sound: a desktop runs one thread of each real-time.
bool carries_sound(const std::string& process) {
    return process == "pipewire" || process == "pipewire-pulse" || process == "pulseaudio";
}

}  // namespace

const char* name_of(ServerKind kind) {
    return kind == ServerKind::pipewire ? "PipeWire" : "PulseAudio";
}

SoundServer::SoundServer(ServerKind kind, ServerOptions options)
    : m_kind(kind), m_options(std::move(options)), m_dir("zindrav-sound") {
    mkdir((runtime_dir() + "/home").c_str(), 0700);
    m_bus = launch("dbus", {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                            "--address=unix:path=" + runtime_dir() + "/bus"});
    if (!wait_until([&] { return exists(runtime_dir() + "/bus"); }, start_limit)) {
        throw std::runtime_error("the session bus did not start:\n" + logs());
    }
}

SoundServer::~SoundServer() {
    // The client side first, so that nothing reconnects to what is being stopped.
    m_pulse.reset();
    m_session_manager.reset();
    m_pipewire.reset();
    m_bus.reset();
}

Environment SoundServer::client_environment() const {
    return {{"XDG_RUNTIME_DIR", runtime_dir()},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime_dir() + "/bus"},
            {"PULSE_SERVER", "unix:" + runtime_dir() + "/pulse/native"}};
}

Environment SoundServer::server_environment() const {
    // State and configuration stay inside the directory: no two servers share them.
    const std::string home = runtime_dir() + "/home";
    Environment env = client_environment();
    env.insert(env.end(), {{"HOME", home},
                           {"XDG_CONFIG_HOME", home + "/.config"},
                           {"XDG_STATE_HOME", home + "/.local/state"},
                           {"XDG_DATA_HOME", home + "/.local/share"},
                           {"LC_ALL", "C"}});
    return env;
}

std::unique_ptr<ChildProcess> SoundServer::launch(const std::string& name,
                                                  const std::vector<std::string>& argv) const {
    return std::make_unique<ChildProcess>(argv, server_environment(),
                                          runtime_dir() + "/" + name + ".log");
}

void SoundServer::start() {
    if (m_kind == ServerKind::pipewire) {
        start_pipewire();
    } else {
        start_pulseaudio();
    }
    if (m_options.real_time) make_real_time();
}

void SoundServer::write_pipe_sink_config() const {
    const auto dir = std::filesystem::path(runtime_dir()) / "home/.config/pipewire/pipewire.conf.d";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "cap.conf") << pipe_sink_config(m_options.sink_pipe);
}

// PipeWire's rt module gives its data threads FIFO 88 where the limits let it, as they let root;
// PulseAudio asks for RR 5 for a sound card's thread and a null sink's, but not for a pipe sink's,
// which is given the same here.
void SoundServer::make_real_time() const {
    for (const ServerThread& t : threads()) {
        if (t.process == "pulseaudio" && t.thread.name == "pipe-sink" && !t.thread.real_time()) {
            const sched_param param{pulseaudio_priority};
            sched_setscheduler(t.thread.tid, SCHED_RR, &param);
        }
    }
    std::map<std::string, bool> real_time;
    for (const ServerThread& t : threads()) {
        if (carries_sound(t.process)) real_time[t.process] |= t.thread.real_time();
    }
    for (const auto& [process, any] : real_time) {
        if (!any) throw std::runtime_error(process + " runs no thread real-time:\n" + logs());
    }
}

void SoundServer::start_pipewire() {
    if (!m_options.sink_pipe.empty()) write_pipe_sink_config();
    // A killed daemon leaves its sockets behind: waited for, they would let WirePlumber start
    // before the new daemon listens, fail to connect and quit, and no default sink would be set.
    for (const char* socket : {"/pipewire-0", "/pipewire-0-manager"})
        std::filesystem::remove(runtime_dir() + socket);
    m_pipewire = launch("pipewire", {"pipewire"});
    if (!wait_until([&] { return exists(runtime_dir() + "/pipewire-0"); }, start_limit)) {
        throw std::runtime_error("pipewire did not start:\n" + logs());
    }
    write_session_manager_config(runtime_dir() + "/home/.config");
    m_session_manager = launch("wireplumber", {"wireplumber"});
    start_pulse_process();
    wait_until_ready(true);
}

void SoundServer::start_pulseaudio() {
    std::ofstream(runtime_dir() + "/server.pa") << pulseaudio_script(m_options.sink_pipe);
    start_pulse_process();
    wait_until_ready(false);
}

void SoundServer::start_pulse_process() {
    if (m_kind == ServerKind::pipewire) {
        m_pulse = launch("pipewire-pulse", {"pipewire-pulse"});
    } else {
        std::vector<std::string> argv = {"pulseaudio",
                                         "-n",
                                         "-F",
                                         runtime_dir() + "/server.pa",
                                         "--daemonize=no",
                                         "--exit-idle-time=-1",
                                         "--log-target=stderr"};
        if (m_options.real_time) argv.insert(argv.end(), {"--realtime=yes", "--high-priority=yes"});
        m_pulse = launch("pulseaudio", argv);
    }
}

void SoundServer::wait_until_ready(bool make_sink) {
    if (!wait_until([&] { return answers(query_limit); }, start_limit)) {
        throw std::runtime_error(std::string(name_of(m_kind)) + " never answered:\n" + logs());
    }
    if (make_sink && !sink_exists()) {
        const auto made =
            run_client({"pw-cli", "create-node", "adapter", null_sink_node}, query_limit);
        if (!succeeded(made)) throw std::runtime_error("pw-cli failed:\n" + made.output);
    }
    if (!wait_until([&] { return sink_exists(); }, start_limit)) {
        throw std::runtime_error("the null sink never appeared:\n" + logs());
    }
    // PipeWire takes the default from WirePlumber's metadata, which may come up after the sink
    // on a busy machine: until then pipewire-pulse answers "Not supported".
    CommandResult set;
    if (!wait_until(
            [&] {
                set = run_client({"pactl", "set-default-sink", sink_name}, query_limit);
                return succeeded(set);
            },
            start_limit)) {
        throw std::runtime_error("pactl set-default-sink failed:\n" + set.output + logs());
    }
}

bool SoundServer::sink_exists() const {
    const auto sinks = run_client({"pactl", "list", "short", "sinks"}, query_limit);
    return succeeded(sinks) &&
           sinks.output.find(std::string("\t") + sink_name + "\t") != std::string::npos;
}

void SoundServer::signal_all(int number) {
    for (auto* process : {&m_pulse, &m_session_manager, &m_pipewire}) {
        if (*process) (*process)->signal(number);
    }
}

void SoundServer::freeze() { signal_all(SIGSTOP); }

void SoundServer::resume() { signal_all(SIGCONT); }

void SoundServer::kill() {
    m_pulse.reset();
    m_session_manager.reset();
    m_pipewire.reset();
}

void SoundServer::restart() { start(); }

bool SoundServer::answers(milliseconds limit) const {
    return succeeded(run_client({"pactl", "info"}, limit));
}

std::vector<Properties> SoundServer::sink_inputs() const {
    const auto listing = run_client({"pactl", "list", "sink-inputs"}, query_limit);
    if (!succeeded(listing)) return {};
    return parse_sink_inputs(listing.output);
}

std::vector<ServerThread> SoundServer::threads() const {
    std::vector<ServerThread> all;
    for (const auto* process : {&m_pipewire, &m_session_manager, &m_pulse}) {
        if (!*process) continue;
        const pid_t pid = (*process)->pid();
        std::string name;
        std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
        for (const ThreadSchedule& thread : threads_of(pid)) all.push_back({name, thread});
    }
    return all;
}

CommandResult SoundServer::run_client(const std::vector<std::string>& argv,
                                      milliseconds limit) const {
    return run_command(argv, server_environment(), limit);
}

std::string SoundServer::logs() const {
    std::string text;
    for (const char* name : {"dbus", "pipewire", "wireplumber", "pipewire-pulse", "pulseaudio"}) {
        const std::string path = runtime_dir() + "/" + name + ".log";
        if (exists(path)) text += std::string("--- ") + name + "\n" + read_whole(path);
    }
    return text;
}

std::vector<Properties> parse_sink_inputs(const std::string& listing) {
    std::vector<Properties> streams;
    std::istringstream lines(listing);
    std::string line;
    bool in_properties = false;
    while (std::getline(lines, line)) {
        if (line.rfind("Sink Input #", 0) == 0) {
            streams.emplace_back();
            in_properties = false;
            continue;
        }
        if (streams.empty()) continue;
        const auto text_start = line.find_first_not_of('\t');
        if (text_start == std::string::npos) continue;
        // Properties are indented twice under their heading; anything less ends them.
        if (text_start == 1) {
            in_properties = line.compare(1, std::string::npos, "Properties:") == 0;
            continue;
        }
        const auto equals = line.find(" = \"");
        if (!in_properties || equals == std::string::npos || line.back() != '"') continue;
        const std::string key = line.substr(text_start, equals - text_start);
        streams.back()[key] = line.substr(equals + 4, line.size() - equals - 5);
    }
    return streams;
}

}  // namespace zindrav::sound_server
