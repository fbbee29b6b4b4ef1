/*
 * Stands in for the drill's window, event pump, random source and sound, and keeps what the drill
 * did for a test to read afterwards. Pictures, texts, visibility and periods are kept by control
 * name, latest value only, while the log gets a line for each change and so shows their order. Bar
 * positions, focus and sounds stay out of the log. A test fills the queues of events and draws,
 * and the drill's calls use them up from the front.
 */
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drill/control_names.h"
#include "drill/drill.h"
#include "drill/media.h"
#include "drill/random_generator.h"
#include "recording_sound.h"

namespace zindrav::testing {

// Everything the drill talks to, as plain values that record what it does, in one log.
// process_events runs the scripted events queued for it, so handlers can be made to nest as they
// would in the window; random draws can be scripted.
class RecordingHost : public WindowOperations, public EventPump, public RandomSource {
  public:
    DrillPorts ports() { return {*this, *this, *this, sound}; }

    void set_picture(std::string_view box, ByteView bytes) override {
        pictures[std::string(box)] = Bytes(bytes.begin(), bytes.end());
        log.push_back("set_picture " + std::string(box));
    }
    // Gives an empty picture for a box that was never set; picture_reads counts those calls too.
    Bytes get_picture(std::string_view box) override {
        ++picture_reads;
        const auto found = pictures.find(std::string(box));
        return found == pictures.end() ? Bytes{} : found->second;
    }
    void set_text(std::string_view label, std::string_view text) override {
        texts[std::string(label)] = std::string(text);
        log.push_back("set_text " + std::string(label) + " " + std::string(text));
    }
    void set_visible(std::string_view control, bool visible) override {
        visible_flags[std::string(control)] = visible;
        log.push_back("set_visible " + std::string(control) + (visible ? " 1" : " 0"));
    }
    void set_period(std::string_view timer, std::int32_t ms) override {
        periods[std::string(timer)] = ms;
        log.push_back("set_period " + std::string(timer) + " " + std::to_string(ms));
    }
    // The control's name is ignored, so there is one position for all bars, and get_position reads
    // back the last one written.
    void set_position(std::string_view, std::int32_t position) override {
        bar_position = position;
        written_positions.push_back(position);
    }
    std::int32_t get_position(std::string_view) override { return bar_position; }
    void set_background(std::uint32_t colour) override {
        background = colour;
        log.push_back("set_background " + std::to_string(colour));
    }
    void set_focus(std::string_view control) override { focus = std::string(control); }
    void process_events() override {
        ++process_calls;
        while (!pending.empty()) {
            // Taken off the queue before it runs, since it may call process_events itself. With A
            // and B queued and A doing so, B runs inside A, and the outer loop then finds the
            // queue empty.
            auto event = std::move(pending.front());
            pending.pop_front();
            event();
        }
    }
    void sleep_ms(std::int32_t ms) override {
        slept.push_back(ms);
        log.push_back("sleep_ms " + std::to_string(ms));
    }
    void seed_random() override { random.seed_from_clock(clock_ms); }
    // Scripted draws come first and are returned as they are, even outside low to high. They leave
    // the generator untouched, so its own sequence starts only when they run out.
    std::int32_t random_int(std::int32_t low, std::int32_t high) override {
        if (!scripted_draws.empty()) {
            const std::int32_t draw = scripted_draws.front();
            scripted_draws.pop_front();
            return draw;
        }
        return random.random_int(low, high);
    }

    std::map<std::string, Bytes> pictures;
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> visible_flags;
    std::map<std::string, std::int32_t> periods;
    std::int32_t bar_position = 255;
    std::vector<std::int32_t> written_positions;
    std::uint32_t background = default_colour;
    std::string focus;
    int process_calls = 0;
    int picture_reads = 0;
    std::vector<std::int32_t> slept;
    RecordingSound sound;
    // Another name for sound.played, not a second record.
    std::vector<const std::uint8_t*>& sounds = sound.played;
    std::vector<std::string> log;
    std::deque<std::function<void()>> pending;
    std::deque<std::int32_t> scripted_draws;
    std::uint32_t clock_ms = 1000;
    RandomGenerator random;
};

}  // namespace zindrav::testing
