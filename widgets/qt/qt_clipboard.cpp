#include "widgets/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "system/exception.h"
#include "widgets/qt/qt_surface.h"

namespace marupo {

void QtClipboard::Assign(const TBitmap& picture) {
    QImage copy = ImageOf(picture).copy();  // the clipboard never shares the window's picture
    if (copy.isNull()) throw EOutOfResources();
    auto* data = new QMimeData;
    data->setImageData(copy);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data, QClipboard::Clipboard);
    // On X11 another program may keep the selection; platforms without ownership keep the
    // data in the process, where it is then ours.
    if (!clipboard->ownsClipboard() && clipboard->mimeData(QClipboard::Clipboard) != data) {
        throw Exception("クリップボードを開くことができません");
    }
}

std::unique_ptr<TClipboard> NewSystemClipboard() { return std::make_unique<QtClipboard>(); }

}  // namespace marupo
