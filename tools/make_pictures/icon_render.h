/*
 * Draws one list of icon layers as a square image or as SVG text.
 */
#pragma once

#include <QImage>
#include <QString>
#include <vector>

#include "icon_shapes.h"

namespace zindrav::tools {

QImage render_icon(const std::vector<IconLayer>& layers, int pixels);
QString icon_svg(const std::vector<IconLayer>& layers);

}  // namespace zindrav::tools
