#include "platform/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "platform/cp932.h"
#include "platform/exception.h"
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

}  // namespace

void TCanvas::FillRect(const TRect& rect) {
    Painter painter(m_surface.Image());
    painter.fillRect(QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1)),
                     ToQColor(Brush.Color));
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    Painter painter(m_surface.Image());
    const QPen pen = ToQPen(Pen);
    // The outline lies inside the rectangle: its path runs half a pen width in from the edges.
    const qreal inset = pen.widthF() / 2;
    painter.setPen(pen);
    painter.setBrush(ToQColor(Brush.Color));
    painter.drawEllipse(QRectF(left + inset, top + inset, right - left - 2 * inset,
                               bottom - top - 2 * inset));
}

void TCanvas::MoveTo(int x, int y) {
    m_penX = x;
    m_penY = y;
}

void TCanvas::LineTo(int x, int y) {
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
    const QString shown = QString::fromStdString(FromAnsi(text));
    QFont font(QString::fromStdString(FamilyForFace(Font.Name)));
    const int height = FontPixelHeight();
    font.setPixelSize(height < 1 ? 1 : height);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setKerning(false);

    QImage& image = m_surface.Image();
    const QFontMetrics metrics(font, &image);
    Painter painter(image);
    painter.setFont(font);
    // Cells are one em high with the baseline at the face's ascent, as in the design face,
    // whose ascent and descent add up to the em. The stand-in reserves extra room below the
    // em for Latin descenders; keeping cells to the em keeps them where the stamp expects.
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(shown), font.pixelSize()),
                     ToQColor(Brush.Color));
    painter.setPen(ToQColor(Font.Color));
    painter.drawText(QPoint(x, y + metrics.ascent()), shown);
}

}  // namespace marupo
