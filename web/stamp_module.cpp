// The stamp for the page's own use: the module's functions that page.js calls, by these
// names (web/CMakeLists.txt exports them). A picture goes out as RGBA bytes, row by row, for
// a canvas; an SVG as its text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/png_file.h"
#include "stamp/date_pattern.h"
#include "stamp/draw_stamp.h"
#include "system/cp932.h"
#include "system/exception.h"
#include "ui/marupo_main.h"
#include "web/module_answer.h"
#include "widgets/date_time_picker.h"
#include "widgets/edit.h"

namespace {

using namespace marupo;

std::vector<std::uint8_t> g_pixels;
int g_side = 0;
std::string g_text;

// The stamp as the window's button makes it, at a scale from 1 to 16; its date in the
// pattern given (date_pattern.h), or as the window writes it.
const std::uint8_t* Pixels(const StampInputs& inputs, int scale, std::string_view pattern = "") {
    if (scale < 1 || scale > 16) throw Exception("the scale is 1 to 16");
    PictureFormat format;
    format.scale = scale;
    format.width = format.height = 76 * scale;
    const AnsiString separator = DateSeparatorFrom(LocaleDateSeparatorSetting());
    std::unique_ptr<TBitmap> picture;
    if (pattern.empty())
        DrawStamp(picture, format, inputs, separator);
    else
        DrawStampWithDateText(picture, format, inputs,
                              ToAnsi(FormatDatePattern(inputs.date, pattern, FromAnsi(separator))));
    g_side = picture->Width();
    g_pixels = RgbaOf(*picture);
    return g_pixels.data();
}

// What the window's fields hold now, as its button takes them.
StampInputs WindowInputs() {
    if (!Form1) throw Exception("the window is not there");
    return {Form1->Edit1->Text(), Form1->Edit2->Text(), Form1->DateTimePicker1->DateTime(),
            Form1->Edit1->FontSize()};
}

}  // namespace

// The stamp of these texts (UTF-8), date, font size, scale and date pattern (empty for the
// window's own): its RGBA bytes, the side marupo_stamp_side() gives; null where it cannot be
// drawn, marupo_error() saying why.
extern "C" const std::uint8_t* marupo_stamp_pixels(const char* top, const char* bottom, int year,
                                                   int month, int day, int fontSize, int scale,
                                                   const char* pattern) {
    return Answer<const std::uint8_t*>(nullptr, [&] {
        return Pixels({ToAnsi(top), ToAnsi(bottom), EncodeDate(year, month, day), fontSize}, scale,
                      pattern);
    });
}

// The window's stamp, as its button would make it now, at a scale.
extern "C" const std::uint8_t* marupo_window_pixels(int scale) {
    return Answer<const std::uint8_t*>(nullptr, [&] { return Pixels(WindowInputs(), scale); });
}

// The window's stamp as SVG shapes, on paper its own 20.1 mm, as marupo-render -o x.svg
// writes it.
extern "C" const char* marupo_window_svg() {
    return Answer<const char*>(nullptr, [&] {
        const StampInputs inputs = WindowInputs();
        const AnsiString dateText =
            FormatStampDate(inputs.date, DateSeparatorFrom(LocaleDateSeparatorSetting()));
        g_text = SvgOf(DrawStampVectors({}, inputs, dateText, VectorFormat::Svg, false)->Drawing());
        return g_text.c_str();
    });
}

// What the window's fields hold now, for the PDF module: the texts in UTF-8, the date as
// yyyymmdd, the font size.
extern "C" const char* marupo_window_text(int bottom) {
    return Answer<const char*>(nullptr, [&] {
        const StampInputs inputs = WindowInputs();
        g_text = FromAnsi(bottom ? inputs.bottomText : inputs.topText);
        return g_text.c_str();
    });
}

extern "C" int marupo_window_date() {
    return Answer<int>(0, [&] {
        const std::chrono::year_month_day date = DecodeDate(WindowInputs().date);
        return static_cast<int>(date.year()) * 10000 +
               static_cast<int>(static_cast<unsigned>(date.month())) * 100 +
               static_cast<int>(static_cast<unsigned>(date.day()));
    });
}

extern "C" int marupo_window_font_size() {
    return Answer<int>(0, [&] { return WindowInputs().fontSize; });
}

extern "C" int marupo_stamp_side() { return g_side; }

// The density a PNG of the stamp at a scale writes down, in pixels per metre: the stamp's
// own 20.1 mm on paper.
extern "C" int marupo_pixels_per_metre(int scale) {
    return static_cast<int>(PngPixelsPerMetre(96 * scale));
}

extern "C" const char* marupo_error() { return g_moduleError.c_str(); }
