#include "platform/png_file.h"

#include <QBuffer>

#include "platform/exception.h"
#include "platform/file_replace.h"
#include "platform/qt/qt_surface.h"

namespace marupo {

void SavePngFile(const TBitmap& bitmap, const std::string& path) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!ImageOf(bitmap).save(&buffer, "PNG"))
        throw Exception("cannot write " + path + ": the picture could not be encoded as PNG");
    if (const std::error_code error =
            ReplaceFileContents(path, std::string_view(png.constData(), png.size()))) {
        throw Exception("cannot write " + path + ": " + error.message());
    }
}

}  // namespace marupo
