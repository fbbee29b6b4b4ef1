#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <span>
#include <utility>
#include <vector>

// All icon geometry lives in a 64 x 64 unit square.
constexpr double iconUnits = 64.0;

struct LinearPaint {
    QPointF from;
    QPointF to;
    std::vector<std::pair<double, QColor>> stops;  // empty: not filled; one: solid
};

struct IconLayer {
    QPainterPath path;
    LinearPaint fill;
    QColor stroke;           // fully transparent: not stroked
    double strokeWidth = 0;  // in units
};

// Small sizes need heavier strokes and no fine detail to stay legible.
struct IconProfile {
    int pixels;
    double outlinePixels;
    double stemUnits;
    bool details;
};

std::span<const IconProfile> iconProfiles();
const IconProfile& scalableProfile();
std::vector<IconLayer> iconLayers(const IconProfile& profile);
