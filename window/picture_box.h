#pragma once

#include <QImage>
#include <QWidget>

#include "common/bytes.h"

namespace zindrav {

// Shows a picture at natural size from its top-left corner, clipped to the box, over the box's
// background. Keeps its own copy of the bytes it was given, decodable or not, and decodes them
// when first painted or asked for: a picture replaced before it is shown, as the design's are by
// the first row, is never decoded.
class PictureBox : public QWidget {
  public:
    explicit PictureBox(QWidget* parent);

    void set_picture(ByteView bytes);
    Bytes picture() const { return m_bytes; }
    std::size_t picture_size() const { return m_bytes.size(); }
    const QImage& image() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Bytes m_bytes;
    mutable QImage m_image;
    mutable bool m_decoded = true;
};

}  // namespace zindrav
