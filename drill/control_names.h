/*
 * Constants by which the drill tells WindowOperations which control to change; an index into
 * key_box is also the index into hit_flag.
 */
#pragma once

#include <array>
#include <string_view>

#include "drill/drill_state.h"

namespace zindrav::names {

// The design's own control names; the window layer finds its controls by them.
inline constexpr std::array<std::string_view, key_box_count> key_box = {
    "按键1", "按键2", "按键3", "按键4", "按键5", "按键6", "按键7", "按键8"};
inline constexpr std::string_view timing_bar = "滑块条1";
inline constexpr std::string_view zone_mark = "标签1";
inline constexpr std::string_view hidden_zone_mark = "标签2";
inline constexpr std::string_view hint_label = "透明标签1";
inline constexpr std::string_view streak_label = "透明标签2";
inline constexpr std::string_view verdict_label = "透明标签3";
inline constexpr std::string_view marker_timer = "时钟1";
// A miss sets its period to 0, together with the streak's reset and the default background.
inline constexpr std::string_view flash_timer = "时钟2";
inline constexpr std::string_view spare_timer = "控制按钮时钟";
// Focus rests here so that key presses reach the drill.
inline constexpr std::string_view key_sink = "画板1";

}  // namespace zindrav::names
