/*
 * Saves a bitmap as PNG. It copies the bitmap's image, can make white paper transparent and
 * repaint every other pixel in one ink colour, stores the resolution, and encodes into memory.
 * Only then does it replace the file, so a failed encoding leaves the file as it was.
 */
#include "platform/png_file.h"

#include <QBuffer>

#include "platform/exception.h"
#include "platform/file_replace.h"
#include "platform/qt/qt_surface.h"

namespace marupo {

void SavePngFile(const TBitmap& bitmap, const std::string& path, const PngOptions& options,
                 AtLink atLink) {
    QImage image = ImageOf(bitmap);
    const bool recoloured = options.inkShownAs.has_value();
    const QRgb ink = recoloured ? ToQColor(*options.inkShownAs).rgb() : 0;
    if (options.transparentWhite || recoloured) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Paper is pure white in RGB, whatever the alpha byte holds.
                const bool paper = (line[x] & 0xFFFFFF) == 0xFFFFFF;
                // White stays as it is unless transparency was asked for; every other pixel gets
                // full alpha, in the ink colour where one is set.
                line[x] = paper && options.transparentWhite ? qRgba(255, 255, 255, 0)
                          : paper                           ? line[x]
                                                            : ((recoloured ? ink : line[x]) | 0xFF000000u);
            }
        }
    }
    if (options.dotsPerInch > 0) {
        // PNG stores pixels per metre: 96 dpi divided by 0.0254 is about 3779.5, which rounds to
        // 3780.
        const int perMetre = qRound(options.dotsPerInch / 0.0254);
        image.setDotsPerMeterX(perMetre);
        image.setDotsPerMeterY(perMetre);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw Exception("cannot write " + path + ": the picture could not be encoded as PNG");
    // A failed write becomes EWriteError naming the path.
    if (const std::error_code error =
            ReplaceFileContents(path, std::string_view(png.constData(), png.size()), atLink)) {
        throw EWriteError(path, error);
    }
}

}  // namespace marupo
