#include "icon_shapes.h"

#include <QPolygonF>
#include <QTransform>
#include <array>
#include <cmath>

namespace {

const std::array<IconProfile, 5> profiles{{
    {16, 1.0, 6.5, false},
    {24, 1.1, 5.5, false},
    {32, 1.3, 5.0, true},
    {48, 1.6, 4.5, true},
    {64, 1.8, 4.0, true},
}};

const IconProfile scalable{64, 1.8, 4.0, true};

struct NoteHead {
    QPointF centre;
    double stemTop;  // where the beam's upper edge meets the stem
};

const std::array<NoteHead, 2> heads{{{{21.0, 50.0}, 21.0}, {{43.0, 45.0}, 15.0}}};
constexpr double headRadiusX = 7.5;
constexpr double headRadiusY = 5.5;
constexpr double headTilt = -25.0;
constexpr double stemOffset = 7.0;  // stem's outer edge, right of the head centre
constexpr double beamThickness = 7.0;

// Lower edge of the left wing, tip to root; the right wing mirrors it.
// The root hides behind the beam so no blue shows between the stems.
const std::array<QPointF, 5> wingEdge{
    {{3.0, 9.0}, {8.0, 18.0}, {15.0, 23.0}, {23.0, 26.0}, {32.0, 26.0}}};
constexpr QPointF wingRootTop{32.0, 20.0};

// Centres the drawing's bounds vertically in the square.
constexpr QPointF drawingShift{0.0, 1.5};

const QColor noteOutline(150, 62, 0);
const QColor wingOutline(55, 125, 195);

QPainterPath tiltedEllipse(QPointF centre, double rx, double ry) {
    QPainterPath ellipse;
    ellipse.addEllipse(QPointF(0.0, 0.0), rx, ry);
    return QTransform().translate(centre.x(), centre.y()).rotate(headTilt).map(ellipse);
}

QPainterPath polygonPath(const QPolygonF& corners) {
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    return path;
}

QPainterPath notesPath(double stemWidth) {
    QPainterPath notes;
    for (const NoteHead& head : heads) {
        notes = notes.united(tiltedEllipse(head.centre, headRadiusX, headRadiusY));
        const double right = head.centre.x() + stemOffset;
        notes = notes.united(polygonPath(QRectF(QPointF(right - stemWidth, head.stemTop),
                                                QPointF(right, head.centre.y() - 1.0))));
    }
    const double left = heads[0].centre.x() + stemOffset - stemWidth;
    const double right = heads[1].centre.x() + stemOffset;
    notes = notes.united(polygonPath(QPolygonF{{
        {left, heads[0].stemTop},
        {right, heads[1].stemTop},
        {right, heads[1].stemTop + beamThickness},
        {left, heads[0].stemTop + beamThickness},
    }}));
    return notes.simplified();
}

// Each feather bulges outward, away from the wing's body.
QPainterPath leftWingPath() {
    QPainterPath wing;
    wing.moveTo(wingRootTop);
    wing.cubicTo(24.0, 12.0, 12.0, 5.0, wingEdge[0].x(), wingEdge[0].y());
    for (std::size_t i = 1; i < wingEdge.size(); ++i) {
        const QPointF a = wingEdge[i - 1];
        const QPointF b = wingEdge[i];
        const QPointF chord = b - a;
        const double length = std::hypot(chord.x(), chord.y());
        const QPointF outward(chord.y() / length, -chord.x() / length);
        wing.quadTo((a + b) / 2.0 - outward * 3.5, b);
    }
    wing.closeSubpath();
    return wing;
}

QPainterPath featherLines() {
    QPainterPath lines;
    for (std::size_t i = 1; i + 1 < wingEdge.size(); ++i) {
        lines.moveTo(wingEdge[i] + QPointF(1.5, -1.5));
        lines.lineTo(wingEdge[i] + (wingRootTop - wingEdge[i]) * 0.45);
    }
    return lines;
}

// The beam climbs to the right, so the right wing sits higher to stay tucked behind it.
constexpr double rightWingRise = 3.0;

QPainterPath mirrored(const QPainterPath& path) {
    return QTransform(-1.0, 0.0, 0.0, 1.0, iconUnits, -rightWingRise).map(path);
}

LinearPaint solid(QColor colour) { return {{}, {}, {{0.0, colour}}}; }

LinearPaint noteGloss() {
    return {
        {14.0, 14.0},
        {50.0, 56.0},
        {{0.0, QColor(255, 214, 110)}, {0.45, QColor(250, 150, 30)}, {1.0, QColor(215, 95, 0)}}};
}

LinearPaint wingShade() {
    return {{0.0, 6.0}, {0.0, 34.0}, {{0.0, QColor(235, 248, 255)}, {1.0, QColor(125, 192, 240)}}};
}

void addWings(std::vector<IconLayer>& layers, double outline, bool details) {
    const QPainterPath left = leftWingPath();
    layers.push_back({left, wingShade(), wingOutline, outline});
    layers.push_back({mirrored(left), wingShade(), wingOutline, outline});
    if (!details) return;
    const QColor vein(80, 150, 215, 200);
    layers.push_back({featherLines(), {}, vein, outline * 0.6});
    layers.push_back({mirrored(featherLines()), {}, vein, outline * 0.6});
}

// White glints sell the glossy look; too small to help below 32 px.
void addHighlights(std::vector<IconLayer>& layers, double stemWidth) {
    const QColor glint(255, 255, 255, 190);
    for (const NoteHead& head : heads) {
        const QPointF spot = head.centre + QPointF(-2.2, -1.6);
        layers.push_back({tiltedEllipse(spot, 3.2, 1.5), solid(glint), Qt::transparent, 0.0});
    }
    const double left = heads[0].centre.x() + stemOffset - stemWidth + 1.5;
    const double right = heads[1].centre.x() + stemOffset - 1.5;
    const double slope = (heads[1].stemTop - heads[0].stemTop) / (right - left);
    const double top0 = heads[0].stemTop + 1.3;
    const double top1 = top0 + slope * (right - left);
    layers.push_back({polygonPath(QPolygonF{
                          {{left, top0}, {right, top1}, {right, top1 + 1.6}, {left, top0 + 1.6}}}),
                      solid(glint), Qt::transparent, 0.0});
}

void shift(std::vector<IconLayer>& layers) {
    const QTransform move = QTransform::fromTranslate(drawingShift.x(), drawingShift.y());
    for (IconLayer& layer : layers) {
        layer.path = move.map(layer.path);
        layer.fill.from += drawingShift;
        layer.fill.to += drawingShift;
    }
}

}  // namespace

std::span<const IconProfile> iconProfiles() { return profiles; }

const IconProfile& scalableProfile() { return scalable; }

std::vector<IconLayer> iconLayers(const IconProfile& profile) {
    const double outline = profile.outlinePixels * iconUnits / profile.pixels;
    std::vector<IconLayer> layers;
    addWings(layers, outline, profile.details);
    layers.push_back({notesPath(profile.stemUnits), noteGloss(), noteOutline, outline});
    if (profile.details) addHighlights(layers, profile.stemUnits);
    shift(layers);
    return layers;
}
