/*
 * Builds the icon's vector layers from back to front: two wings, feather lines, a pair of beamed
 * notes and glints, with the lines and glints left out when the profile has no details.
 * icon_layers() converts the outline width from pixels to icon units, collects the layers and
 * finally shifts them together. The right wing is a mirror image of the left, and the stems, beam
 * and beam glint are derived from the two note heads. Coordinates are in icon units, with y
 * growing downwards.
 */
#include "icon_shapes.h"

#include <QPolygonF>
#include <QTransform>
#include <array>
#include <cmath>

namespace zindrav::tools {

namespace {

// Smaller sizes get wider stems relative to the drawing, and those below 32 px go without details.
const std::array<IconProfile, 5> profiles{{
    {16, 1.0, 6.5, false},
    {24, 1.1, 5.5, false},
    {32, 1.3, 5.0, true},
    {48, 1.6, 4.5, true},
    {64, 1.8, 4.0, true},
}};

// Repeats the numbers of the 64 px row above; a change to one does not reach the other.
const IconProfile scalable{64, 1.8, 4.0, true};

struct NoteHead {
    QPointF centre;
    double stem_top;  // where the beam's upper edge meets the stem
};

// Left note first: notes_path() and add_highlights() rely on this order. The tops at 21 and 15
// make the beam climb 6 units to the right.
const std::array<NoteHead, 2> heads{{{{21.0, 50.0}, 21.0}, {{43.0, 45.0}, 15.0}}};
constexpr double head_radius_x = 7.5;
constexpr double head_radius_y = 5.5;
// In degrees; a negative angle raises the right end of the ellipse.
constexpr double head_tilt = -25.0;
constexpr double stem_offset = 7.0;  // stem's outer edge, right of the head centre
constexpr double beam_thickness = 7.0;

// Lower edge of the left wing, tip to root; the right wing mirrors it.
// The root hides behind the beam so no blue shows between the stems.
const std::array<QPointF, 5> wing_edge{
    {{3.0, 9.0}, {8.0, 18.0}, {15.0, 23.0}, {23.0, 26.0}, {32.0, 26.0}}};
// Both the start of the wing's outline and the point the feather lines aim at.
constexpr QPointF wing_root_top{32.0, 20.0};

// Centres the drawing's bounds vertically in the square.
constexpr QPointF drawing_shift{0.0, 1.5};

const QColor note_outline(150, 62, 0);
const QColor wing_outline(55, 125, 195);

QPainterPath tilted_ellipse(QPointF centre, double rx, double ry) {
    QPainterPath ellipse;
    ellipse.addEllipse(QPointF(0.0, 0.0), rx, ry);
    // The operation added last applies first, so the ellipse turns about its own centre and is
    // then moved. The other order would swing it around the drawing's origin.
    return QTransform().translate(centre.x(), centre.y()).rotate(head_tilt).map(ellipse);
}

QPainterPath polygon_path(const QPolygonF& corners) {
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    return path;
}

QPainterPath notes_path(double stem_width) {
    QPainterPath notes;
    for (const NoteHead& head : heads) {
        // Uniting the parts leaves one outline around the whole shape, with no strokes across the
        // places where head, stem and beam overlap.
        notes = notes.united(tilted_ellipse(head.centre, head_radius_x, head_radius_y));
        const double right = head.centre.x() + stem_offset;
        // For the first head and a stem width of 6.5 this spans x 21.5 to 28 and y 21 to 49,
        // ending inside the head.
        notes = notes.united(polygon_path(QRectF(QPointF(right - stem_width, head.stem_top),
                                                 QPointF(right, head.centre.y() - 1.0))));
    }
    // The beam runs from the outer left edge of the first stem to the right edge of the second, x
    // 21.5 to 50 at stem width 6.5.
    const double left = heads[0].centre.x() + stem_offset - stem_width;
    const double right = heads[1].centre.x() + stem_offset;
    notes = notes.united(polygon_path(QPolygonF{{
        {left, heads[0].stem_top},
        {right, heads[1].stem_top},
        {right, heads[1].stem_top + beam_thickness},
        {left, heads[0].stem_top + beam_thickness},
    }}));
    return notes.simplified();
}

// Each feather bulges outward, away from the wing's body.
QPainterPath left_wing_path() {
    QPainterPath wing;
    wing.moveTo(wing_root_top);
    wing.cubicTo(24.0, 12.0, 12.0, 5.0, wing_edge[0].x(), wing_edge[0].y());
    for (std::size_t i = 1; i < wing_edge.size(); ++i) {
        const QPointF a = wing_edge[i - 1];
        const QPointF b = wing_edge[i];
        const QPointF chord = b - a;
        const double length = std::hypot(chord.x(), chord.y());
        // For the edge from (3, 9) to (8, 18) this is about (0.87, -0.49), which points up into
        // the wing. It is therefore subtracted below, putting the control point near (2.4, 15.2),
        // outside the chord. The curve itself bulges half of the 3.5 units.
        const QPointF outward(chord.y() / length, -chord.x() / length);
        wing.quadTo((a + b) / 2.0 - outward * 3.5, b);
    }
    wing.closeSubpath();
    return wing;
}

QPainterPath feather_lines() {
    QPainterPath lines;
    // Skips the tip and the root, so there is one line for each joint between feathers.
    for (std::size_t i = 1; i + 1 < wing_edge.size(); ++i) {
        // The offset starts the line inside the wing, clear of its outline. From the joint (8, 18)
        // the line runs from (9.5, 16.5) to (18.8, 18.9).
        lines.moveTo(wing_edge[i] + QPointF(1.5, -1.5));
        lines.lineTo(wing_edge[i] + (wing_root_top - wing_edge[i]) * 0.45);
    }
    return lines;
}

// The beam climbs to the right, so the right wing sits higher to stay tucked behind it.
constexpr double right_wing_rise = 3.0;

QPainterPath mirrored(const QPainterPath& path) {
    // Maps x to icon_units - x and y to y - 3, so the tip at y 9 ends up at y 6.
    return QTransform(-1.0, 0.0, 0.0, 1.0, icon_units, -right_wing_rise).map(path);
}

// A single stop is drawn as a flat colour, so the end points are never used.
LinearPaint solid(QColor colour) { return {{}, {}, {{0.0, colour}}}; }

LinearPaint note_gloss() {
    return {
        {14.0, 14.0},
        {50.0, 56.0},
        {{0.0, QColor(255, 214, 110)}, {0.45, QColor(250, 150, 30)}, {1.0, QColor(215, 95, 0)}}};
}

// Both ends have x 0, so the shade runs straight down and also suits the mirrored wing.
LinearPaint wing_shade() {
    return {{0.0, 6.0}, {0.0, 34.0}, {{0.0, QColor(235, 248, 255)}, {1.0, QColor(125, 192, 240)}}};
}

void add_wings(std::vector<IconLayer>& layers, double outline, bool details) {
    const QPainterPath left = left_wing_path();
    layers.push_back({left, wing_shade(), wing_outline, outline});
    layers.push_back({mirrored(left), wing_shade(), wing_outline, outline});
    if (!details) return;
    const QColor vein(80, 150, 215, 200);
    // An empty paint has no stops, so these open lines are stroked but not filled.
    layers.push_back({feather_lines(), {}, vein, outline * 0.6});
    layers.push_back({mirrored(feather_lines()), {}, vein, outline * 0.6});
}

// White glints sell the glossy look; too small to help below 32 px.
void add_highlights(std::vector<IconLayer>& layers, double stem_width) {
    const QColor glint(255, 255, 255, 190);
    for (const NoteHead& head : heads) {
        const QPointF spot = head.centre + QPointF(-2.2, -1.6);
        layers.push_back({tilted_ellipse(spot, 3.2, 1.5), solid(glint), Qt::transparent, 0.0});
    }
    const double left = heads[0].centre.x() + stem_offset - stem_width + 1.5;
    const double right = heads[1].centre.x() + stem_offset - 1.5;
    // Multiplying by the same width again below gives the beam's full change of -6, so the glint's
    // top edge runs from y 22.3 to 16.3 and follows the beam.
    const double slope = (heads[1].stem_top - heads[0].stem_top) / (right - left);
    const double top0 = heads[0].stem_top + 1.3;
    const double top1 = top0 + slope * (right - left);
    layers.push_back({polygon_path(QPolygonF{
                          {{left, top0}, {right, top1}, {right, top1 + 1.6}, {left, top0 + 1.6}}}),
                      solid(glint), Qt::transparent, 0.0});
}

void shift(std::vector<IconLayer>& layers) {
    const QTransform move = QTransform::fromTranslate(drawing_shift.x(), drawing_shift.y());
    for (IconLayer& layer : layers) {
        layer.path = move.map(layer.path);
        // Gradient ends share the paths' coordinates; left in place, the shading would slip
        // against the shapes.
        layer.fill.from += drawing_shift;
        layer.fill.to += drawing_shift;
    }
}

}  // namespace

// The span refers to a static array, so it stays valid after the call.
std::span<const IconProfile> icon_profiles() { return profiles; }

const IconProfile& scalable_profile() { return scalable; }

std::vector<IconLayer> icon_layers(const IconProfile& profile) {
    // render_icon() scales by pixels / icon_units, which undoes this, so at the profile's own size
    // the outline is outline_pixels wide.
    const double outline = profile.outline_pixels * icon_units / profile.pixels;
    std::vector<IconLayer> layers;
    // Added first so that the notes cover the wing roots.
    add_wings(layers, outline, profile.details);
    layers.push_back({notes_path(profile.stem_units), note_gloss(), note_outline, outline});
    if (profile.details) add_highlights(layers, profile.stem_units);
    // Runs last so that every layer moves by the same amount.
    shift(layers);
    return layers;
}

}  // namespace zindrav::tools
