#include "graphics/png_file.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/freetype/raster_surface.h"
#include "system/exception.h"
#include "system/file_replace.h"
#include "system/messages.h"

namespace marupo {
namespace {

// The colour of each pixel as written: the ink shown in its stand-in colour where there is
// one, white fully transparent where asked, every other colour opaque.
struct WrittenColour {
    std::uint32_t rgb = 0;
    bool transparent = false;
    friend bool operator==(const WrittenColour&, const WrittenColour&) = default;
};

WrittenColour ColourOf(std::uint32_t pixel, const PngOptions& options) {
    const std::uint32_t rgb = pixel & 0xFFFFFFu;
    const bool paper = rgb == 0xFFFFFFu;
    if (paper) return {rgb, options.transparentWhite};
    return {options.inkShownAs ? PixelOf(*options.inkShownAs) & 0xFFFFFFu : rgb, false};
}

struct PngRows {
    int width = 0;
    int height = 0;
    int colourType = PNG_COLOR_TYPE_PALETTE;
    int bitDepth = 8;
    std::vector<png_color> palette;      // where the colour type is a palette
    std::vector<png_byte> paletteAlpha;  // its leading entries' alpha, where any is not opaque
    std::vector<png_byte> bytes;         // the rows, one after another
    std::vector<png_bytep> rows;
};

// A stamp has two colours, and a picture of few colours is written with a palette, 1 bit a
// pixel for two: far less to compress than 24-bit colour, and read the same by everything
// that reads PNG. A picture of more than 256 colours is 8-bit RGB, or RGBA where any pixel
// is transparent. White comes first in the palette, so that only its entry needs an alpha.
PngRows RowsOf(const Pixels& image, const PngOptions& options) {
    PngRows png{image.width, image.height, PNG_COLOR_TYPE_PALETTE, 8, {}, {}, {}, {}};
    std::vector<WrittenColour> colours{ColourOf(0xFFFFFFFFu, options)};
    std::vector<png_byte> indices(static_cast<std::size_t>(image.width) * image.height);
    std::size_t at = 0;
    std::uint32_t lastPixel = 0xFFFFFFFFu;
    png_byte lastIndex = 0;
    bool fewColours = true;
    for (int y = 0; y < image.height && fewColours; ++y) {
        const std::uint32_t* row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            if (row[x] != lastPixel) {
                const WrittenColour colour = ColourOf(row[x], options);
                auto found = std::find(colours.begin(), colours.end(), colour);
                if (found == colours.end()) {
                    if (colours.size() == 256) {
                        fewColours = false;
                        break;
                    }
                    found = colours.insert(colours.end(), colour);
                }
                lastPixel = row[x];
                lastIndex = static_cast<png_byte>(found - colours.begin());
            }
            indices[at++] = lastIndex;
        }
    }
    if (fewColours) {
        png.bitDepth = colours.size() <= 2    ? 1
                       : colours.size() <= 4  ? 2
                       : colours.size() <= 16 ? 4
                                              : 8;
        for (const WrittenColour& c : colours) {
            png.palette.push_back({static_cast<png_byte>(c.rgb >> 16),
                                   static_cast<png_byte>(c.rgb >> 8),
                                   static_cast<png_byte>(c.rgb)});
        }
        if (colours.front().transparent) png.paletteAlpha = {0};
        // The indices packed into bytes, the first pixel in the highest bits, each row whole.
        const std::size_t stride = (static_cast<std::size_t>(image.width) * png.bitDepth + 7) / 8;
        png.bytes.resize(stride * image.height);
        const png_byte* in = indices.data();
        for (int y = 0; y < image.height; ++y) {
            png_bytep out = png.bytes.data() + stride * y;
            png.rows.push_back(out);
            unsigned packed = 0;
            int bits = 0;
            for (int x = 0; x < image.width; ++x) {
                packed = packed << png.bitDepth | *in++;
                bits += png.bitDepth;
                if (bits == 8) {
                    *out++ = static_cast<png_byte>(packed);
                    packed = 0;
                    bits = 0;
                }
            }
            if (bits > 0) *out = static_cast<png_byte>(packed << (8 - bits));
        }
        return png;
    }
    png.colourType = options.transparentWhite ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    const std::size_t channels = options.transparentWhite ? 4 : 3;
    png.bytes.resize(static_cast<std::size_t>(image.width) * image.height * channels);
    png_bytep out = png.bytes.data();
    for (int y = 0; y < image.height; ++y) {
        png.rows.push_back(out);
        const std::uint32_t* row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            const WrittenColour colour = ColourOf(row[x], options);
            *out++ = static_cast<png_byte>(colour.rgb >> 16);
            *out++ = static_cast<png_byte>(colour.rgb >> 8);
            *out++ = static_cast<png_byte>(colour.rgb);
            if (channels == 4) *out++ = colour.transparent ? 0 : 255;
        }
    }
    return png;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    try {
        out->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        png_error(png, "out of memory");
    }
}

void Flush(png_structp) {}

// libpng reports a failure by jumping back to the setjmp below: nothing between the two
// has a destructor to run, and the output string is only appended to.
bool Encode(PngRows& rows, int dotsPerInch, std::string& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width),
                 static_cast<png_uint_32>(rows.height), rows.bitDepth, rows.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (rows.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, rows.palette.data(), static_cast<int>(rows.palette.size()));
        if (!rows.paletteAlpha.empty()) {
            png_set_tRNS(png, info, rows.paletteAlpha.data(),
                         static_cast<int>(rows.paletteAlpha.size()), nullptr);
        }
        // Rows of a palette are not predicted from their neighbours, and a stamp's rows are
        // runs of one colour: zlib's run-length matching finds what its full search would.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_strategy(png, Z_RLE);
    }
    if (dotsPerInch > 0) {
        const auto perMetre = static_cast<png_uint_32>(PngPixelsPerMetre(dotsPerInch));
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    png_write_image(png, rows.rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void SavePngFile(const TBitmap& bitmap, const std::string& path, const PngOptions& options,
                 AtLink atLink, PendingSyncs* pending) {
    PngRows rows = RowsOf(RasterOf(bitmap), options);
    std::string png;
    if (rows.width == 0 || rows.height == 0 || !Encode(rows, options.dotsPerInch, png))
        throw Exception(
            Filled(Tr("cannot write {1}: the picture could not be encoded as PNG"), {path}));
    if (const std::error_code error = ReplaceFileContents(path, png, atLink, pending))
        throw EWriteError(path, error);
}

}  // namespace marupo
