/*
 * A bitmap over a Qt image: the constructor makes a white RGB32 image, moves it into a Surface and
 * builds the canvas on that surface, so drawing through Canvas() changes the very pixels that
 * Pixel, Width and Height read.
 */
#include "platform/bitmap.h"

#include "platform/exception.h"
#include "platform/qt/qt_surface.h"

namespace marupo {

TBitmap::TBitmap(int width, int height, int pixelsPerInch) {
    QImage image(width, height, QImage::Format_RGB32);
    // A null image means Qt could not make the pixels, as for a zero or too large size.
    if (image.isNull()) throw EOutOfResources();
    image.fill(Qt::white);
    m_surface = std::make_unique<Surface>(std::move(image));
    // The canvas keeps a reference to the surface, so the surface is made first.
    m_canvas.reset(new TCanvas(*m_surface, pixelsPerInch));
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return m_surface->Image().width(); }
int TBitmap::Height() const { return m_surface->Image().height(); }
int TBitmap::PixelsPerInch() const { return m_canvas->m_pixelsPerInch; }

TColor TBitmap::Pixel(int x, int y) const {
    const QRgb rgb = m_surface->Image().pixel(x, y);
    return {static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
            static_cast<std::uint8_t>(qBlue(rgb))};
}

TCanvas& TBitmap::Canvas() { return *m_canvas; }

Surface& TBitmap::GetSurface() const { return *m_surface; }

}  // namespace marupo
