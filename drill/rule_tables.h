#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/key_press.h"

namespace zindrav::rules {

inline constexpr std::int32_t key_space = keys::space;

// Cursor key codes and the arrow code each one types.
struct CursorKey {
    std::int32_t key_code;
    std::int32_t arrow_code;
};
inline constexpr std::array<CursorKey, 4> cursor_keys = {
    {{keys::up, 1}, {keys::down, 2}, {keys::left, 3}, {keys::right, 4}}};

enum class Judgement { poor, perfect };

struct Verdict {
    std::int32_t first;
    std::int32_t last;
    Judgement judgement;
    std::string_view text;
};
inline constexpr std::string_view poor_text = "发挥: 差";
inline constexpr std::array<Verdict, 5> verdicts = {{
    {230, 251, Judgement::poor, poor_text},
    {252, 253, Judgement::perfect, "发挥: 良好"},
    {254, 255, Judgement::perfect, "发挥: 极棒~"},
    {256, 256, Judgement::perfect, "发挥: 不错``"},
    {257, 259, Judgement::poor, poor_text},
}};

// The positions judged perfect, first and last: what the red zone mark stands over.
struct Zone {
    std::int32_t first;
    std::int32_t last;
};
constexpr Zone perfect_zone() {
    Zone zone{INT32_MAX, INT32_MIN};
    for (const Verdict& verdict : verdicts) {
        if (verdict.judgement != Judgement::perfect) continue;
        zone.first = verdict.first < zone.first ? verdict.first : zone.first;
        zone.last = verdict.last > zone.last ? verdict.last : zone.last;
    }
    return zone;
}

// Streak counts 2..7 have their own message; above that the text is built from the count.
inline constexpr std::int32_t first_message_count = 2;
inline constexpr std::array<std::string_view, 6> streak_messages = {
    "亲爱的,不错哟~~~~连续完美 2 次", "亲爱的,加油~~~~连续完美 3 次",
    "亲爱的,要5啦~~~~连续完美 4 次",  "亲爱的,棒极了~~~~连续完美 5 次",
    "亲爱的,我纠结~~~~连续完美 6 次", "亲爱的,晕..~~~~连续完美 7 次",
};
inline constexpr std::string_view built_message_prefix = "有本事继续P!!~~.~~~~连续完美  ";
inline constexpr std::string_view built_message_suffix = " 次";

struct SpeedUp {
    std::int32_t streak_count;
    std::int32_t flash_period_ms;
    std::int32_t marker_position;
};
inline constexpr std::array<SpeedUp, 6> speed_ups = {{
    {7, 1100, 60},
    {8, 800, 70},
    {9, 500, 80},
    {10, 200, 90},
    {11, 100, 100},
    {12, 50, 150},
}};

// Flash colours as 0x00BBGGRR, indexed by the draw 1..7 minus one.
inline constexpr std::array<std::uint32_t, 7> flash_colours = {
    0x00000080u,  // maroon
    0x00800000u,  // navy
    0x0080A080u,  // grey-green
    0x00FF0090u,  // violet
    0x0000FFFFu,  // yellow
    0x00808000u,  // teal
    0x00000000u,  // black
};

inline constexpr std::int32_t marker_last_position = 270;
inline constexpr std::int32_t blank_pause_ms = 300;
inline constexpr int blank_event_passes = 4;

// Looks a value up in a table by a key member; nullopt when no row has it.
constexpr std::optional<CursorKey> cursor_key(std::int32_t key_code) {
    for (const CursorKey& key : cursor_keys) {
        if (key.key_code == key_code) return key;
    }
    return std::nullopt;
}

// The cursor key that types an arrow code; 0 for no arrow.
constexpr std::int32_t key_for_arrow(std::int32_t arrow_code) {
    for (const CursorKey& key : cursor_keys) {
        if (key.arrow_code == arrow_code) return key.key_code;
    }
    return 0;
}

constexpr std::optional<Verdict> verdict_at(std::int32_t position) {
    for (const Verdict& verdict : verdicts) {
        if (position >= verdict.first && position <= verdict.last) return verdict;
    }
    return std::nullopt;
}

constexpr std::optional<SpeedUp> speed_up_for(std::int32_t streak_count) {
    for (const SpeedUp& speed_up : speed_ups) {
        if (speed_up.streak_count == streak_count) return speed_up;
    }
    return std::nullopt;
}

}  // namespace zindrav::rules
