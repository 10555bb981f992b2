#pragma once

#include <QColor>
#include <QImage>

#include "platform/bitmap.h"

namespace marupo {

// Where a vector picture's canvas sends its operations (vector_picture.h), each with the
// tools' settings that it uses.
class ShapeSink {
  public:
    virtual ~ShapeSink() = default;
    virtual void FillRect(const TRect& rect, const TColor& brush) = 0;
    virtual void Ellipse(const TRect& box, const TPen& pen, const TColor& brush) = 0;
    virtual void Line(int fromX, int fromY, int toX, int toY, const TPen& pen) = 0;
    virtual void Text(int x, int y, const AnsiString& text, const TFont& font, int pixelHeight,
                      const TColor& brush) = 0;
};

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
