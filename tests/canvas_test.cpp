#include "graphics/canvas.h"

#include <gtest/gtest.h>

#include "picture_testing.h"
#include "graphics/bitmap.h"
#include "system/cp932.h"

namespace marupo {
namespace {

TEST(Canvas, NewBitmapIsWhite) {
    TBitmap bitmap(5, 3, 96);
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 3);
    for (const TColor& c : PixelsOf(bitmap)) EXPECT_EQ(c, clWhite);
}

TEST(Canvas, FillRectCoversRightAndBottomExclusive) {
    TBitmap bitmap(10, 10, 96);
    bitmap.Canvas().Brush.Color = clRed;
    bitmap.Canvas().FillRect({2, 3, 5, 7});
    const TRect box = ColorBox(bitmap, clRed);
    EXPECT_EQ(box.Left, 2);
    EXPECT_EQ(box.Top, 3);
    EXPECT_EQ(box.Right, 5);
    EXPECT_EQ(box.Bottom, 7);
}

// As the system draws it: round ends cover the end point and one pixel before the start,
// and the pen lies up from the path.
TEST(Canvas, LineOfWidthTwoCoversBothEnds) {
    TBitmap bitmap(20, 20, 96);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Pen.Color = clRed;
    canvas.Pen.Width = 2;
    canvas.MoveTo(1, 10);
    canvas.LineTo(15, 10);
    const TRect box = ColorBox(bitmap, clRed);
    EXPECT_EQ(box.Left, 0);
    EXPECT_EQ(box.Right, 16);
    EXPECT_EQ(box.Bottom - box.Top, 2);
    EXPECT_EQ(box.Bottom, 11);  // rows 9 and 10
}

// A text's character cells show as the brush colour on a bitmap filled with another.
TRect CellBox(const char* utf8, int points, int pixelsPerInch, int x, int y) {
    TBitmap bitmap(200, 60, pixelsPerInch);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = clRed;
    canvas.FillRect({0, 0, 200, 60});
    canvas.Brush.Color = clWhite;
    canvas.Font.Name = MsMinchoFace();
    canvas.Font.Color = clRed;
    canvas.Font.Size = points;
    canvas.TextOut(x, y, ToAnsi(utf8));
    return ColorBox(bitmap, clWhite);
}

// The system's cells: as high as the face's ascent and descent (the stand-in for the
// design face reaches one or more rows below its em), each character a whole number of
// pixels wide; a fixed-pitch face's full-width characters are twice its half-width ones.
TEST(Canvas, TextCellsStartAtTheOriginWithTheSystemsWholePixelSizes) {
    struct Case {
        int points;
        int pixelsPerInch;
        int cellHeight;
        int fullWidth;
        int halfWidth;
    };
    for (const Case& c : {Case{16, 96, 23, 22, 11}, Case{10, 96, 14, 14, 7}, Case{8, 96, 12, 12, 6},
                          Case{16, 120, 30, 28, 14}, Case{10, 120, 19, 18, 9},
                          Case{8, 120, 14, 14, 7}}) {
        SCOPED_TRACE(testing::Message() << c.points << "pt at " << c.pixelsPerInch);
        const TRect box = CellBox("　", c.points, c.pixelsPerInch, 7, 4);  // a full-width space
        EXPECT_EQ(box.Left, 7);
        EXPECT_EQ(box.Top, 4);
        EXPECT_EQ(box.Bottom - box.Top, c.cellHeight);
        EXPECT_EQ(box.Right - box.Left, c.fullWidth);
        const TRect digits = CellBox("2024/05/01", c.points, c.pixelsPerInch, 7, 4);
        EXPECT_EQ(digits.Right - digits.Left, 10 * c.halfWidth);
    }
}

TEST(Canvas, EmptyTextDrawsNothing) {
    const TRect box = CellBox("", 16, 96, 7, 4);
    EXPECT_LE(box.Right, box.Left);
}

TEST(Canvas, TextIsCutOnlyAtTheEdges) {
    const TRect box = CellBox("○○支部○○支部○○支部", 16, 96, 150, 50);
    EXPECT_EQ(box.Left, 150);
    EXPECT_EQ(box.Right, 200);
    EXPECT_EQ(box.Top, 50);
    EXPECT_EQ(box.Bottom, 60);
}

TEST(Canvas, ToolSettingsPersist) {
    TBitmap bitmap(4, 4, 96);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = clRed;
    canvas.Font.Size = 16;
    canvas.FillRect({0, 0, 1, 1});
    EXPECT_EQ(canvas.Brush.Color, clRed);
    EXPECT_EQ(canvas.Font.Size, 16);
    EXPECT_EQ(canvas.FontPixelHeight(), 21);
}

}  // namespace
}  // namespace marupo
