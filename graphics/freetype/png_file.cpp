#include "graphics/png_file.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

#include "system/exception.h"
#include "system/file_replace.h"
#include "graphics/freetype/raster_surface.h"

namespace marupo {
namespace {

struct PngRows {
    int width = 0;
    int height = 0;
    bool alpha = false;
    std::vector<png_byte> bytes;  // 3 or 4 bytes a pixel, row after row
    std::vector<png_bytep> rows;
};

// The picture as PNG rows: 8-bit RGB, or RGBA where white becomes transparent or the ink
// is shown in another colour.
PngRows RowsOf(const Pixels& image, const PngOptions& options) {
    PngRows png{image.width,
                image.height,
                options.transparentWhite || options.inkShownAs.has_value(),
                {},
                {}};
    const std::size_t channels = png.alpha ? 4 : 3;
    png.bytes.resize(static_cast<std::size_t>(image.width) * image.height * channels);
    const std::uint32_t ink = options.inkShownAs ? PixelOf(*options.inkShownAs) : 0;
    png_bytep out = png.bytes.data();
    for (int y = 0; y < image.height; ++y) {
        png.rows.push_back(out);
        const std::uint32_t* row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t pixel = row[x];
            const bool paper = (pixel & 0xFFFFFFu) == 0xFFFFFFu;
            if (!paper && options.inkShownAs) pixel = ink;
            *out++ = static_cast<png_byte>(pixel >> 16);
            *out++ = static_cast<png_byte>(pixel >> 8);
            *out++ = static_cast<png_byte>(pixel);
            if (png.alpha) *out++ = paper && options.transparentWhite ? 0 : 255;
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
                 static_cast<png_uint_32>(rows.height), 8,
                 rows.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (dotsPerInch > 0) {
        const auto perMetre = static_cast<png_uint_32>(std::lround(dotsPerInch / 0.0254));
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
                 AtLink atLink) {
    PngRows rows = RowsOf(PixelsOf(bitmap), options);
    std::string png;
    if (rows.width == 0 || rows.height == 0 || !Encode(rows, options.dotsPerInch, png))
        throw Exception("cannot write " + path + ": the picture could not be encoded as PNG");
    if (const std::error_code error = ReplaceFileContents(path, png, atLink))
        throw EWriteError(path, error);
}

}  // namespace marupo
