#include "platform/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <map>
#include <tuple>

#include "platform/cp932.h"
#include "platform/exception.h"
#include "platform/gdi_raster.h"
#include "platform/qt_image.h"

namespace marupo {
namespace {

QColor ToQColor(const TColor& color) { return QColor(color.red, color.green, color.blue); }

// A painter without smoothing, so edges stay in the exact colours drawn.
class Painter : public QPainter {
  public:
    explicit Painter(QImage& image) : QPainter(&image) {
        if (!isActive()) throw Exception("Canvas に対する描画ができません");
        setRenderHint(QPainter::Antialiasing, false);
        setRenderHint(QPainter::TextAntialiasing, false);
    }
};

QPen ToQPen(const TPen& pen) {
    QPen qpen(ToQColor(pen.Color));
    qpen.setWidth(pen.Width < 1 ? 1 : pen.Width);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    return qpen;
}

// Fonts by family and pixel height. A QFont that lives on keeps its resolved face, where a
// new one would look it up again in the font database at every text.
const QFont& CachedFont(const std::string& family, int pixelHeight) {
    thread_local std::map<std::pair<std::string, int>, QFont> fonts;
    const auto key = std::pair(family, pixelHeight);
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        QFont font(QString::fromStdString(family));
        font.setPixelSize(pixelHeight);
        font.setStyleStrategy(QFont::NoAntialias);
        font.setKerning(false);
        it = fonts.emplace(key, font).first;
    }
    return it->second;
}

// An ellipse as a picture of its own, transparent outside, for a size, pen and brush.
// Rasterising an outlined ellipse costs far more than copying one, and a stamp draws the
// same one every time, so the last one drawn is kept.
const QImage& EllipseImage(int width, int height, const TPen& pen, const TColor& brush) {
    using Key = std::tuple<int, int, int, std::uint32_t, std::uint32_t>;
    const auto packed = [](const TColor& c) {
        return std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    };
    thread_local Key cachedKey{-1, -1, -1, 0, 0};
    thread_local QImage cached;
    const Key key{width, height, pen.Width, packed(pen.Color), packed(brush)};
    if (key != cachedKey) {
        cached = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        cached.fill(Qt::transparent);
        QPainter painter(&cached);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QPen qpen = ToQPen(pen);
        // The outline lies inside the rectangle: its path runs half a pen width in.
        const qreal inset = qpen.widthF() / 2;
        painter.setPen(qpen);
        painter.setBrush(ToQColor(brush));
        painter.drawEllipse(QRectF(inset, inset, width - 2 * inset, height - 2 * inset));
        cachedKey = key;
    }
    return cached;
}

QRgb ToQRgb(const TColor& color) { return qRgb(color.red, color.green, color.blue); }

// Sets the mask's pixels, moved by offset on both axes and clipped to the image.
void PaintMask(QImage& image, const PixelMask& mask, const TColor& color,
               const PixelMask* except = nullptr, int offset = 0) {
    const QRgb rgb = ToQRgb(color);
    const int x0 = std::max(mask.left, -offset);
    const int y0 = std::max(mask.top, -offset);
    const int x1 = std::min(mask.left + mask.width, image.width() - offset);
    const int y1 = std::min(mask.top + mask.height, image.height() - offset);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (mask.At(x, y) && !(except && except->At(x, y)))
                image.setPixel(x + offset, y + offset, rgb);
        }
    }
}

// The ring of a 2-pixel pen with GDI's own pixels, as a picture of its own (transparent
// outside) placed one pixel up and left of the box. The last one drawn is kept: a stamp
// draws the same ring every time, and copying it costs far less than drawing it.
const QImage& GdiEllipseImage(int width, int height, const TColor& pen, const TColor& brush) {
    using Key = std::tuple<int, int, QRgb, QRgb>;
    thread_local Key cachedKey{-1, -1, 0, 0};
    thread_local QImage cached;
    const Key key{width, height, ToQRgb(pen), ToQRgb(brush)};
    if (key != cachedKey) {
        const EllipsePixels ring = GdiEllipse(0, 0, width, height);
        cached = QImage(width + 1, height + 1, QImage::Format_ARGB32_Premultiplied);
        cached.fill(Qt::transparent);
        PaintMask(cached, ring.interior, brush, &ring.outline, 1);
        PaintMask(cached, ring.outline, pen, nullptr, 1);
        cachedKey = key;
    }
    return cached;
}

}  // namespace

void TCanvas::FillRect(const TRect& rect) {
    Painter painter(m_surface.Image());
    painter.fillRect(QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1)),
                     ToQColor(Brush.Color));
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    if (Pen.Width == 2) {
        Painter painter(m_surface.Image());
        painter.drawImage(left - 1, top - 1,
                          GdiEllipseImage(right - left, bottom - top, Pen.Color, Brush.Color));
        return;
    }
    Painter painter(m_surface.Image());
    painter.drawImage(left, top, EllipseImage(right - left, bottom - top, Pen, Brush.Color));
}

void TCanvas::MoveTo(int x, int y) {
    m_penX = x;
    m_penY = y;
}

void TCanvas::LineTo(int x, int y) {
    if (Pen.Width == 2 && (x == m_penX || y == m_penY)) {
        PaintMask(m_surface.Image(), GdiStraightLine(m_penX, m_penY, x, y), Pen.Color);
        m_penX = x;
        m_penY = y;
        return;
    }
    Painter painter(m_surface.Image());
    painter.setPen(ToQPen(Pen));
    // Flat caps end the stroke exactly at the end point, so the end pixel is left out.
    painter.drawLine(QPointF(m_penX, m_penY), QPointF(x, y));
    m_penX = x;
    m_penY = y;
}

int TCanvas::FontPixelHeight() const { return PointsToPixels(Font.Size, m_pixelsPerInch); }

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    if (text.IsEmpty()) return;
    const int height = FontPixelHeight();
    const QFont& font = CachedFont(FamilyForFace(Font.Name), height < 1 ? 1 : height);

    // One layout shapes the text once, for both its width and its glyphs.
    QImage& image = m_surface.Image();
    QTextLayout layout(QString::fromStdString(FromAnsi(text)), font, &image);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const int width = qCeil(line.naturalTextWidth());

    Painter painter(image);
    // Cells are one em high with the baseline at the face's ascent, as in the design face,
    // whose ascent and descent add up to the em. The stand-in reserves extra room below the
    // em for Latin descenders; keeping cells to the em keeps them where the stamp expects.
    painter.fillRect(QRect(x, y, width, font.pixelSize()), ToQColor(Brush.Color));
    painter.setPen(ToQColor(Font.Color));
    line.setPosition(QPointF(0, 0));
    const int ascent = QFontMetrics(font, &image).ascent();
    line.draw(&painter, QPointF(x, y + ascent - line.ascent()));
}

}  // namespace marupo
