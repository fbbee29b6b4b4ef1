/*
 * Describes the game window as constant tables: its sizes, its controls, the slider's settings and
 * the handler for each event. Control and binding rows share the name constants, so a binding
 * finds its control by name. Row order in the controls table carries meaning, frontmost first: key
 * boxes are 33 wide but stand 32 apart (box 1 at 96, box 2 at 128), so neighbours share a
 * one-pixel column, and the higher-numbered box, listed earlier, lies on top. Likewise the timing
 * bar, spanning 110 to 330, lies over the second zone mark at 302.
 */
#include "window/window_design.h"

#include "drill/control_names.h"
#include "drill/rule_tables.h"

namespace zindrav::design {

namespace n = zindrav::names;

// Blue sits in the high byte and red in the low one, so this is red 0xC0 (192), green 0x60 (96),
// blue 0; read as RRGGBB it would come out blue.
constexpr std::uint32_t hint_orange = 0x000060C0u;
// Red and blue are both 0xFF, so this value reads the same in either byte order.
constexpr std::uint32_t streak_pink = 0x00FF00FFu;
// Only the low byte is set, which is the red one in this order.
constexpr std::uint32_t red = 0x000000FFu;

// The least client size comes from the visible controls: the streak label, once shown, ends at 71
// + 344 = 415, and the key boxes end at 136 + 34 = 170. Moving or widening a control past either
// edge means raising these too. With a frame 40 wide, 446 - 40 leaves 406, so the client width
// stays at 415.
const Window window{
    .caption = "ZindraV.test — 作者: ZindraV 开发组",
    .outer_width = 446,
    .outer_height = 223,
    .client_width = 440,
    .client_height = 194,
    .least_client_width = 415,
    .least_client_height = 170,
    .background = default_colour,
};

// One control a row, as the design reads.
// clang-format off
const std::array<Control, 18> controls = {{
    {.name = n::verdict_label, .kind = Kind::transparent_label, .role = "verdict label",
     .left = 152, .top = 79, .width = 200, .height = 16, .visible = true,
     .text = "仅于此软,送给我最亲爱的伱!嘿嘿..", .text_colour = hint_orange,
     .font = Font::system_default},
    {.name = n::zone_mark, .kind = Kind::label, .role = "zone mark",
     .left = 301, .top = 103, .width = 8, .height = 16, .visible = true, .background = red},
    {.name = n::streak_label, .kind = Kind::transparent_label, .role = "streak label",
     .left = 71, .top = 35, .width = 344, .height = 40, .visible = false,
     .text = "有本事继续P!!~~.~~~~连续完美    !!", .text_colour = streak_pink,
     .font = Font::song_16_bold},
    {.name = n::key_box[7], .kind = Kind::picture_box, .role = "key box 8",
     .left = 320, .top = 136, .width = 33, .height = 34, .visible = true, .picture_arrow = 1},
    {.name = n::key_box[6], .kind = Kind::picture_box, .role = "key box 7",
     .left = 288, .top = 136, .width = 33, .height = 34, .visible = true, .picture_arrow = 1},
    {.name = n::key_box[5], .kind = Kind::picture_box, .role = "key box 6",
     .left = 256, .top = 136, .width = 33, .height = 34, .visible = true, .picture_arrow = 1},
    {.name = n::key_box[4], .kind = Kind::picture_box, .role = "key box 5",
     .left = 224, .top = 136, .width = 33, .height = 34, .visible = true, .picture_arrow = 4},
    {.name = n::key_box[3], .kind = Kind::picture_box, .role = "key box 4",
     .left = 192, .top = 136, .width = 33, .height = 34, .visible = true, .picture_arrow = 3},
    {.name = n::key_box[2], .kind = Kind::picture_box, .role = "key box 3",
     .left = 160, .top = 136, .width = 33, .height = 34, .visible = true, .picture_arrow = 2},
    {.name = n::key_box[1], .kind = Kind::picture_box, .role = "key box 2",
     .left = 128, .top = 136, .width = 33, .height = 34, .visible = true, .picture_arrow = 4},
    {.name = n::key_box[0], .kind = Kind::picture_box, .role = "key box 1",
     .left = 96, .top = 136, .width = 33, .height = 34, .visible = true, .picture_arrow = 1},
    {.name = n::timing_bar, .kind = Kind::slider_bar, .role = "timing bar",
     .left = 110, .top = 100, .width = 220, .height = 24, .visible = true},
    {.name = n::hidden_zone_mark, .kind = Kind::label, .role = "zone mark",
     .left = 302, .top = 103, .width = 8, .height = 16, .visible = true, .background = red},
    {.name = n::flash_timer, .kind = Kind::timer, .role = "flash timer",
     .left = 408, .top = 40, .width = 40, .height = 22, .visible = false, .period_ms = 0},
    {.name = n::hint_label, .kind = Kind::transparent_label, .role = "hint label",
     .left = 82, .top = 4, .width = 312, .height = 32, .visible = true,
     .text = "直接开始按键,按完后按空格键,自动重新创建按键!\r\n   完美的越多。惊喜越多哦！！！嘿嘿·~",
     .text_colour = hint_orange, .font = Font::system_default, .word_wrap = true},
    {.name = n::marker_timer, .kind = Kind::timer, .role = "marker timer",
     .left = 413, .top = 62, .width = 24, .height = 24, .visible = false, .period_ms = 10},
    {.name = n::key_sink, .kind = Kind::drawing_board, .role = "key sink",
     .left = -48, .top = -24, .width = 440, .height = 16, .visible = false},
    {.name = n::spare_timer, .kind = Kind::timer, .role = "spare timer",
     .left = 266, .top = 108, .width = 32, .height = 32, .visible = false, .period_ms = 0},
}};
// clang-format on

const Slider timing_bar{.minimum = 1,
                        .maximum = rules::marker_last_position,
                        .position = 255,
                        .tick_frequency = 1,
                        .page_step = 5,
                        .line_step = 1};

// The count must match the rows. With a row removed and the 7 kept, the last element would be
// zero-filled, which reads as an empty name, Event::created and Handler::window_created: a second
// copy of the first row.
const std::array<Binding, 7> bindings = {{
    {{}, Event::created, Handler::window_created},
    {n::key_sink, Event::key_down, Handler::key_down},
    {n::key_sink, Event::paint, Handler::does_nothing},
    {n::timing_bar, Event::got_focus, Handler::bar_focus},
    {n::marker_timer, Event::tick, Handler::marker_tick},
    {n::flash_timer, Event::tick, Handler::flash_tick},
    {n::spare_timer, Event::tick, Handler::does_nothing},
}};

}  // namespace zindrav::design
