#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zindrav {

// Far above any real mapping file (SDL's community database is under 1 MB), and well below what
// would cost memory or time that matters: SDL's parse grows faster than the number of lines.
inline constexpr std::size_t mapping_size_limit = 4 * 1024 * 1024;

// The whole file when it is a regular file of at most `limit` bytes; nothing otherwise, and never
// a wait: a named pipe or a device node is refused before it is opened, and the open itself cannot
// block.
std::optional<std::string> read_mapping_file(const std::string& path,
                                             std::size_t limit = mapping_size_limit);

// The lines of a mapping file that SDL would take on this platform: those whose `platform:` field
// names it, in any case. As SDL does, every other line (comments, other platforms) is skipped.
std::vector<std::string_view> platform_lines(std::string_view text, std::string_view platform);

// Every non-empty line, as SDL takes them from its mapping variable.
std::vector<std::string_view> all_lines(std::string_view text);

}  // namespace zindrav
