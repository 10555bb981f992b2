#include "platform/canvas.h"

#include <QPainter>
#include <algorithm>
#include <tuple>

#include "platform/cp932.h"
#include "platform/exception.h"
#include "platform/gdi_raster.h"
#include "platform/qt/mono_font.h"
#include "platform/qt/qt_surface.h"

namespace marupo {
namespace {

// A painter without smoothing, so edges stay in the exact colours drawn.
class Painter : public QPainter {
  public:
    explicit Painter(QImage& image) : QPainter(&image) {
        if (!isActive()) throw Exception("Canvas に対する描画ができません");
        setRenderHint(QPainter::Antialiasing, false);
    }
};

QPen ToQPen(const TPen& pen) {
    QPen qpen(ToQColor(pen.Color));
    qpen.setWidth(pen.Width < 1 ? 1 : pen.Width);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    return qpen;
}

QRgb ToQRgb(const TColor& color) { return qRgb(color.red, color.green, color.blue); }

// Sets the mask's pixels that lie in the image.
void PaintMask(QImage& image, const PixelMask& mask, const TColor& color,
               const PixelMask* except = nullptr) {
    const QRgb rgb = ToQRgb(color);
    const int x1 = std::min(mask.left + mask.width, image.width());
    const int y1 = std::min(mask.top + mask.height, image.height());
    for (int y = std::max(mask.top, 0); y < y1; ++y) {
        for (int x = std::max(mask.left, 0); x < x1; ++x) {
            if (mask.At(x, y) && !(except && except->At(x, y))) image.setPixel(x, y, rgb);
        }
    }
}

QImage TransparentImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// An ellipse as a picture of its own, transparent outside, and how far it reaches beyond
// the left and top of its box.
struct EllipsePicture {
    QImage image;
    int margin = 0;
};

// A wide pen has the system's own pixels, which reach up to a pen width beyond the box.
EllipsePicture GdiEllipsePicture(int width, int height, const TPen& pen, const TColor& brush) {
    const int m = pen.Width;
    const EllipsePixels ring = GdiEllipse(m, m, width + m, height + m, pen.Width);
    EllipsePicture picture{TransparentImage(width + 2 * m, height + 2 * m), m};
    PaintMask(picture.image, ring.interior, brush, &ring.outline);
    PaintMask(picture.image, ring.outline, pen.Color);
    return picture;
}

// Any other pen: the outline lies inside the rectangle, its path half a pen width in.
EllipsePicture PainterEllipsePicture(int width, int height, const TPen& pen, const TColor& brush) {
    EllipsePicture picture{TransparentImage(width, height), 0};
    QPainter painter(&picture.image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPen qpen = ToQPen(pen);
    const qreal inset = qpen.widthF() / 2;
    painter.setPen(qpen);
    painter.setBrush(ToQColor(brush));
    painter.drawEllipse(QRectF(inset, inset, width - 2 * inset, height - 2 * inset));
    return picture;
}

// The ellipse for a size, pen and brush. Rasterising an outlined ellipse costs far more
// than copying one, and a stamp draws the same one every time, so the last one is kept.
const EllipsePicture& CachedEllipse(int width, int height, const TPen& pen, const TColor& brush) {
    using Key = std::tuple<int, int, int, QRgb, QRgb>;
    thread_local Key cachedKey{-1, -1, -1, 0, 0};
    thread_local EllipsePicture cached;
    const Key key{width, height, pen.Width, ToQRgb(pen.Color), ToQRgb(brush)};
    if (key != cachedKey) {
        cached = pen.Width >= 2 ? GdiEllipsePicture(width, height, pen, brush)
                                : PainterEllipsePicture(width, height, pen, brush);
        cachedKey = key;
    }
    return cached;
}

}  // namespace

void TCanvas::FillRect(const TRect& rect) {
    if (ShapeSink* shapes = m_surface.Shapes()) return shapes->FillRect(rect, Brush.Color);
    Painter painter(m_surface.Image());
    painter.fillRect(QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1)),
                     ToQColor(Brush.Color));
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    if (ShapeSink* shapes = m_surface.Shapes())
        return shapes->Ellipse({left, top, right, bottom}, Pen, Brush.Color);
    const EllipsePicture& picture = CachedEllipse(right - left, bottom - top, Pen, Brush.Color);
    Painter painter(m_surface.Image());
    painter.drawImage(left - picture.margin, top - picture.margin, picture.image);
}

void TCanvas::LineTo(int x, int y) {
    if (ShapeSink* shapes = m_surface.Shapes()) {
        shapes->Line(m_penX, m_penY, x, y, Pen);
    } else if (Pen.Width >= 2 && (x == m_penX || y == m_penY)) {
        PaintMask(m_surface.Image(), GdiStraightLine(m_penX, m_penY, x, y, Pen.Width), Pen.Color);
    } else {
        Painter painter(m_surface.Image());
        painter.setPen(ToQPen(Pen));
        // Flat caps end the stroke exactly at the end point, so the end pixel is left out.
        painter.drawLine(QPointF(m_penX, m_penY), QPointF(x, y));
    }
    m_penX = x;
    m_penY = y;
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    if (text.IsEmpty()) return;
    const int height = std::max(FontPixelHeight(), 1);
    if (ShapeSink* shapes = m_surface.Shapes()) return shapes->Text(x, y, text, Font, height, Brush.Color);
    const MonoFont& font = MonoFont::For(FamilyForFace(Font.Name), height);
    const MonoText line = font.LayOut(FromAnsi(text));

    // The cells first, the face's ascent and descent high, then the glyphs on the baseline,
    // each at a whole-pixel advance from the one before.
    QImage& image = m_surface.Image();
    const QRect cells = QRect(x, y, line.width, font.Ascent() + font.Descent()) & image.rect();
    const QRgb brush = ToQRgb(Brush.Color);
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(row));
        std::fill(pixels + cells.left(), pixels + cells.right() + 1, brush);
    }
    const QRgb ink = ToQRgb(Font.Color);
    const int baseline = y + font.Ascent();
    int pen = x;
    for (const char32_t c : line.characters) {
        const MonoGlyph& glyph = font.Glyph(c);
        for (int gy = 0; gy < glyph.height; ++gy) {
            const int row = baseline - glyph.top + gy;
            if (row < 0 || row >= image.height()) continue;
            auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int gx = 0; gx < glyph.width; ++gx) {
                const int column = pen + glyph.left + gx;
                if (column >= 0 && column < image.width() && glyph.At(gx, gy)) pixels[column] = ink;
            }
        }
        pen += glyph.advance;
    }
}

}  // namespace marupo
