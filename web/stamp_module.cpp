// The stamp for a web page: the module's functions that the page calls, by these names
// (web/CMakeLists.txt exports them). Texts come in UTF-8 and are the window's, in code
// page 932; the picture goes out as RGBA bytes, row by row, for the page's canvas.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stamp/draw_stamp.h"
#include "system/cp932.h"
#include "system/exception.h"

namespace {

std::vector<std::uint8_t> g_pixels;
int g_side = 0;
std::string g_error;

}  // namespace

// The stamp drawn for these texts, date, font size and scale (1 to 16): its RGBA bytes, the
// side marupo_stamp_side() gives; null where it cannot be drawn, marupo_error() saying why.
extern "C" const std::uint8_t* marupo_stamp_pixels(const char* top, const char* bottom, int year,
                                                   int month, int day, int fontSize, int scale) {
    using namespace marupo;
    g_error.clear();
    try {
        if (scale < 1 || scale > 16) throw Exception("the scale is 1 to 16");
        PictureFormat format;
        format.scale = scale;
        format.width = format.height = 76 * scale;
        const StampInputs inputs{ToAnsi(top), ToAnsi(bottom), EncodeDate(year, month, day),
                                 fontSize};
        std::unique_ptr<TBitmap> picture;
        DrawStamp(picture, format, inputs, DateSeparatorFrom(LocaleDateSeparatorSetting()));
        g_side = picture->Width();
        g_pixels.resize(static_cast<std::size_t>(g_side) * static_cast<std::size_t>(g_side) * 4);
        std::uint8_t* at = g_pixels.data();
        for (int y = 0; y < g_side; ++y) {
            for (int x = 0; x < g_side; ++x) {
                const TColor c = picture->Pixel(x, y);
                *at++ = c.red;
                *at++ = c.green;
                *at++ = c.blue;
                *at++ = 255;
            }
        }
        return g_pixels.data();
    } catch (const Exception& e) {
        g_error = e.Message();
    } catch (const std::exception& e) {
        g_error = e.what();
    }
    return nullptr;
}

extern "C" int marupo_stamp_side() { return g_side; }

extern "C" const char* marupo_error() { return g_error.c_str(); }
