#include "input/pad_presence.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "input/mapping_text.h"

namespace zindrav {

namespace {

namespace fs = std::filesystem;

// The kernel fills a sysfs file from one page.
constexpr std::size_t sysfs_file_limit = 4096;

struct Capabilities {
    CapabilityBits events;
    CapabilityBits keys;
    CapabilityBits absolute_axes;
    CapabilityBits properties;
};

std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    for (;;) {
        const auto space = text.find(' ');
        words.push_back(text.substr(0, space));
        if (space == std::string_view::npos) return words;
        text.remove_prefix(space + 1);
    }
}

// The kernel prints a word without leading zeros, so a longer one is not its own.
std::optional<std::uint64_t> parse_word(std::string_view word, int word_bits) {
    if (word.empty() || word.size() > static_cast<std::size_t>(word_bits / 4)) return std::nullopt;
    std::uint64_t value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value, 16);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<CapabilityBits> read_bits(const fs::path& file) {
    const auto text = read_mapping_file(file.string(), sysfs_file_limit);
    if (!text) return std::nullopt;
    return parse_capability_bits(*text);
}

std::optional<Capabilities> read_capabilities(const fs::path& device) {
    const fs::path listed = device / "capabilities";
    const auto events = read_bits(listed / "ev");
    const auto keys = read_bits(listed / "key");
    const auto absolute_axes = read_bits(listed / "abs");
    const auto properties = read_bits(device / "properties");
    if (!events || !keys || !absolute_axes || !properties) return std::nullopt;
    return Capabilities{*events, *keys, *absolute_axes, *properties};
}

bool any_in(const CapabilityBits& bits, int first, int last) {
    for (int code = first; code <= last; ++code)
        if (bits.test(static_cast<std::size_t>(code))) return true;
    return false;
}

// BTN_JOYSTICK's and BTN_GAMEPAD's sixteen codes each (a dance mat's are BTN_JOYSTICK's), or the
// extra buttons of wheels and flight sticks. A mouse of more than sixteen buttons runs on from
// BTN_MOUSE's codes into BTN_JOYSTICK's, through the last mouse code.
bool has_joystick_buttons(const CapabilityBits& keys) {
    if (keys.test(BTN_JOYSTICK - 1)) return false;
    return any_in(keys, BTN_JOYSTICK, BTN_DIGI - 1) ||
           any_in(keys, BTN_TRIGGER_HAPPY1, BTN_TRIGGER_HAPPY40);
}

// Given a pointer's two axes, udev takes a pen or stylus for a tablet (a tablet's button pad has
// a stylus bit and gamepad codes beyond its tenth button), a finger for a touchpad, a mouse
// button for a mouse and a touch for a touch screen, before it looks for a joystick; SDL goes by
// udev's word.
bool points(const Capabilities& device) {
    const CapabilityBits& keys = device.keys;
    if (!device.absolute_axes.test(ABS_X) || !device.absolute_axes.test(ABS_Y)) return false;
    return keys.test(BTN_TOOL_PEN) || keys.test(BTN_STYLUS) || keys.test(BTN_TOOL_FINGER) ||
           any_in(keys, BTN_MOUSE, BTN_JOYSTICK - 1) || keys.test(BTN_TOUCH) ||
           device.properties.test(INPUT_PROP_DIRECT);
}

bool is_pad(const Capabilities& device) {
    return device.events.test(EV_KEY) && has_joystick_buttons(device.keys) &&
           !device.properties.test(INPUT_PROP_ACCELEROMETER) && !points(device);
}

bool is_event_device(const std::string& name) {
    constexpr std::string_view prefix = "event";
    return name.size() > prefix.size() && name.starts_with(prefix) &&
           std::all_of(name.begin() + prefix.size(), name.end(),
                       [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::optional<CapabilityBits> parse_capability_bits(std::string_view text, int word_bits) {
    if (word_bits != 32 && word_bits != 64) return std::nullopt;
    if (text.ends_with('\n')) text.remove_suffix(1);
    const std::vector<std::string_view> words = words_of(text);
    CapabilityBits bits;
    // The last word holds the lowest codes, so a word's place counts from the end.
    for (std::size_t place = 0; place < words.size(); ++place) {
        const auto word = parse_word(words[words.size() - 1 - place], word_bits);
        if (!word) return std::nullopt;
        for (int bit = 0; bit < word_bits; ++bit) {
            if (((*word >> bit) & 1) == 0) continue;
            const std::size_t code = place * static_cast<std::size_t>(word_bits) + bit;
            if (code >= bits.size()) return std::nullopt;
            bits.set(code);
        }
    }
    return bits;
}

bool pad_plugged_in(const fs::path& input_class) {
    std::error_code error;
    fs::directory_iterator entry(input_class, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        if (!is_event_device(entry->path().filename().string())) continue;
        const auto capabilities = read_capabilities(entry->path() / "device");
        if (capabilities && is_pad(*capabilities)) return true;
    }
    return false;
}

}  // namespace zindrav
