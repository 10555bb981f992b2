#include "stamp/draw_stamp.h"

#include <gtest/gtest.h>

#include "picture_testing.h"
#include "system/cp932.h"
#include "stamp/size_presets.h"

namespace marupo {
namespace {

const AnsiString kSlash("/");

StampInputs Inputs(const char* top, const char* bottom, int fontSize,
                   TDateTime date = EncodeDate(2024, 5, 1)) {
    return {ToAnsi(top), ToAnsi(bottom), date, fontSize};
}

std::unique_ptr<TBitmap> Draw(const StampInputs& inputs, const AnsiString& separator = kSlash,
                              const PictureFormat& format = {}) {
    std::unique_ptr<TBitmap> picture;
    DrawStamp(picture, format, inputs, separator);
    return picture;
}

bool IsRed(const TBitmap& b, int x, int y) { return b.Pixel(x, y) == clRed; }

TEST(DrawStamp, FrameOfCircleAndTwoLines) {
    const auto picture = Draw(Inputs("", "", 10));
    ASSERT_EQ(picture->Width(), 76);
    ASSERT_EQ(picture->Height(), 76);
    // Corners outside the circle stay white; the inside away from any text is white.
    for (auto [x, y] : {std::pair{0, 0}, {75, 0}, {0, 75}, {75, 75}, {38, 20}, {38, 60}}) {
        EXPECT_EQ(picture->Pixel(x, y), clWhite) << x << "," << y;
    }
    // The ring as the system draws it: up and to the left of the circle's path, so the
    // top and left edges carry more of it than the bottom and right.
    const auto redSpan = [&](int y) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < 76; ++x) {
            if (!IsRed(*picture, x, y)) continue;
            if (first < 0) first = x;
            last = x;
        }
        return std::pair{first, last};
    };
    EXPECT_EQ(redSpan(0), std::pair(27, 47));
    EXPECT_EQ(redSpan(75), std::pair(30, 44));
    for (auto [x, y] : {std::pair{38, 0}, {38, 75}, {0, 38}, {75, 38}, {74, 38}}) {
        EXPECT_TRUE(IsRed(*picture, x, y)) << x << "," << y;
    }
    EXPECT_EQ(picture->Pixel(38, 2), clWhite);
    // Both lines two pixels thick, on rows 29-30 and 45-46, from the left edge to x 74.
    for (int y : {29, 30, 45, 46}) {
        EXPECT_EQ(redSpan(y), std::pair(0, 74)) << "row " << y;
        EXPECT_EQ(picture->Pixel(75, y), clWhite) << "row " << y;
    }
    for (int x = 5; x < 70; ++x) {
        for (int y : {28, 47}) EXPECT_EQ(picture->Pixel(x, y), clWhite) << x << "," << y;
    }
}

TEST(DrawStamp, EveryPixelIsExactRedOrWhite) {
    for (const SizePreset& preset : SizePresets()) {
        const auto picture = Draw(Inputs("○○支部", "見本花子", preset.fontSize));
        for (const TColor& c : PixelsOf(*picture)) {
            ASSERT_TRUE(c == clRed || c == clWhite) << c << " at " << preset.fontSize << "pt";
        }
    }
}

struct PresetCase {
    const char* name;
    int fontSize;
    const char* top;
    const char* bottom;
    int cellHeight;  // the face's ascent and descent at the preset's size
};

void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

class DrawStampPreset : public testing::TestWithParam<PresetCase> {};

// Each text shows as the pixels that differ from the same stamp without it: inside its cell,
// the top text above the upper line and the bottom text below the lower one.
TEST_P(DrawStampPreset, TextsStandAtTheirOrigins) {
    const PresetCase& c = GetParam();
    const SizePreset* preset = PresetForFontSize(c.fontSize);
    ASSERT_NE(preset, nullptr);
    const auto frame = Draw(Inputs("", "", c.fontSize));
    const auto withTop = Draw(Inputs(c.top, "", c.fontSize));
    const auto withBottom = Draw(Inputs("", c.bottom, c.fontSize));

    const TRect top = DifferenceBox(*frame, *withTop);
    ASSERT_GT(top.Right, top.Left) << "no top text drawn";
    EXPECT_GE(top.Left, preset->topText.x);
    EXPECT_GE(top.Top, preset->topText.y);
    EXPECT_LE(top.Bottom, preset->topText.y + c.cellHeight);
    EXPECT_EQ(ColorBox(*withTop, clRed).Top, 0);
    EXPECT_LT(top.Bottom, 29);

    const TRect bottom = DifferenceBox(*frame, *withBottom);
    ASSERT_GT(bottom.Right, bottom.Left) << "no bottom text drawn";
    EXPECT_GE(bottom.Left, preset->bottomText.x);
    EXPECT_GE(bottom.Top, 50);
    EXPECT_LE(bottom.Bottom, preset->bottomText.y + c.cellHeight);
}

INSTANTIATE_TEST_SUITE_P(Presets, DrawStampPreset,
                         testing::Values(PresetCase{"Large", 16, "支", "花", 23},
                                         PresetCase{"Normal", 10, "○○支部", "見本花子", 14},
                                         PresetCase{"Small", 8, "東京本社", "山田太郎", 12}),
                         [](const auto& param) { return std::string(param.param.name); });

