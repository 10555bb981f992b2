#pragma once

#include <QImage>

#include "platform/bitmap.h"

namespace marupo {

// The pixels behind a bitmap, for showing it in a window or copying it elsewhere. Only
// the Qt side of the program includes this header.
class Surface {
  public:
    explicit Surface(QImage image) : m_image(std::move(image)) {}
    QImage& Image() { return m_image; }

  private:
    QImage m_image;
};

inline const QImage& ImageOf(const TBitmap& bitmap) { return bitmap.GetSurface().Image(); }

}  // namespace marupo
