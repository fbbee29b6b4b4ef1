#pragma once

#include <linux/input-event-codes.h>

#include <bitset>
#include <climits>
#include <filesystem>
#include <optional>
#include <string_view>

namespace zindrav {

// One bit for each code of a capability bitmap, the key codes being the most.
using CapabilityBits = std::bitset<KEY_CNT>;

// The kernel prints a bitmap in words of the reading program's unsigned long (two 32-bit words for
// each of its own to a 32-bit program on a 64-bit kernel).
inline constexpr int kernel_word_bits = sizeof(unsigned long) * CHAR_BIT;

// A capability bitmap as sysfs prints it: hex words, most significant first, leading zero words
// left out, "0" when no bit is set. Nothing when the text is not such a bitmap or sets a bit past
// the last key code.
std::optional<CapabilityBits> parse_capability_bits(std::string_view text,
                                                    int word_bits = kernel_word_bits);

// Whether an event device under input_class is a joystick, gamepad or dance mat, told as udev
// tells them apart by the capabilities the kernel lists in sysfs. Reads a few small files and
// never a device node, so it waits on nothing and needs no permission to the pads. A device whose
// files are missing or odd is not a pad.
bool pad_plugged_in(const std::filesystem::path& input_class = "/sys/class/input");

}  // namespace zindrav
