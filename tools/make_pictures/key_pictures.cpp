#include "key_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

namespace zindrav::tools {

struct ArrowStyle {
    QColor tip;
    QColor tail;
    QColor halo;
    double lift;  // the lit arrow jumps up so a hit is visible at a glance
};

namespace {

constexpr int picture_width = 34;
constexpr int picture_height = 33;
constexpr QPointF arrow_centre{17.0, 17.5};

const ArrowStyle unlit{{20, 110, 200}, {120, 180, 235}, {225, 238, 250}, 0.0};
const ArrowStyle lit{{235, 150, 35}, {250, 220, 70}, {255, 248, 190}, 3.0};

// A recipe for each row of the game's picture manifest.
const KeyPicture pictures[] = {
    {PictureRole::up_unlit, &unlit, 0.0},     {PictureRole::down_unlit, &unlit, 180.0},
    {PictureRole::left_unlit, &unlit, 270.0}, {PictureRole::right_unlit, &unlit, 90.0},
    {PictureRole::up_lit, &lit, 0.0},         {PictureRole::down_lit, &lit, 180.0},
    {PictureRole::left_lit, &lit, 270.0},     {PictureRole::right_lit, &lit, 90.0},
    {PictureRole::blank, nullptr, 0.0},
};

// Pointing up, centred on the origin; the rounded stroke adds 1 px all round,
// making the arrow 24 px long.
QPainterPath arrow_outline() {
    const QPolygonF corners{{
        {0.0, -11.0},
        {10.0, 0.0},
        {4.0, -3.0},
        {4.0, 11.0},
        {-4.0, 11.0},
        {-4.0, -3.0},
        {-10.0, 0.0},
    }};
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    return path;
}

QPen round_pen(const QBrush& brush, double width) {
    return QPen(brush, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Backgrounds fill `area`: the picture's own rectangle, or a little more where a rendition's
// whole device pixels reach past its scaled edge, so that no edge pixel is left half painted.
void paint_background(QPainter& painter, const QRectF& area) {
    QLinearGradient wash(0.0, 0.0, 0.0, picture_height);
    wash.setColorAt(0.0, QColor(200, 200, 210));
    wash.setColorAt(1.0, QColor(150, 190, 210));
    painter.fillRect(area, wash);
}

void paint_arrow(QPainter& painter, const ArrowStyle& style, double degrees) {
    painter.translate(arrow_centre.x(), arrow_centre.y() - style.lift);
    painter.rotate(degrees);
    const QPainterPath outline = arrow_outline();

    QColor glow = style.halo;
    glow.setAlpha(70);
    painter.strokePath(outline, round_pen(glow, 6.0));
    painter.strokePath(outline, round_pen(style.halo, 4.0));

    QLinearGradient body(0.0, -11.0, 0.0, 12.0);
    body.setColorAt(0.0, style.tip);
    body.setColorAt(0.4, style.tip);
    body.setColorAt(1.0, style.tail);
    painter.setPen(round_pen(body, 2.0));
    painter.setBrush(body);
    painter.drawPath(outline);
}

void paint_radial_blob(QPainter& painter, const QRectF& area, QPointF centre, double radius,
                       QColor colour) {
    QRadialGradient blob(centre, radius);
    blob.setColorAt(0.0, colour);
    colour.setAlpha(0);
    blob.setColorAt(1.0, colour);
    painter.fillRect(area, blob);
}

// Soft overlapping blobs read as a blurred wash rather than a plain gradient.
void paint_pause_wash(QPainter& painter, const QRectF& area) {
    QLinearGradient base(0.0, 0.0, 0.0, picture_height);
    base.setColorAt(0.0, QColor(245, 225, 210));
    base.setColorAt(1.0, QColor(232, 218, 228));
    painter.fillRect(area, base);
    paint_radial_blob(painter, area, {34.0, 15.0}, 22.0, QColor(255, 255, 255, 235));
    paint_radial_blob(painter, area, {3.0, 31.0}, 18.0, QColor(225, 210, 230, 240));
    paint_radial_blob(painter, area, {9.0, 2.0}, 14.0, QColor(245, 222, 205, 200));
}

QSize key_picture_size(double scale) {
    return QSize(qRound(picture_width * scale), qRound(picture_height * scale));
}

}  // namespace

const KeyPicture* key_picture(PictureRole role) {
    for (const KeyPicture& picture : pictures)
        if (picture.role == role) return &picture;
    return nullptr;
}

QImage draw_key_picture(const KeyPicture& picture, double scale) {
    QImage image(key_picture_size(scale), QImage::Format_RGB32);
    // Painted over in full; filled first so that no stale memory could ever show through.
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The same shapes at every scale, in the picture's own units.
    painter.scale(scale, scale);
    const QRectF area(0.0, 0.0, image.width() / scale, image.height() / scale);
    if (picture.arrow == nullptr) {
        paint_pause_wash(painter, area);
    } else {
        paint_background(painter, area);
        paint_arrow(painter, *picture.arrow, picture.degrees);
    }
    painter.end();
    return image;
}

}  // namespace zindrav::tools
