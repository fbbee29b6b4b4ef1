/*
 * Loads a controller mapping file with a bound on its size and splits mapping text into lines.
 * read_mapping_file() checks the path, opens it, checks the opened file again and reads it.
 * platform_lines() and all_lines() share one splitter and differ only in the test they hand it.
 * The lines they return are views into the caller's text, which must outlive them and stay
 * unchanged.
 */
#include "input/mapping_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace zindrav {

namespace {

bool fits(const struct stat& info, std::size_t limit) {
    return S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= limit;
}

// Closes the file on every way out of the reader; it cannot be copied, as two owners would close
// the same number twice.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

// Reads to the end, or until more than `limit` bytes have come: a file may grow after its size
// was looked at.
std::optional<std::string> read_at_most(int fd, std::size_t limit) {
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) return text;
        if (got < 0) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(got));
        // Tested after each block, so the text held exceeds the limit by at most one buffer before
        // the read is given up.
        if (text.size() > limit) return std::nullopt;
    }
}

bool same_text_ignoring_case(std::string_view a, std::string_view b) {
    // With both ends given, texts of different lengths compare unequal rather than being read past
    // the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower() is undefined for negative values other than EOF, which a plain char above 127
        // can be.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool for_platform(std::string_view line, std::string_view platform) {
    constexpr std::string_view field = "platform:";
    const auto at = line.find(field);
    if (at == std::string_view::npos) return false;
    const std::string_view rest = line.substr(at + field.size());
    const auto comma = rest.find(',');
    // The value must be closed by a comma: "platform:Linux," gives "Linux", while a line ending in
    // "platform:Linux" is skipped.
    if (comma == std::string_view::npos) return false;
    return same_text_ignoring_case(rest.substr(0, comma), platform);
}

template <typename Keep>
std::vector<std::string_view> lines_where(std::string_view text, Keep keep) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Done before the test for emptiness, so that a blank line with a Windows ending is
        // dropped too.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && keep(line)) lines.push_back(line);
        // The last line has no newline; going on would add 1 to npos, which wraps to 0, remove
        // nothing and loop for good.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

std::optional<std::string> read_mapping_file(const std::string& path, std::size_t limit) {
    struct stat info = {};
    // Looked at before the open: opening a device node may do something, and a pipe's open waits
    // for a writer.
    if (path.empty() || stat(path.c_str(), &info) != 0 || !fits(info, limit)) return std::nullopt;
    // Non-blocking in case the path was swapped for a pipe meanwhile.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // The second check is on the opened file itself, which may not be the one the path named at
    // the first.
    if (file.get() < 0 || fstat(file.get(), &info) != 0 || !fits(info, limit)) return std::nullopt;
    return read_at_most(file.get(), limit);
}

std::vector<std::string_view> platform_lines(std::string_view text, std::string_view platform) {
    return lines_where(text,
                       [platform](std::string_view line) { return for_platform(line, platform); });
}

std::vector<std::string_view> all_lines(std::string_view text) {
    return lines_where(text, [](std::string_view) { return true; });
}

}  // namespace zindrav
