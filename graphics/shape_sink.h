#pragma once

#include "graphics/canvas.h"

namespace marupo {

// Where a vector picture's canvas sends its operations (vector_picture.h), each with the
// tools' settings that it uses, in place of drawing pixels.
class ShapeSink {
  public:
    virtual ~ShapeSink() = default;
    virtual void FillRect(const TRect& rect, const TColor& brush) = 0;
    virtual void Ellipse(const TRect& box, const TPen& pen, const TColor& brush) = 0;
    virtual void Line(int fromX, int fromY, int toX, int toY, const TPen& pen) = 0;
    virtual void Text(int x, int y, const AnsiString& text, const TFont& font, int pixelHeight,
                      const TColor& brush) = 0;
};

}  // namespace marupo
