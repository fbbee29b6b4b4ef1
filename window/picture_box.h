#pragma once

#include <optional>
#include <span>

#include <QImage>
#include <QWidget>

#include "common/bytes.h"
#include "pictures/picture_renditions.h"

namespace zindrav {

// Shows a picture at natural size from its top-left corner, clipped to the box, over the box's
// background. Keeps its own copy of the bytes it was given, decodable or not, and decodes them
// when first painted or asked for: a picture replaced before it is shown, as the design's are by
// the first row, is never decoded. On a scaled screen a built-in picture is drawn from its
// rendition for that scale, on whole device pixels; only that rendition is decoded.
class PictureBox : public QWidget {
  public:
    explicit PictureBox(QWidget* parent, std::span<const RenditionSet> renditions = {});

    void set_picture(ByteView bytes);
    Bytes picture() const { return m_bytes; }
    std::size_t picture_size() const { return m_bytes.size(); }
    const QImage& image() const;
    // The device pixels drawn at a ratio of device to logical pixels: the picture's rendition
    // for it, or nothing where the picture itself is drawn (at 1, or for a picture that is not
    // built in).
    const QImage& drawn_at(double ratio) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::span<const RenditionSet> m_renditions;
    Bytes m_bytes;
    std::optional<std::size_t> m_set;
    mutable QImage m_image;
    mutable bool m_decoded = true;
    mutable QImage m_drawn;
    mutable double m_drawn_ratio = 0;
};

}  // namespace zindrav
