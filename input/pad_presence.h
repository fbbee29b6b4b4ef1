#pragma once

#include <filesystem>

namespace zindrav {

// Whether a joystick, gamepad or dance mat is plugged in, by the input devices' capabilities.
bool pad_plugged_in(const std::filesystem::path& input_class = "/sys/class/input");

}  // namespace zindrav
