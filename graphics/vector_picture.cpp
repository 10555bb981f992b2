// The vector picture's shapes, the same on every system: the backend makes the surface that
// the canvas draws on and gives the glyphs' outlines (glyph_outline.h).
#include "graphics/vector_picture.h"

#include <algorithm>

#include "graphics/glyph_outline.h"
#include "graphics/vector_recorder.h"
#include "system/exception.h"
#include "system/file_replace.h"

namespace marupo {
namespace {

// Where the bitmap's pixels for a pen's path point lie: the pixels of a pen of even width
// centre on the point's corner, those of an odd width on the point's pixel.
double PenCentre(int coordinate, int penWidth) { return coordinate + (penWidth % 2) * 0.5; }

VectorShape Stroke(VectorShape::Kind kind, const TPen& pen) {
    VectorShape shape;
    shape.kind = kind;
    shape.stroked = true;
    shape.stroke = pen.Color;
    shape.strokeWidth = std::max(pen.Width, 1);
    return shape;
}

}  // namespace

TVectorPicture::TVectorPicture(int width, int height, int pixelsPerInch,
                               const VectorOptions& options)
    : m_writer(std::make_unique<Writer>(width, height, options)),
      m_surface(NewShapeSurface(*m_writer)),
      m_canvas(new TCanvas(*m_surface, pixelsPerInch)) {}

TVectorPicture::~TVectorPicture() = default;

TVectorPicture::Writer::Writer(int width, int height, const VectorOptions& vectorOptions)
    : options(vectorOptions) {
    drawing.width = width;
    drawing.height = height;
    drawing.dotsPerInch = options.dotsPerInch;
    drawing.title = "マルポ";
}

void TVectorPicture::Writer::FillRect(const TRect& rect, const TColor& brush) {
    const int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, drawing.width),
              bottom = std::min(rect.Bottom, drawing.height);
    if (!Drawn(brush) || right <= left || bottom <= top) return;
    VectorShape shape;
    shape.kind = VectorShape::Kind::Rect;
    shape.x1 = left;
    shape.y1 = top;
    shape.x2 = right - left;
    shape.y2 = bottom - top;
    shape.filled = true;
    shape.fill = brush;
    drawing.shapes.push_back(std::move(shape));
}

// The outline on the path through the outermost pixels of the box, as a bitmap's ellipse
// has it, filled inside.
void TVectorPicture::Writer::Ellipse(const TRect& box, const TPen& pen, const TColor& brush) {
    const double left = PenCentre(box.Left, pen.Width), right = PenCentre(box.Right - 1, pen.Width);
    const double top = PenCentre(box.Top, pen.Width), bottom = PenCentre(box.Bottom - 1, pen.Width);
    VectorShape shape = Stroke(VectorShape::Kind::Ellipse, pen);
    shape.x1 = (left + right) / 2;
    shape.y1 = (top + bottom) / 2;
    shape.x2 = (right - left) / 2;
    shape.y2 = (bottom - top) / 2;
    shape.filled = Drawn(brush);
    shape.fill = brush;
    drawing.shapes.push_back(std::move(shape));
}

void TVectorPicture::Writer::Line(int fromX, int fromY, int toX, int toY, const TPen& pen) {
    VectorShape shape = Stroke(VectorShape::Kind::Line, pen);
    shape.x1 = PenCentre(fromX, pen.Width);
    shape.y1 = PenCentre(fromY, pen.Width);
    shape.x2 = PenCentre(toX, pen.Width);
    shape.y2 = PenCentre(toY, pen.Width);
    drawing.shapes.push_back(std::move(shape));
}

// The cells and the pen's positions of the bitmap's text, each glyph's outline where the
// bitmap has its pixels. A glyph wholly outside the picture is left out, so that the file
// grows with what can be seen, not with the text; the page's edge cuts the rest.
void TVectorPicture::Writer::Text(int x, int y, const AnsiString& text, const TFont& font,
                                  int pixelHeight, const TColor& brush) {
    const TextOutline line = OutlineText(font.Name, pixelHeight, text);
    FillRect({x, y, x + line.width, y + line.height}, brush);
    VectorShape shape;
    shape.kind = VectorShape::Kind::Outline;
    shape.filled = true;
    shape.fill = font.Color;
    for (const VectorPath& glyph : line.glyphs) {
        VectorPoint low, high;
        if (!glyph.Bounds(low, high)) continue;
        if (high.x + x <= 0 || high.y + y <= 0 || low.x + x >= drawing.width ||
            low.y + y >= drawing.height)
            continue;
        shape.outline.Append(glyph, x, y);
    }
    if (!shape.outline.Empty()) drawing.shapes.push_back(std::move(shape));
}

TCanvas& TVectorPicture::Canvas() { return *m_canvas; }

const VectorDrawing& TVectorPicture::Drawing() const { return m_writer->drawing; }

void TVectorPicture::SaveToFile(const std::string& path, AtLink atLink, PendingSyncs* pending) {
    const VectorDrawing& drawing = m_writer->drawing;
    const std::string bytes =
        m_writer->options.format == VectorFormat::Svg ? SvgOf(drawing) : PdfOf(drawing);
    if (const std::error_code error = ReplaceFileContents(path, bytes, atLink, pending))
        throw EWriteError(path, error);
}

}  // namespace marupo
