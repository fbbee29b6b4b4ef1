#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace zindrav::testing {

// Valid controller mappings for made-up pads, `bytes` of them at the least, as a large
// gamecontrollerdb.txt holds them: one line of about 280 bytes for each pad, for this platform.
inline std::string filler_mappings(std::size_t bytes) {
    std::string text = "# made-up pads\n";
    for (unsigned i = 0; text.size() < bytes; ++i) {
        char guid[33];
        std::snprintf(guid, sizeof guid, "05000000%08x0000%012x", 0x2000 + i, i);
        text += std::string(guid) + ",Filler pad " + std::to_string(i) +
                ",a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b8,"
                "leftshoulder:b4,leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,"
                "rightstick:b10,righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,"
                "platform:Linux,\n";
    }
    return text;
}

}  // namespace zindrav::testing
