/*
 * Checks that point and pixel sizes convert by rounding to the nearest whole number, and that the
 * Japanese face names map to the installed IPA families while any other name comes back unchanged.
 */
#include "graphics/font.h"

#include <gtest/gtest.h>

#include "system/cp932.h"

namespace marupo {
namespace {

TEST(Font, PointsAndPixelsRoundToNearest) {
    struct Case {
        int points;
        int pixelsPerInch;
        int pixels;
    };
    // At 96 pixels per inch, 16pt is 16*96/72 = 21.33, which rounds to 21. 8pt is 10.67, which
    // rounds to 11, and -5pt is -6.67, which rounds to -7.
    for (const Case& c : {Case{16, 96, 21}, Case{10, 96, 13}, Case{8, 96, 11}, Case{16, 120, 27},
                          Case{10, 120, 17}, Case{8, 120, 13}, Case{-5, 96, -7}, Case{0, 96, 0}}) {
        EXPECT_EQ(PointsToPixels(c.points, c.pixelsPerInch), c.pixels)
            << c.points << "pt at " << c.pixelsPerInch;
    }
    EXPECT_EQ(PixelsToPoints(13, 96), 10);  // 9.75
    EXPECT_EQ(PixelsToPoints(12, 96), 9);
}

TEST(Font, FacesResolveToTheInstalledStandIns) {
    EXPECT_EQ(FamilyForFace(MsMinchoFace()), "IPAMincho");
    EXPECT_EQ(FamilyForFace(ToAnsi("ＭＳ Ｐゴシック")), "IPAPGothic");
    EXPECT_EQ(FamilyForFace(AnsiString("DejaVu Sans")), "DejaVu Sans");
}

}  // namespace
}  // namespace marupo
