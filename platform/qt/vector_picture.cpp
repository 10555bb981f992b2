#include "platform/vector_picture.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "platform/cp932.h"
#include "platform/exception.h"
#include "platform/file_replace.h"
#include "platform/font.h"
#include "platform/qt/mono_font.h"
#include "platform/qt/qt_surface.h"

namespace marupo {
namespace {

// Where the bitmap's pixels for a pen's path point lie: the pixels of a pen of even width
// centre on the point's corner, those of an odd width on the point's pixel.
double PenCentre(int coordinate, int penWidth) { return coordinate + (penWidth % 2) * 0.5; }

}  // namespace

// The SVG generator or PDF writer with its painter, drawing into memory until saved.
struct TVectorPicture::Writer : ShapeSink {
    Writer(int width, int height, const VectorOptions& options)
        : transparentWhite(options.transparentWhite), picture(0, 0, width, height) {
        buffer.open(QIODevice::WriteOnly);
        if (options.format == VectorFormat::Svg) {
            auto svg = std::make_unique<QSvgGenerator>();
            svg->setOutputDevice(&buffer);
            svg->setSize(QSize(width, height));
            svg->setViewBox(QRect(0, 0, width, height));
            svg->setResolution(options.dotsPerInch);
            svg->setTitle(QStringLiteral("マルポ"));
            device = std::move(svg);
        } else {
            auto pdf = std::make_unique<QPdfWriter>(&buffer);
            pdf->setCreator(QStringLiteral("marupo-render"));
            pdf->setTitle(QStringLiteral("マルポ"));
            pdf->setResolution(options.dotsPerInch);
            const double pointsPerPixel = 72.0 / options.dotsPerInch;
            pdf->setPageSize(QPageSize(QSizeF(width * pointsPerPixel, height * pointsPerPixel),
                                       QPageSize::Point, QString(), QPageSize::ExactMatch));
            pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
            device = std::move(pdf);
        }
        if (!painter.begin(device.get())) throw Exception("Canvas に対する描画ができません");
    }

    // A transparent picture has no white paper: its white fills are left out. Its ink, the
    // pens and the glyphs, is always drawn, whatever its colour.
    bool Drawn(const TColor& brush) const { return !(transparentWhite && brush == clWhite); }

    void FillRect(const TRect& rect, const TColor& brush) override {
        if (!Drawn(brush) || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
        const QRectF shown =
            QRectF(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top) & picture;
        if (!shown.isEmpty()) painter.fillRect(shown, ToQColor(brush));
    }

    // The outline on the path through the outermost pixels of the box, as a bitmap's
    // ellipse has it, filled inside.
    void Ellipse(const TRect& box, const TPen& pen, const TColor& brush) override {
        painter.setPen(StrokeOf(pen));
        painter.setBrush(Drawn(brush) ? QBrush(ToQColor(brush)) : QBrush(Qt::NoBrush));
        const double left = PenCentre(box.Left, pen.Width);
        const double top = PenCentre(box.Top, pen.Width);
        painter.drawEllipse(QRectF(left, top, PenCentre(box.Right - 1, pen.Width) - left,
                                   PenCentre(box.Bottom - 1, pen.Width) - top));
    }

    void Line(int fromX, int fromY, int toX, int toY, const TPen& pen) override {
        painter.setPen(StrokeOf(pen));
        painter.drawLine(QPointF(PenCentre(fromX, pen.Width), PenCentre(fromY, pen.Width)),
                         QPointF(PenCentre(toX, pen.Width), PenCentre(toY, pen.Width)));
    }

    // The cells and the pen's positions of the bitmap's text, each glyph's outline where the
    // bitmap has its pixels. Only what the picture shows is kept: a glyph wholly outside it
    // is left out and one across its edge is cut there, so that the file grows with what
    // can be seen, not with the text.
    void Text(int x, int y, const AnsiString& text, const TFont& font, int pixelHeight,
              const TColor& brush) override {
        const MonoFont& face = MonoFont::For(FamilyForFace(font.Name), pixelHeight);
        const MonoText line = face.LayOut(FromAnsi(text));
        FillRect({x, y, x + line.width, y + face.Ascent() + face.Descent()}, brush);

        QPainterPath glyphs;
        glyphs.setFillRule(Qt::WindingFill);
        int pen = x;
        QPainterPath frame;
        frame.addRect(picture);
        for (const char32_t c : line.characters) {
            const QPainterPath outline = face.Outline(c).translated(pen, y + face.Ascent());
            pen += face.Glyph(c).advance;
            const QRectF box = outline.boundingRect();
            if (!box.intersects(picture)) continue;
            glyphs.addPath(picture.contains(box) ? outline : outline.intersected(frame));
        }
        painter.fillPath(glyphs, ToQColor(font.Color));
    }

    // A pen's stroke: its width, centred on the path, with the round ends and joins of the
    // system's solid pen.
    QPen StrokeOf(const TPen& pen) const {
        QPen stroke(ToQColor(pen.Color), std::max(pen.Width, 1));
        stroke.setCapStyle(Qt::RoundCap);
        stroke.setJoinStyle(Qt::RoundJoin);
        return stroke;
    }

    bool transparentWhite;
    QRectF picture;
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<QPaintDevice> device;
    QPainter painter;
};

bool VectorPicturesAvailable() { return true; }

TVectorPicture::TVectorPicture(int width, int height, int pixelsPerInch,
                               const VectorOptions& options)
    : m_writer(std::make_unique<Writer>(width, height, options)),
      m_surface(std::make_unique<Surface>(*m_writer)),
      m_canvas(new TCanvas(*m_surface, pixelsPerInch)) {}

TVectorPicture::~TVectorPicture() = default;

TCanvas& TVectorPicture::Canvas() { return *m_canvas; }

void TVectorPicture::SaveToFile(const std::string& path) {
    if (m_writer->painter.isActive() && !m_writer->painter.end())
        throw Exception("cannot write " + path + ": the picture could not be finished");
    const QByteArray& bytes = m_writer->bytes;
    if (const std::error_code error =
            ReplaceFileContents(path, std::string_view(bytes.constData(), bytes.size()))) {
        throw EWriteError(path, error);
    }
}

}  // namespace marupo
