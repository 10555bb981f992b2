#pragma once

// The shapes of a vector picture's canvas, kept until the picture is saved. Included by the
// neutral part of the vector picture and by each backend's, which makes its surface.
#include "graphics/shape_sink.h"
#include "graphics/vector_picture.h"
#include "graphics/vector_writer.h"

namespace marupo {

struct TVectorPicture::Writer : ShapeSink {
    Writer(int width, int height, const VectorOptions& options);

    void FillRect(const TRect& rect, const TColor& brush) override;
    void Ellipse(const TRect& box, const TPen& pen, const TColor& brush) override;
    void Line(int fromX, int fromY, int toX, int toY, const TPen& pen) override;
    void Text(int x, int y, const AnsiString& text, const TFont& font, int pixelHeight,
              const TColor& brush) override;

    // A transparent picture has no white paper: its white fills are left out. Its ink, the
    // pens and the glyphs, is always drawn, whatever its colour.
    bool Drawn(const TColor& brush) const {
        return !(options.transparentWhite && brush == clWhite);
    }

    VectorOptions options;
    VectorDrawing drawing;
};

}  // namespace marupo
