/*
 * Writes the bitmap as PNG through QSaveFile, which replaces the target only on commit. A failed
 * open, encode or commit throws an Exception giving the path and Qt's reason.
 */
#include "platform/png_file.h"

#include <QSaveFile>

#include "platform/exception.h"
#include "platform/qt_image.h"

namespace marupo {

void SavePngFile(const TBitmap& bitmap, const std::string& path) {
    QSaveFile file(QString::fromStdString(path));
    const auto fail = [&](const QString& why) {
        throw Exception("cannot write " + path + ": " + why.toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    if (!ImageOf(bitmap).save(&file, "PNG")) fail(file.errorString());
    if (!file.commit()) fail(file.errorString());
}

}  // namespace marupo
