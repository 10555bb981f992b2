#include "graphics/canvas.h"

#include <gtest/gtest.h>

#include <iterator>
#include <thread>
#include <vector>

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

// A canvas may keep what it worked out for a shape or a text and paint it again; what it
// paints must still be the shape or text of this call, in this picture. Each drawing is
// made once among all the others, so that it comes after one like it, and once alone on a
// thread of its own, where nothing was kept before it.
TEST(Canvas, ShapesAndTextsAreOfTheirOwnCallWhateverCameBefore) {
    struct Drawing {
        const char* name;
        int width;
        int height;
        void (*draw)(TCanvas&);
    };
    const Drawing drawings[] = {
        {"ring", 76, 76, [](TCanvas& c) { c.Ellipse(0, 0, 76, 76); }},
        {"ring, another box", 76, 76, [](TCanvas& c) { c.Ellipse(3, 1, 70, 76); }},
        {"ring, moved", 76, 76, [](TCanvas& c) { c.Ellipse(5, 5, 81, 81); }},
        {"ring, smaller picture", 40, 50, [](TCanvas& c) { c.Ellipse(0, 0, 76, 76); }},
        {"ring, wider pen", 76, 76,
         [](TCanvas& c) {
             c.Pen.Width = 4;
             c.Ellipse(0, 0, 76, 76);
         }},
        {"ring, other colours", 76, 76,
         [](TCanvas& c) {
             c.Pen.Color = clBlack;
             c.Brush.Color = clRed;
             c.Ellipse(0, 0, 76, 76);
         }},
        {"line", 76, 76,
         [](TCanvas& c) {
             c.MoveTo(1, 30);
             c.LineTo(73, 30);
         }},
        {"line, other end", 76, 76,
         [](TCanvas& c) {
             c.MoveTo(1, 30);
             c.LineTo(73, 46);
         }},
        {"line, narrower picture", 50, 76,
         [](TCanvas& c) {
             c.MoveTo(1, 30);
             c.LineTo(73, 30);
         }},
        {"text", 76, 76, [](TCanvas& c) { c.TextOut(11, 5, ToAnsi("営業部")); }},
        {"text, moved along", 76, 76, [](TCanvas& c) { c.TextOut(-3, 5, ToAnsi("営業部")); }},
        {"text, lower", 76, 76, [](TCanvas& c) { c.TextOut(11, 60, ToAnsi("営業部")); }},
        {"text, another", 76, 76, [](TCanvas& c) { c.TextOut(11, 5, ToAnsi("総務部")); }},
        {"text, larger", 76, 76,
         [](TCanvas& c) {
             c.Font.Size = 16;
             c.TextOut(11, 5, ToAnsi("営業部"));
         }},
        {"text, another face", 76, 76,
         [](TCanvas& c) {
             c.Font.Name = MsPGothicFace();
             c.TextOut(11, 5, ToAnsi("営業部"));
         }},
        {"text, other colours", 76, 76,
         [](TCanvas& c) {
             c.Font.Color = clRed;
             c.Brush.Color = clBlack;
             c.TextOut(11, 5, ToAnsi("営業部"));
         }},
    };
    const auto paint = [](const Drawing& d) {
        TBitmap bitmap(d.width, d.height, 96);
        TCanvas& canvas = bitmap.Canvas();
        canvas.Pen.Color = clRed;
        canvas.Pen.Width = 2;
        canvas.Font.Name = MsMinchoFace();
        canvas.Font.Size = 10;
        d.draw(canvas);
        return PixelsOf(bitmap);
    };
    std::vector<std::vector<TColor>> amongOthers;
    for (int round = 0; round < 2; ++round) {
        amongOthers.clear();
        for (const Drawing& d : drawings) amongOthers.push_back(paint(d));
    }
    for (std::size_t i = 0; i < std::size(drawings); ++i) {
        SCOPED_TRACE(drawings[i].name);
        std::vector<TColor> alone;
        std::thread([&] { alone = paint(drawings[i]); }).join();
        EXPECT_TRUE(amongOthers[i] == alone);
    }
}

}  // namespace
}  // namespace marupo
