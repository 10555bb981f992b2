#include "graphics/font.h"

#include <cstdint>

#include "system/cp932.h"

namespace marupo {
namespace {

// number * numerator / denominator, rounded to the nearest integer, halves away from zero.
int MulDiv(int number, int numerator, int denominator) {
    // A zero denominator gives 0 instead of dividing, so PixelsToPoints at a density of 0 returns
    // 0.
    if (denominator == 0) return 0;
    // The product is taken in 64 bits, so large inputs do not overflow int before the division.
    const std::int64_t product = std::int64_t{number} * numerator;
    const std::int64_t half = denominator / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // Magnitudes are rounded and the sign is put back afterwards. For example, 10 points at 96 is
    // (960 + 36) / 72 = 13.
    const std::int64_t magnitude =
        ((product < 0 ? -product : product) + (half < 0 ? -half : half)) /
        (denominator < 0 ? -std::int64_t{denominator} : denominator);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

AnsiString MsMinchoFace() { return AnsiString("\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9"); }

AnsiString MsPGothicFace() { return ToAnsi("ＭＳ Ｐゴシック"); }

std::string FamilyForFace(const AnsiString& faceName) {
    if (faceName == MsMinchoFace()) return "IPAMincho";
    if (faceName == MsPGothicFace()) return "IPAPGothic";
    return FromAnsi(faceName);
}

int PointsToPixels(int points, int pixelsPerInch) { return MulDiv(points, pixelsPerInch, 72); }

int PixelsToPoints(int pixels, int pixelsPerInch) { return MulDiv(pixels, 72, pixelsPerInch); }

}  // namespace marupo
