#include "desktop/x11_launch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include <QString>

namespace zindrav {
namespace {

struct TimeCase {
    const char* startup_id;
    std::optional<std::uint32_t> time;
};

// The activation request carries the time read here; a wrong one makes mutter refuse it, or
// lets it steal the focus from what the player did since.
TEST(LaunchTime, IsTheTimeAtTheEndOfTheStartupId) {
    const TimeCase cases[] = {
        {"gnome-shell-1234-host-zindrav-3_TIME56789", 56789},
        {"launcher_TIME1_TIME4294967295", 4294967295u},
        {"launcher_TIME0", std::nullopt},
        {"launcher_TIME4294967296", std::nullopt},
        {"launcher_TIME12ab", std::nullopt},
        {"launcher_TIME", std::nullopt},
        {"launcher-without-a-time", std::nullopt},
        {"", std::nullopt},
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(launch_time(QString::fromLatin1(c.startup_id)), c.time) << c.startup_id;
}

}  // namespace
}  // namespace zindrav
