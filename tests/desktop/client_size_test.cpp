#include "desktop/client_size.h"

#include <gtest/gtest.h>

namespace zindrav::testing {
namespace {

// The client area makes the outer size 446 x 223 with every frame, the one a compositor draws
// without telling its size included, and never shrinks below what every control fits in.
TEST(ClientSize, FrameAndClientMakeTheOuterSize) {
    struct Case {
        const char* frame_name;
        QMargins frame;
        QSize client;
    };
    const Case cases[] = {
        {"openbox's", {1, 21, 1, 5}, {444, 197}},
        {"a title bar with no side borders", {0, 29, 0, 0}, {446, 194}},
        {"a compositor's that tells nothing", unreported_server_frame(), {446, 194}},
        {"a frame too wide for the controls", {20, 70, 20, 10}, {415, 170}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame_name);
        EXPECT_EQ(client_size_in(c.frame), c.client);
    }
}

}  // namespace
}  // namespace zindrav::testing
