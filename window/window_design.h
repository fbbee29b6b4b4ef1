#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "drill/window_operations.h"

namespace zindrav::design {

enum class Kind { picture_box, slider_bar, label, transparent_label, timer, drawing_board };
enum class Font { none, system_default, song_16_bold };
enum class Event { created, key_down, paint, tick, got_focus };
enum class Handler { window_created, key_down, marker_tick, flash_tick, bar_focus, does_nothing };

struct Control {
    std::string_view name;
    Kind kind;
    std::string_view role;
    int left;
    int top;
    int width;
    int height;
    bool visible;
    std::string_view text = {};
    std::uint32_t text_colour = 0;  // 0x00BBGGRR, as every colour of the design and the drill
    Font font = Font::none;
    bool word_wrap = false;
    std::uint32_t background = default_colour;
    int picture_arrow = 0;  // arrow code of the design picture, 0 for none
    int period_ms = 0;
};

struct Slider {
    int minimum;
    int maximum;
    int position;
    int tick_frequency;
    int page_step;
    int line_step;
};

struct Binding {
    std::string_view control;  // empty for the window itself
    Event event;
    Handler handler;
};

struct Window {
    std::string_view caption;
    int outer_width;
    int outer_height;
    // The client size until the window system reports its frame; then the client area takes
    // what the frame leaves of the outer size, but never less than the least client size, which
    // every visible control fits in.
    int client_width;
    int client_height;
    int least_client_width;
    int least_client_height;
    std::uint32_t background;
};

extern const Window window;
// Frontmost first.
extern const std::array<Control, 18> controls;
extern const Slider timing_bar;
extern const std::array<Binding, 7> bindings;

}  // namespace zindrav::design
