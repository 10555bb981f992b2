#pragma once

#include <QColor>
#include <QImage>

#include "platform/bitmap.h"
#include "platform/shape_sink.h"

namespace marupo {

// What a canvas draws on: the pixels behind a bitmap, for showing it in a window or copying
// it elsewhere, or a vector picture's shapes. Only the Qt side of the program includes
// this header.
class Surface {
  public:
    explicit Surface(QImage image) : m_image(std::move(image)) {}
    explicit Surface(ShapeSink& shapes) : m_shapes(&shapes) {}
    QImage& Image() { return m_image; }
    ShapeSink* Shapes() const { return m_shapes; }

  private:
    QImage m_image;
    ShapeSink* m_shapes = nullptr;
};

inline QColor ToQColor(const TColor& color) { return QColor(color.red, color.green, color.blue); }

inline const QImage& ImageOf(const TBitmap& bitmap) { return bitmap.GetSurface().Image(); }

}  // namespace marupo
