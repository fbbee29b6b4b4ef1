#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zindrav::testing {

// A file for SDL's disk audio driver, which writes what a device would play into it (16-bit
// stereo here), in a fresh folder of its own that goes with it. The folder may hold the test's
// other files too.
class DiskAudioFile {
  public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    DiskAudioFile() {
        std::string name = (std::filesystem::temp_directory_path() / "zindrav_audio_XXXXXX");
        if (!mkdtemp(name.data())) throw std::runtime_error("no temporary folder for the audio");
        m_folder = name;
        m_path = m_folder / "mix.raw";
    }
    ~DiskAudioFile() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    DiskAudioFile(const DiskAudioFile&) = delete;
    DiskAudioFile& operator=(const DiskAudioFile&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }
    const std::filesystem::path& path() const { return m_path; }

    // What makes SDL play into the file, for a program started by the test.
    Environment environment() const {
        return {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", m_path.string()}};
    }
    // The same for this process.
    void use_here() const {
        for (const auto& [name, value] : environment()) setenv(name.c_str(), value.c_str(), 1);
    }

    // Every sample written so far, the channels interleaved; none when there is no file yet.
    std::vector<std::int16_t> samples() const {
        std::ifstream in(m_path, std::ios::binary);
        const std::vector<char> raw(std::istreambuf_iterator<char>(in), {});
        std::vector<std::int16_t> all(raw.size() / sizeof(std::int16_t));
        if (!all.empty()) std::memcpy(all.data(), raw.data(), all.size() * sizeof(std::int16_t));
        return all;
    }

    std::vector<std::int16_t> left_channel() const {
        const std::vector<std::int16_t> all = samples();
        std::vector<std::int16_t> left;
        for (std::size_t i = 0; i + 1 < all.size(); i += 2) left.push_back(all[i]);
        return left;
    }

  private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};

}  // namespace zindrav::testing
