#pragma once

#include <cstdint>

#include "drill/drill_state.h"
#include "drill/event_pump.h"
#include "drill/media.h"
#include "drill/random_source.h"
#include "drill/sound_player.h"
#include "drill/window_operations.h"

namespace zindrav {

// Everything outside the rules that the drill talks to, one interface a concern.
struct DrillPorts {
    WindowOperations& window;
    EventPump& events;
    RandomSource& random;
    SoundPlayer& sound;
};

// Whether long streaks flash the window's background in random colours. Off, for players who are
// sensitive to flashing, the background keeps its colour and all else plays as before.
enum class Flashing { on, off };

// The rules of play. Every handler runs on the event thread; handle_key_down and the tick handlers
// may run nested inside blank_row's event processing.
class Drill {
  public:
    Drill(const DrillPorts& ports, const Media& media, Flashing flashing = Flashing::on);

    // The first row is dealt in rows.cpp; the other handlers are in key_down.cpp,
    // marker_and_flash.cpp and bar_focus.cpp.
    void handle_window_created();
    void handle_key_down(std::int32_t key_code, std::int32_t modifier_state);
    void handle_marker_tick();
    void handle_flash_tick();
    void handle_bar_focus();

    const DrillState& state() const { return m_state; }
    // For tests that start from a given moment of play.
    DrillState& state_for_test() { return m_state; }

  private:
    // Rows (rows.cpp).
    void deal_row();
    void restore_row();
    void blank_row();

    // First stage of a key press (arrow_judging.cpp); true when it took the key.
    bool judge_arrow(std::int32_t key_code);
    int first_untyped_box() const;

    // Second stage: a miss (key_down.cpp), or the space judged (space_judging.cpp), then the
    // streak's rewards (streak_rewards.cpp).
    void judge_or_miss(std::int32_t key_code);
    void run_miss_steps();
    void judge_space();
    void run_perfect_steps(std::string_view verdict_text);
    void run_poor_steps();
    void play_streak_sound();
    void show_streak_message();
    void apply_speed_up();

    WindowOperations& m_window;
    EventPump& m_events;
    RandomSource& m_random;
    SoundPlayer& m_sound;
    const Media& m_media;
    const Flashing m_flashing;
    DrillState m_state;
};

}  // namespace zindrav
