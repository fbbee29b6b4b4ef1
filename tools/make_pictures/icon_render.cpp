/*
 * Turns a list of icon layers into a raster image or SVG text, drawing in list order so that later
 * layers cover earlier ones. Both outputs read a layer alike: no stops means no fill, one stop a
 * flat colour, more a linear gradient, and a fully transparent stroke means no outline.
 * render_icon() paints with premultiplied alpha and converts to straight alpha at the end.
 * icon_svg() writes the gradients first, then the paths that refer to them by layer index.
 */
#include "icon_render.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>
#include <algorithm>

namespace zindrav::tools {

namespace {

QBrush brush_for(const LinearPaint& paint) {
    if (paint.stops.empty()) return Qt::NoBrush;
    if (paint.stops.size() == 1) return paint.stops.front().second;
    // The end points are in icon units, like the path, so the painter's scale applies to both.
    QLinearGradient gradient(paint.from, paint.to);
    for (const auto& [at, colour] : paint.stops) gradient.setColorAt(at, colour);
    return gradient;
}

QPen pen_for(const IconLayer& layer) {
    if (layer.stroke.alpha() == 0) return Qt::NoPen;
    // The width is in icon units too and grows with the painter's scale.
    return QPen(layer.stroke, layer.stroke_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Fixed decimals keep the file byte-identical between runs.
QString num(double value) {
    // Three decimals always leave a dot, so trimming zeros cannot eat into the whole part: 2.500
    // becomes 2.5 and 10.000 becomes 10. A "-0" left over is written as 0.
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString point(QPointF p) { return num(p.x()) + u' ' + num(p.y()); }

QString opacity(const QColor& colour) { return num(colour.alphaF()); }

// QPainterPath stores no close command, so a subpath counts as closed when its last point is back
// at its start. `end` is the index just past that last point, and QPointF's == tolerates tiny
// rounding differences.
bool closes_at(const QPainterPath& path, int end, QPointF start) {
    return end > 0 && QPointF(path.elementAt(end - 1)) == start;
}

QString path_data(const QPainterPath& path) {
    QString d;
    QPointF start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            // The Z for the previous subpath has to be written before `start` is overwritten.
            if (i > 0 && closes_at(path, i, start)) d += QStringLiteral("Z");
            start = QPointF(e.x, e.y);
            d += u'M' + point(start);
        } else if (e.isLineTo()) {
            d += u'L' + point(QPointF(e.x, e.y));
        } else if (e.isCurveTo()) {
            // A cubic takes three elements: this one holds the first control point, the next two
            // the second control point and the end. Quadratic curves are stored as cubics as well,
            // so no other curve command is needed.
            d += u'C' + point(QPointF(e.x, e.y)) + u' ' + point(path.elementAt(i + 1)) + u' ' +
                 point(path.elementAt(i + 2));
            i += 2;
        }
    }
    // No move follows the last subpath, so it is closed here.
    if (closes_at(path, path.elementCount(), start)) d += QStringLiteral("Z");
    return d;
}

void write_gradient(QTextStream& out, const LinearPaint& paint, int id) {
    // userSpaceOnUse keeps the end points in icon units, as in the raster version, instead of
    // fractions of the shape's bounds. The id must match the url(#g...) in write_path().
    out << "<linearGradient id=\"g" << id << "\" gradientUnits=\"userSpaceOnUse\" x1=\""
        << num(paint.from.x()) << "\" y1=\"" << num(paint.from.y()) << "\" x2=\""
        << num(paint.to.x()) << "\" y2=\"" << num(paint.to.y()) << "\">\n";
    // name() gives #rrggbb without alpha, hence the separate opacity.
    for (const auto& [at, colour] : paint.stops)
        out << "  <stop offset=\"" << num(at) << "\" stop-color=\"" << colour.name()
            << "\" stop-opacity=\"" << opacity(colour) << "\"/>\n";
    out << "</linearGradient>\n";
}

void write_path(QTextStream& out, const IconLayer& layer, int id) {
    out << "<path d=\"" << path_data(layer.path) << "\"";
    const auto& stops = layer.fill.stops;
    // Has to be written out, because SVG fills a path with black by default.
    if (stops.empty())
        out << " fill=\"none\"";
    else if (stops.size() == 1)
        out << " fill=\"" << stops[0].second.name() << "\" fill-opacity=\""
            << opacity(stops[0].second) << "\"";
    else
        out << " fill=\"url(#g" << id << ")\"";
    if (!stops.empty())
        out << " fill-rule=\"" << (layer.path.fillRule() == Qt::OddEvenFill ? "evenodd" : "nonzero")
            << "\"";
    // An absent stroke needs no attribute, since SVG draws none by default.
    if (layer.stroke.alpha() != 0)
        out << " stroke=\"" << layer.stroke.name() << "\" stroke-opacity=\""
            << opacity(layer.stroke) << "\" stroke-width=\"" << num(layer.stroke_width)
            << "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    out << "/>\n";
}

// Qt's own conversion from premultiplied alpha rounds one way on its SSE4.1 and AVX2 paths (with
// an approximate reciprocal) and another on plain SSE2, so the edges of the icons came out a step
// apart from one processor to the next. Integer arithmetic rounds the same everywhere.
QRgb unpremultiplied(QRgb p) {
    const int alpha = qAlpha(p);
    // Avoids the division by zero below; a fully transparent pixel has no colour to recover.
    if (alpha == 0) return 0;
    // Adding alpha / 2 rounds to the nearest step: value 64 at alpha 128 gives (16320 + 64) / 128
    // = 128. A premultiplied channel is at most alpha, so the result stays within 255.
    const auto channel = [alpha](int value) { return (value * 255 + alpha / 2) / alpha; };
    return qRgba(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)), alpha);
}

// The PNG records the density; Qt's default follows the screen when there is one.
constexpr int dots_per_metre = 3937;  // 100 dpi

// The input must have 32-bit premultiplied pixels, since its rows are read directly as QRgb.
QImage straight_alpha(const QImage& premultiplied) {
    QImage image(premultiplied.size(), QImage::Format_ARGB32);
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::transform(from, from + image.width(), to, unpremultiplied);
    }
    return image;
}

}  // namespace

QImage render_icon(const std::vector<IconLayer>& layers, int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / icon_units, pixels / icon_units);
    for (const IconLayer& layer : layers) {
        painter.setPen(pen_for(layer));
        painter.setBrush(brush_for(layer.fill));
        painter.drawPath(layer.path);
    }
    // Painting must be finished before the pixels are read.
    painter.end();
    return straight_alpha(image);
}

QString icon_svg(const std::vector<IconLayer>& layers) {
    QString text;
    QTextStream out(&text);
    const QString size = num(icon_units);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << size
        << "\" height=\"" << size << "\" viewBox=\"0 0 " << size << ' ' << size << "\">\n"
        << "<defs>\n";
    // The condition and the index must agree with write_path(), which refers to a gradient for two
    // or more stops, under the same layer number.
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].fill.stops.size() > 1)
            write_gradient(out, layers[i].fill, static_cast<int>(i));
    out << "</defs>\n";
    for (std::size_t i = 0; i < layers.size(); ++i) write_path(out, layers[i], static_cast<int>(i));
    out << "</svg>\n";
    out.flush();
    return text;
}

}  // namespace zindrav::tools
