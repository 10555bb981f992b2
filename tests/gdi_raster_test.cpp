/*
 * Checks the pixel masks from GdiEllipse and GdiLine against fixed spans: a 76 by 76 ring checked
 * row by row; default lines, two pixels thick, lying up and left of their coordinates; one-pixel
 * lines that step along the longer axis and leave out their end point; three-pixel lines with
 * round caps; and tiny boxes. Span reduces one mask row to its first and last set column.
 */
#include "graphics/gdi_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace marupo {
namespace {

// First and last set pixel of a row, or {-1, -1} for none.
std::pair<int, int> Span(const PixelMask& mask, int y) {
    // {-1, -1} stays as the answer when no column of the row is set.
    std::pair<int, int> span{-1, -1};
    bool found = false;
    for (int x = mask.left; x < mask.left + mask.width; ++x) {
        if (!mask.At(x, y)) continue;
        if (!found) span.first = x;
        span.second = x;
        found = true;
    }
    return span;
}

TEST(GdiRaster, StampRingHasTheSystemsPixels) {
    const EllipsePixels ring = GdiEllipse(0, 0, 76, 76);
    struct Row {
        int y;
        std::pair<int, int> outline;
        std::pair<int, int> interior;
    };
    // At rows 37 and 38 the outline starts at x = -1, one column left of the box, while the
    // interior starts at 0.
    for (const Row& row : {Row{0, {27, 47}, {32, 43}}, Row{75, {30, 44}, {32, 43}},
                           Row{37, {-1, 75}, {0, 75}}, Row{38, {-1, 75}, {0, 75}}}) {
        SCOPED_TRACE("row " + std::to_string(row.y));
        EXPECT_EQ(Span(ring.outline, row.y), row.outline);
        EXPECT_EQ(Span(ring.interior, row.y), row.interior);
    }
    EXPECT_NE(Span(ring.outline, -1).first, -1) << "the pen reaches one row above the box";
}

TEST(GdiRaster, StraightLinesCoverBothEndsAndLieUpAndLeft) {
    // With the default width, the line from (1,30) to (73,30) covers rows 29 and 30 and columns 0
    // to 73, reaching one pixel up and one pixel left of the start.
    const PixelMask horizontal = GdiLine(1, 30, 73, 30);
    EXPECT_EQ(Span(horizontal, 29), std::pair(0, 73));
    EXPECT_EQ(Span(horizontal, 30), std::pair(0, 73));
    EXPECT_EQ(Span(horizontal, 31), std::pair(-1, -1));
    const PixelMask vertical = GdiLine(5, 2, 5, 9);
    for (int y = 1; y <= 9; ++y) EXPECT_EQ(Span(vertical, y), std::pair(4, 5)) << y;
    EXPECT_EQ(Span(vertical, 10), std::pair(-1, -1));
}

TEST(GdiRaster, OtherLinesStartAtTheStartPoint) {
    struct Line {
        int x0, y0, x1, y1;
    };
    for (const Line& l : {Line{0, 0, 5, 0}, Line{0, 0, 0, -4}, Line{0, 0, 4, 2}, Line{3, 3, 0, 0},
                          Line{-2, 5, 7, -1}, Line{1, 1, 1, 1}}) {
        SCOPED_TRACE(std::to_string(l.x0) + "," + std::to_string(l.y0) + " to " +
                     std::to_string(l.x1) + "," + std::to_string(l.y1));
        const PixelMask thin = GdiLine(l.x0, l.y0, l.x1, l.y1, 1);
        int count = 0;
        for (int y = thin.top; y < thin.top + thin.height; ++y) {
            for (int x = thin.left; x < thin.left + thin.width; ++x) count += thin.At(x, y);
        }
        // For (0,0) to (4,2) that is 4 pixels. The zero-length line gives 0, so the start-point
        // check below is skipped for it.
        EXPECT_EQ(count, std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0)))
            << "one pixel a step along the longer axis";
        EXPECT_FALSE(thin.At(l.x1, l.y1)) << "the end point is left out";
        if (count > 0) {
            EXPECT_TRUE(thin.At(l.x0, l.y0));
        }

        const PixelMask wide = GdiLine(l.x0, l.y0, l.x1, l.y1, 3);
        EXPECT_TRUE(wide.At(l.x0, l.y0) && wide.At(l.x1, l.y1)) << "round caps at both ends";
        for (int y = thin.top; y < thin.top + thin.height; ++y) {
            for (int x = thin.left; x < thin.left + thin.width; ++x) {
                if (thin.At(x, y)) {
                    EXPECT_TRUE(wide.At(x, y)) << x << "," << y;
                }
            }
        }
    }
}

TEST(GdiRaster, OddAndTinyBoxesStayInsideTheirDots) {
    for (auto [w, h] : {std::pair{1, 1}, {2, 2}, {3, 5}, {7, 4}, {75, 77}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const EllipsePixels ring = GdiEllipse(10, 10, 10 + w, 10 + h);
        for (int y = 8; y < 12 + h; ++y) {
            for (int x = 8; x < 12 + w; ++x) {
                if (ring.outline.At(x, y)) {
                    // The outline may reach one dot above or left of the box, such as x = 9 for a
                    // box starting at 10, but it never goes further right or down than the box's
                    // last inside column.
                    EXPECT_TRUE(x >= 9 && x < 10 + w && y >= 9 && y < 10 + h) << x << "," << y;
                }
                if (ring.interior.At(x, y)) {
                    EXPECT_TRUE(x >= 10 && x < 10 + w && y >= 10 && y < 10 + h) << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace marupo
