// The PNG files of the Linux build: as few bits a pixel as the picture's colours need, every
// pixel as drawn, the density kept.
#include "graphics/png_file.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <string>

#include "file_testing.h"

namespace marupo {
namespace {

// The header's colour type and bit depth, and whether a tRNS chunk comes before the data.
struct PngHeader {
    // -1 remains where no IHDR chunk is met before the first IDAT or the end of the bytes, so such
    // a file matches no case.
    int colourType = -1;
    int bitDepth = -1;
    bool transparency = false;
};

// Walks the chunks after the 8-byte PNG signature: each is a 4-byte big-endian length, a 4-byte
// type, the data and a 4-byte CRC, hence the step of 12 + length. For example, IHDR at 8 with
// length 13 puts the next chunk at 8 + 12 + 13 = 33. IHDR data starts at at + 8, after width and
// height come bit depth at at + 16 and colour type at at + 17. The walk stops at IDAT, so only a
// tRNS before the data counts.
PngHeader HeaderOf(const std::string& png) {
    PngHeader header;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = static_cast<std::uint8_t>(png[at]) << 24 |
                                     static_cast<std::uint8_t>(png[at + 1]) << 16 |
                                     static_cast<std::uint8_t>(png[at + 2]) << 8 |
                                     static_cast<std::uint8_t>(png[at + 3]);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            header.bitDepth = static_cast<std::uint8_t>(png[at + 16]);
            header.colourType = static_cast<std::uint8_t>(png[at + 17]);
        }
        if (type == "tRNS") header.transparency = true;
        if (type == "IDAT") break;
        at += 12 + length;
    }
    return header;
}

// A picture of some number of colours: white, and a pixel of each of the others.
void Paint(TBitmap& bitmap, int colours) {
    TCanvas& canvas = bitmap.Canvas();
    // Colour i is (i % 256, i / 256, 200) at pixel (i % width, i / width), so each i gets its own
    // colour and pixel. With 257 colours the last, i = 256, is (0, 1, 200) at (28, 3). Pixel 0
    // stays white, so the picture holds exactly `colours` colours.
    for (int i = 1; i < colours; ++i) {
        canvas.Brush.Color = {static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i / 256),
                              200};
        const int x = i % bitmap.Width();
        const int y = i / bitmap.Width();
        canvas.FillRect({x, y, x + 1, y + 1});
    }
}

TEST(PngFile, FewColoursTakeAPaletteAndEveryPixelStays) {
    // Colour type numbers of the PNG standard: truecolour, indexed, and truecolour with alpha.
    enum : int { kRgb = 2, kPalette = 3, kRgba = 6 };
    struct Case {
        const char* name;
        int colours;
        PngOptions options;
        PngHeader written;
    };
    // The expected bit depth is the smallest that indexes the colour count: 2 gives 1, 3 gives 2,
    // 16 gives 4 and 256 gives 8. At 257 a palette no longer fits, so the file is RGB, or RGBA
    // when white is transparent, with no tRNS.
    const Case cases[] = {
        {"a stamp's two colours", 2, {false, 96, std::nullopt}, {kPalette, 1, false}},
        {"white transparent", 2, {true, 96, std::nullopt}, {kPalette, 1, true}},
        {"only white", 1, {false, 0, std::nullopt}, {kPalette, 1, false}},
        {"the ink shown in another colour", 2, {true, 0, TColor{1, 2, 3}}, {kPalette, 1, true}},
        {"three colours", 3, {false, 0, std::nullopt}, {kPalette, 2, false}},
        {"sixteen colours", 16, {false, 0, std::nullopt}, {kPalette, 4, false}},
        {"256 colours", 256, {true, 0, std::nullopt}, {kPalette, 8, true}},
        {"257 colours", 257, {false, 288, std::nullopt}, {kRgb, 8, false}},
        {"257 colours, white transparent", 257, {true, 0, std::nullopt}, {kRgba, 8, false}},
    };
    // Every case overwrites the same file. The folder goes away with `dir`.
    QTemporaryDir dir;
    const std::string path = dir.filePath("picture.png").toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap(76, 76, 96);
        Paint(bitmap, c.colours);
        SavePngFile(bitmap, path, c.options);
        const PngHeader header = HeaderOf(ReadBytes(path));
        EXPECT_EQ(header.colourType, c.written.colourType);
        EXPECT_EQ(header.bitDepth, c.written.bitDepth);
        EXPECT_EQ(header.transparency, c.written.transparency);

        // Converting to ARGB32 lets palette, RGB and RGBA files be compared pixel by pixel in one
        // form.
        const QImage read = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(read.size(), QSize(76, 76));
        // The density is checked only where the options give one: 96 dpi expects qRound(96 /
        // 0.0254) = 3780 dots per metre. With 0, the value read is compared with itself.
        EXPECT_EQ(read.dotsPerMeterX(), c.options.dotsPerInch ? qRound(c.options.dotsPerInch / 0.0254)
                                                             : read.dotsPerMeterX());
        int differing = 0;
        for (int y = 0; y < 76; ++y) {
            for (int x = 0; x < 76; ++x) {
                const TColor drawn = bitmap.Pixel(x, y);
                const bool paper = drawn == clWhite;
                // Every non-white pixel is ink and is expected in inkShownAs where that is set.
                const TColor shown = paper ? drawn : c.options.inkShownAs.value_or(drawn);
                const QRgb expected = qRgba(shown.red, shown.green, shown.blue,
                                            paper && c.options.transparentWhite ? 0 : 255);
                const QRgb got = read.pixel(x, y);
                // A pixel expected fully transparent needs only alpha 0 in the file. Its colour
                // channels are not compared.
                differing += qAlpha(expected) == 0 ? qAlpha(got) != 0 : got != expected;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
}  // namespace marupo
