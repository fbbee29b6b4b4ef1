#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"

namespace zindrav::sound_server {

class SoundServer;

// What the sink plays, recorded from its monitor by parec as raw 16-bit stereo at the sink's rate,
// readable while it grows.
class MonitorRecording {
  public:
    // Starts recording and waits (bounded) until the stream exists; throws if it does not.
    explicit MonitorRecording(const SoundServer& server);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    int rate() const { return m_rate; }
    std::size_t frames() const;
    // The samples so far, both channels averaged, scaled to -1..1.
    std::vector<float> mono() const;

  private:
    std::string log_path() const;
    std::string log() const;

    TempDir m_dir;
    std::string m_path;
    int m_rate;
    std::unique_ptr<ChildProcess> m_parec;
};

}  // namespace zindrav::sound_server
