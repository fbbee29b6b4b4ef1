#pragma once

#include <cstdint>
#include <string_view>

#include "common/bytes.h"

namespace zindrav {

// The colour value that stands for the platform's face colour of dialog windows.
inline constexpr std::uint32_t default_colour = 0xFF000000u;

// What the drill may do to the window's controls, named as in the window design. No operation
// reports an error to the drill.
class WindowOperations {
  public:
    virtual ~WindowOperations() = default;

    virtual void set_picture(std::string_view box, ByteView bytes) = 0;
    // A new copy of the bytes last written into the box; empty if none were.
    virtual Bytes get_picture(std::string_view box) = 0;
    virtual void set_text(std::string_view label, std::string_view text) = 0;
    virtual void set_visible(std::string_view control, bool visible) = 0;
    virtual void set_period(std::string_view timer, std::int32_t ms) = 0;
    virtual void set_position(std::string_view bar, std::int32_t position) = 0;
    virtual std::int32_t get_position(std::string_view bar) = 0;
    // 0x00BBGGRR, or default_colour.
    virtual void set_background(std::uint32_t colour) = 0;
    virtual void set_focus(std::string_view control) = 0;
};

}  // namespace zindrav
