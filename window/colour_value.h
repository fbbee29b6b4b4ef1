#pragma once

#include <cstdint>

#include <QColor>

namespace zindrav {

// 0x00BBGGRR, or 0xFF000000 for the platform's face colour.
QColor to_qcolor(std::uint32_t colour_value);

}  // namespace zindrav
