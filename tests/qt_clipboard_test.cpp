/*
 * Checks that QtClipboard::Assign puts a stamp picture on the system clipboard as an image alone,
 * replacing text another program left there. It also checks that the clipboard keeps its own copy
 * when the window's picture is drawn again.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "widgets/qt/qt_clipboard.h"
#include "system/cp932.h"
#include "widgets/qt/qt_surface.h"
#include "stamp/draw_stamp.h"

namespace marupo {
namespace {

TEST(QtClipboard, HoldsACopyOfThePictureAlone) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("text from another program");

    std::unique_ptr<TBitmap> picture;
    DrawStamp(picture, {}, {ToAnsi("支"), ToAnsi("花"), EncodeDate(2024, 5, 1), 16},
              AnsiString("/"));
    // copy() gives the comparison image its own pixels, so the later repaint cannot change it.
    const QImage drawn = ImageOf(*picture).copy();
    QtClipboard().Assign(*picture);

    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->hasText());
    EXPECT_EQ(clipboard->image().convertToFormat(QImage::Format_RGB32), drawn);

    // Repainting the window's picture leaves the clipboard's copy as it was.
    DrawStamp(picture, {}, {ToAnsi("東"), ToAnsi("山"), EncodeDate(2025, 1, 1), 16},
              AnsiString("/"));
    EXPECT_EQ(clipboard->image().convertToFormat(QImage::Format_RGB32), drawn);
}

}  // namespace
}  // namespace marupo