// The digits advance whole pixels, 7 at 10 points, as the system places them.
TEST(DrawStamp, DateRunsFromColumn3To69) {
    const auto picture = Draw(Inputs("", "", 10));
    TRect band{76, 76, 0, 0};
    for (int y = 31; y < 45; ++y) {
        for (int x = 2; x < 72; ++x) {  // inside the ring
            if (!IsRed(*picture, x, y)) continue;
            band = {std::min(band.Left, x), std::min(band.Top, y), std::max(band.Right, x + 1),
                    std::max(band.Bottom, y + 1)};
        }
    }
    EXPECT_EQ(band.Left, 3);
    EXPECT_EQ(band.Right, 70);
}

TEST(DrawStamp, FontSizeWithoutPresetDrawsNoTexts) {
    for (int fontSize : {12, 9, 0, -16}) {
        const auto withTexts = Draw(Inputs("○○支部", "見本花子", fontSize));
        EXPECT_EQ(PixelsOf(*withTexts), PixelsOf(*Draw(Inputs("", "", 10)))) << fontSize;
    }
}

TEST(DrawStamp, EmptyTextLeavesRingAndLinesWhole) {
    const auto frame = Draw(Inputs("", "", 16));
    const auto onlyBottom = Draw(Inputs("", "花", 16));
    const TRect changed = DifferenceBox(*frame, *onlyBottom);
    EXPECT_GE(changed.Top, 50);
}

TEST(DrawStamp, LongTextRunsOffTheRightEdgeAndBlanksTheRing) {
    const auto frame = Draw(Inputs("", "", 16));
    const auto picture = Draw(Inputs("○○支部", "", 16));
    // The text reaches the right edge and is cut there, on its rows only.
    const TRect changed = DifferenceBox(*frame, *picture);
    EXPECT_EQ(changed.Right, 76);
    EXPECT_GE(changed.Top, 5);
    EXPECT_LE(changed.Bottom, 5 + 23);  // the face's 16-point cell
    // Its white cells blank ring pixels where they cross the outline.
    int blanked = 0;
    for (int y = 5; y < 28; ++y) {
        for (int x = 60; x < 76; ++x) {
            if (IsRed(*frame, x, y) && picture->Pixel(x, y) == clWhite) ++blanked;
        }
    }
    EXPECT_GT(blanked, 0);
}

TEST(DrawStamp, RepaintsTheSamePictureWhole) {
    std::unique_ptr<TBitmap> picture;
    DrawStamp(picture, {}, Inputs("支", "花", 16), kSlash);
    const TBitmap* first = picture.get();
    const auto large = PixelsOf(*picture);
    DrawStamp(picture, {}, Inputs("支", "花", 16), kSlash);
    EXPECT_EQ(picture.get(), first);
    EXPECT_EQ(PixelsOf(*picture), large);

    DrawStamp(picture, {}, Inputs("東京本社", "山田太郎", 8), kSlash);
    EXPECT_EQ(picture.get(), first);
    EXPECT_EQ(PixelsOf(*picture), PixelsOf(*Draw(Inputs("東京本社", "山田太郎", 8))));
    EXPECT_EQ(picture->Canvas().Font.Size, 10);
}

TEST(DrawStamp, TimeOfDayPlaysNoPart) {
    const TDateTime day = EncodeDate(2024, 5, 1);
    EXPECT_EQ(PixelsOf(*Draw(Inputs("", "", 10, day + 23.0 / 24 + 59.0 / 1440))),
              PixelsOf(*Draw(Inputs("", "", 10, day))));
    EXPECT_NE(PixelsOf(*Draw(Inputs("", "", 10, day + 1))),
              PixelsOf(*Draw(Inputs("", "", 10, day))));
}

TEST(DrawStamp, DateSeparatorFollowsTheSetting) {
    const StampInputs inputs = Inputs("", "", 10);
    const auto slash = Draw(inputs, kSlash);
    const auto dot = Draw(inputs, DateSeparatorFrom("."));
    const auto longSetting = Draw(inputs, DateSeparatorFrom("//"));
    const auto none = Draw(inputs, DateSeparatorFrom(""));
    const auto unreadable = Draw(inputs, DateSeparatorFrom(std::nullopt));
    EXPECT_EQ(PixelsOf(*longSetting), PixelsOf(*slash));
    EXPECT_EQ(PixelsOf(*unreadable), PixelsOf(*slash));
    EXPECT_NE(PixelsOf(*dot), PixelsOf(*slash));
    // Without separators the date is two characters shorter.
    const auto frame = Draw(inputs, AnsiString("\x81\x40\x81\x40\x81\x40"));  // wide blanks
    const int slashEnd = DifferenceBox(*none, *slash).Right;
    EXPECT_GT(slashEnd, 2);
    EXPECT_LT(DifferenceBox(*Draw(inputs, DateSeparatorFrom("")), *frame).Left, slashEnd);
}

TEST(DrawStamp, LargerPictureKeepsTheStampInItsTopLeft) {
    const auto picture = Draw(Inputs("支", "花", 16), kSlash, {95, 95, 96});
    ASSERT_EQ(picture->Width(), 95);
    for (int y = 0; y < 95; ++y) {
        for (int x = 76; x < 95; ++x) ASSERT_EQ(picture->Pixel(x, y), clWhite) << x << "," << y;
    }
    for (int x = 0; x < 76; ++x) ASSERT_EQ(picture->Pixel(x, 80), clWhite) << x;
}

}  // namespace
}  // namespace marupo
