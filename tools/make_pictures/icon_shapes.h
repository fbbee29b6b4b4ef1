#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <span>
#include <utility>
#include <vector>

namespace zindrav::tools {

// All icon geometry lives in a 64 x 64 unit square.
constexpr double icon_units = 64.0;

struct LinearPaint {
    QPointF from;
    QPointF to;
    std::vector<std::pair<double, QColor>> stops;  // empty: not filled; one: solid
};

struct IconLayer {
    QPainterPath path;
    LinearPaint fill;
    QColor stroke;            // fully transparent: not stroked
    double stroke_width = 0;  // in units
};

// Small sizes need heavier strokes and no fine detail to stay legible.
struct IconProfile {
    int pixels;
    double outline_pixels;
    double stem_units;
    bool details;
};

std::span<const IconProfile> icon_profiles();
const IconProfile& scalable_profile();
std::vector<IconLayer> icon_layers(const IconProfile& profile);

}  // namespace zindrav::tools
