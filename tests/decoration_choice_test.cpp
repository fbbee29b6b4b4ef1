#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/decoration_choice.h"

namespace zindrav {
namespace {

TEST(DecorationChoice, WaylandIsConsideredWhereQtMayPickIt) {
    struct Case {
        PlatformRequest request;
        bool may_be_wayland;
    };
    const Case cases[] = {
        {{.variable = "wayland"}, true},
        {{.variable = "wayland-egl"}, true},
        {{.variable = "xcb;wayland"}, true},
        {{.variable = "xcb"}, false},
        {{.variable = "offscreen"}, false},
        // The argument wins over the variable.
        {{.argument = "wayland", .variable = "xcb"}, true},
        {{.argument = "xcb", .variable = "wayland"}, false},
        // Unless told, Qt tries Wayland first in any session, GNOME's too: the compositor decides.
        {{}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(may_choose_wayland(c.request), c.may_be_wayland)
            << "argument '" << c.request.argument << "', variable '" << c.request.variable << "'";
    }
}

TEST(DecorationChoice, OnlyTheXdgDecorationManagerMeansServerSideDecorations) {
    const std::vector<std::string> weston = {"wl_compositor", "wl_subcompositor", "wl_shm",
                                             "wl_seat",       "xdg_wm_base",      "wl_output"};
    std::vector<std::string> kwin = weston;
    kwin.insert(kwin.begin() + 2, "zxdg_decoration_manager_v1");
    // KWin's older protocol of its own, which Qt's xdg-shell does not use.
    std::vector<std::string> kde_only = weston;
    kde_only.push_back("org_kde_kwin_server_decoration_manager");
    EXPECT_FALSE(offers_server_side_decorations(weston));
    EXPECT_TRUE(offers_server_side_decorations(kwin));
    EXPECT_FALSE(offers_server_side_decorations(kde_only));
    EXPECT_FALSE(offers_server_side_decorations({}));
}

}  // namespace
}  // namespace zindrav
