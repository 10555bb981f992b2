/*
 * Turns the parsed Options into one checked Request and supplies the helpers the jobs share for
 * turning that request into a drawing. RequestFrom refuses the combinations that CLI11 does not
 * check and derives the scale and pixel size. It also checks the date, the date pattern and the
 * font size, so bad values fail before any job runs, and it picks the job. The texts are resolved
 * later by StampInputsOf, which reads a settings file where one was asked for and lets --top,
 * --bottom and --font-size override it. Refusals are thrown as BadInput naming the option at
 * fault.
 */
#include "cli/request.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "settings/settings_file.h"
#include "stamp/date_pattern.h"
#include "system/cp932.h"
#include "system/messages.h"
#include "system/profile_file.h"
#include "system/str_to_int.h"

namespace marupo {
namespace {

// An ink by name or as #RRGGBB.
TColor ParseColor(const std::string& text) {
    struct Named {
        const char* english;
        const char* japanese;
        TColor color;
    };
    static const Named kInks[] = {
        {"red", "赤", clRed},
        {"vermilion", "朱", {0xEB, 0x61, 0x01}},
        {"indigo", "藍", {0x16, 0x5E, 0x83}},
        {"black", "墨", clBlack},
    };
    // English names are compared lowered, so RED and Red match; Japanese names are compared
    // against the text as given.
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Named& ink : kInks) {
        if (lower == ink.english || text == ink.japanese) return ink.color;
    }
    unsigned r = 0, g = 0, b = 0;
    char tail = 0;
    // %x also accepts a sign, spaces or a 0x prefix, so a count of 3 alone does not prove six hex
    // digits; the length of 7 and the digit scan after the '#' do. At that length tail is never
    // filled. Example: #FF8000 gives 255, 128, 0.
    if (text.size() == 7 && std::sscanf(text.c_str(), "#%2x%2x%2x%c", &r, &g, &b, &tail) == 3 &&
        text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                static_cast<std::uint8_t>(b)};
    }
    throw BadInput{Filled(Tr("--color: \"{1}\" is no ink: red (赤), vermilion (朱), indigo (藍), "
                             "black (墨) or #RRGGBB"),
                          {text})};
}

// Whether the path ends so, in any case.
bool EndsWith(const std::string& path, std::string_view ending) {
    // Compares from the end and lowers only the path's characters, so the ending must be passed in
    // lower case: "Stamp.PDF" ends with ".pdf".
    return path.size() >= ending.size() &&
           std::equal(ending.rbegin(), ending.rend(), path.rbegin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// The vector format that the output's name asks for, by its ending in any case.
std::optional<VectorFormat> VectorFormatOf(const std::string& path) {
    if (EndsWith(path, ".svg")) return VectorFormat::Svg;
    if (EndsWith(path, ".pdf")) return VectorFormat::Pdf;
    return std::nullopt;
}
bool IsPngName(const std::string& path) { return EndsWith(path, ".png"); }

// The extension of the file that a path names, from its last dot, or nothing where its
// name has none (a leading dot is a hidden file's, not an extension).
std::string ExtensionOf(const std::string& path) {
    // find_last_of gives npos where there is no separator, and npos + 1 wraps to 0. Examples:
    // "out.d/stamp" has its last dot before the name, so it gives nothing; ".hidden" gives
    // nothing; "a/b.PNG" gives ".PNG".
    const std::size_t nameStart = path.find_last_of("/\\") + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) return {};
    return path.substr(dot);
}

CsvEncoding CsvEncodingNamed(const std::string& name) {
    return name == "utf-8"    ? CsvEncoding::Utf8
           : name == "cp932"  ? CsvEncoding::Cp932
           : name == "utf-16" ? CsvEncoding::Utf16
                              : CsvEncoding::Detect;
}

// The stamp a settings file of the program holds, read as the program reads it at its
// start; its font size only where the caller takes it.
StampInputs ReadSettings(const std::string& path, bool takesFontSize) {
    // Checked first, so a missing or unreadable file is reported with the system's reason before
    // ReadStoredStamp is tried.
    if (const std::optional<std::string> reason = UnreadableReason(path))
        throw BadInput{Filled(Tr("--from-settings: cannot read {1}: {2}"), {path, *reason})};
    std::optional<StoredStamp> stored;
    try {
        stored = ReadStoredStamp(ProfilePathOf(path));
    } catch (const Exception& e) {
        throw BadInput{"--from-settings: " + e.Message()};
    }
    if (!stored)
        throw BadInput{
            Filled(Tr("--from-settings: {1} holds no stamp (no \"Name\" under [Marupo])"), {path})};
    StampInputs inputs;
    inputs.topText = stored->topText;
    inputs.bottomText = stored->bottomText;
    // When --font-size was given, the stored size is not parsed at all, so a bad FontSize in the
    // file is then no error.
    if (!takesFontSize) return inputs;
    try {
        inputs.fontSize = StrToInt(stored->fontSize);
    } catch (const EConvertError& e) {
        throw BadInput{"--from-settings: FontSize: " + e.Message()};
    }
    return inputs;
}

}  // namespace

// Any whole number passes here, not just the three sizes; a text that is no number gives nullopt,
// which RequestFrom turns into a BadInput.
std::optional<int> FontSizeFrom(const std::string& given) {
    try {
        return StrToInt(AnsiString(Trimmed(HalfWidth(given))));
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

TDateTime ParseDate(const std::string& text, const std::string& what) {
    // Requires exactly ten characters, with dashes at positions 4 and 7 and nowhere else, and
    // digits elsewhere. "2024-5-02" is too short; "2024--5-02" has dashes at 4 and 7 but three of
    // them, so the count rejects it.
    const bool shaped =
        text.size() == 10 && text[4] == '-' && text[7] == '-' &&
        std::all_of(
            text.begin(), text.end(),
            [&](char c) { return c == '-' || std::isdigit(static_cast<unsigned char>(c)); }) &&
        std::count(text.begin(), text.end(), '-') == 2;
    if (!shaped)
        throw BadInput{
            Filled(Tr("{1}: \"{2}\" is not a date of the form YYYY-MM-DD"), {what, text})};
    // The shape check leaves only digits in each field, so stoi neither fails nor sees a sign
    // here.
    const int y = std::stoi(text.substr(0, 4));
    const auto m = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
    const auto d = static_cast<unsigned>(std::stoi(text.substr(8, 2)));
    if (y < 1)
        throw BadInput{Filled(Tr("{1}: the year of {2} is not from 1 to 9999"), {what, text})};
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m},
                                          std::chrono::day{d}};
    // ok() refuses month 00 or 13 and days past the month's end: 2023-02-29 is refused and
    // 2024-02-29 accepted.
    if (!ymd.ok()) throw BadInput{Filled(Tr("{1}: {2} is no day of the calendar"), {what, text})};
    return EncodeDate(ymd);
}

AnsiString StampText(const std::string& what, const std::string& utf8) {
    // UTF-8 keeps control characters below 0x20, as ASCII does; each byte of a multi-byte
    // character is 0x80 or more and passes. A tab is reported as U+0009.
    const auto control = std::find_if(utf8.begin(), utf8.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (control != utf8.end()) {
        char code[8];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*control));
        throw BadInput{Filled(Tr("{1}: holds the control character {2}, which a stamp cannot show"),
                              {what, code})};
    }
    try {
        // A character that ToAnsi cannot map comes back as UnmappableCharacter and is rethrown as
        // BadInput under the option's name.
        return ToAnsi(utf8);
    } catch (const UnmappableCharacter& e) {
        throw BadInput{what + ": " + e.Message()};
    }
}

AnsiString DateText(TDateTime date, const std::string& pattern, const std::string& separator) {
    try {
        return StampText("--date-format", FormatDatePattern(date, pattern, separator));
    } catch (const EDatePattern& e) {
        throw BadInput{"--date-format: " + e.Message()};
    }
}

std::filesystem::path PathOf(const std::string& utf8) {
    // Built from a u8string, so the bytes are read as UTF-8 rather than in the system's narrow
    // encoding.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::optional<std::string> UnreadableReason(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(PathOf(path), error);
    if (error) return error.message();
    if (std::filesystem::is_directory(status))
        return std::make_error_code(std::errc::is_a_directory).message();
    if (std::filesystem::is_regular_file(status)) {
        // errno is cleared so that a stale value is not reported; where the failed open leaves it
        // at 0, EACCES is reported.
        errno = 0;
        std::ifstream file(PathOf(path), std::ios::binary);
        if (!file) return std::generic_category().message(errno ? errno : EACCES);
    }
    return std::nullopt;
}

void SaveStampVectors(const Request& request, const StampInputs& inputs, const AnsiString& dateText,
                      const std::string& path, AtLink atLink, PendingSyncs* pending) {
    DrawStampVectors(request.format, inputs, dateText, *request.vectorFormat,
                     request.png.transparentWhite)
        ->SaveToFile(path, atLink, pending);
}

std::vector<std::string> CutWarnings(const PictureFormat& format, const StampInputs& inputs,
                                     const AnsiString& dateText) {
    // Adds one line for each part that CutTexts reports as cut; an empty list means everything
    // fits.
    std::vector<std::string> warnings;
    const std::string size = std::to_string(inputs.fontSize);
    for (const StampPart cut : CutTexts(format, inputs, dateText)) {
        switch (cut) {
            case StampPart::TopText:
                warnings.push_back(Filled(Tr("warning: the top text \"{1}\" does not fit the stamp "
                                             "at {2} points, and the picture shows it cut"),
                                          {FromAnsi(inputs.topText), size}));
                break;
            case StampPart::BottomText:
                warnings.push_back(Filled(Tr("warning: the bottom text \"{1}\" does not fit the "
                                             "stamp at {2} points, and the picture shows it cut"),
                                          {FromAnsi(inputs.bottomText), size}));
                break;
            case StampPart::Date:
                warnings.push_back(Filled(Tr("warning: the date \"{1}\" does not fit the stamp's "
                                             "band, and the picture shows it cut"),
                                          {FromAnsi(dateText)}));
                break;
        }
    }
    return warnings;
}

PictureFormat PngDrawing(PictureFormat format, const PngOptions& png) {
    // format is a copy, so the request's own ink is untouched; only the bitmap is drawn in black,
    // where RequestFrom set inkShownAs for white ink on transparent paper.
    if (png.inkShownAs) format.ink = clBlack;
    return format;
}

Request RequestFrom(const Options& o) {
    Request request;
    // The colour is parsed first, so a bad --color is reported ahead of any other fault.
    request.format.ink = ParseColor(o.color);
    request.png.transparentWhite = o.transparent;
    // A white ink is drawn in a stand-in, so that it stays opaque on transparent paper.
    if (o.transparent && request.format.ink == clWhite) request.png.inkShownAs = clWhite;
    if (o.dpi && o.scaleGiven) throw BadInput{Tr("--dpi picks the scale: give one of them")};
    if (o.into.document) {
        if (o.dpi || o.scaleGiven)
            throw BadInput{
                Tr("--scale and --dpi size a picture; --into puts the stamp in as vectors, at "
                   "the size that --size gives")};
        if (o.transparent && o.into.opaque)
            throw BadInput{Tr("--transparent and --opaque: give one of them")};
        // VectorFormatOf gives nullopt for a name that is neither .svg nor .pdf, and nullopt
        // compares unequal to Svg, so only .svg and .png are refused here; other extensions are
        // refused further down.
        if (VectorFormatOf(o.output) == VectorFormat::Svg || IsPngName(o.output))
            throw BadInput{
                Filled(Tr("-o {1}: --into writes a PDF file; name it .pdf"), {o.output})};
    }
    // The pixels are the system's at a whole scale, so the density is 96 times that: the
    // stamp is its own 20.1 mm on paper whatever the scale.
    PictureFormat& format = request.format;
    // Adding 48 rounds to the nearest multiple of 96. For example, --dpi 300 gives (300 + 48) / 96
    // = 3, which means 228 × 228 pixels at 288 dpi and the notice below; --dpi 96 gives scale 1
    // and no notice. CLI11's range of 96 to 1536 already keeps the result within 1 to 16.
    format.scale = o.dpi ? std::clamp((*o.dpi + 48) / 96, 1, 16) : o.scale;
    format.width = format.height = 76 * format.scale;
    request.png.dotsPerInch = 96 * format.scale;
    request.separator = FromAnsi(DateSeparatorFrom(LocaleDateSeparatorSetting()));
    request.datePattern = o.datePattern;
    if (o.date) request.date = ParseDate(*o.date);
    // The text is thrown away, and the date is fixed so the outcome does not depend on the day. It
    // runs before the batch branch, so batches are checked too.
    DateText(EncodeDate(2000, 1, 1), o.datePattern, request.separator);  // a pattern's faults, once
    if (o.dpi && *o.dpi != request.png.dotsPerInch) {
        const std::string side = std::to_string(format.width);
        request.notice =
            Filled(Tr("--dpi {1}: drawn at {2} dpi, {3} × {3} pixels, the nearest "
                      "whole scale at which the stamp is 20.1 mm"),
                   {std::to_string(*o.dpi), std::to_string(request.png.dotsPerInch), side});
    }
    const std::optional<int> fontSize = FontSizeFrom(o.fontSize);
    if (!fontSize) {
        throw BadInput{
            Filled(Tr("--font-size: \"{1}\" is no size: 16 (large), 10 (normal) or 8 (small)"),
                   {o.fontSize})};
    }
    request.fontSize = *fontSize;
    request.fontSizeGiven = o.fontSizeGiven;
    if (o.batch) {
        // options.cpp only makes --out-dir need --batch; this check covers the other direction.
        if (o.outDir.empty()) throw BadInput{Tr("--batch needs --out-dir")};
        request.job = Request::Job::Batch;
        request.csv = *o.batch;
        request.encoding = CsvEncodingNamed(o.csvEncoding);
        request.outDir = o.outDir;
        std::string pictures = o.batchFormat;
        std::transform(pictures.begin(), pictures.end(), pictures.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // png leaves vectorFormat empty, meaning bitmaps; svg and pdf are made into names that
        // VectorFormatOf reads.
        if (pictures != "png") request.vectorFormat = VectorFormatOf("." + pictures);
        return request;
    }
    if (o.output.empty()) throw BadInput{Tr("--output is required")};
    const std::string extension = ExtensionOf(o.output);
    // A name with no extension, such as - or stamp, is allowed and drawn as a bitmap because
    // vectorFormat stays empty; out.jpg is refused.
    if (!extension.empty() && !IsPngName(o.output) && !VectorFormatOf(o.output)) {
        throw BadInput{Filled(Tr("-o {1}: \"{2}\" is no format that marupo-render writes: name "
                                 "the file .png, .svg or .pdf"),
                              {o.output, extension})};
    }
    request.output = o.output;
    request.vectorFormat = VectorFormatOf(o.output);
    if (o.into.document) {
        request.job = Request::Job::Into;
        request.into = o.into;
    }
    request.top = o.top;
    request.bottom = o.bottom;
    // A bare --from-settings is kept as an empty path, which StampInputsOf resolves through
    // RendererSettingsPath.
    if (o.settingsGiven) request.settings = o.settings.value_or("");
    return request;
}

StampInputs StampInputsOf(const Request& request) {
    StampInputs inputs;
    if (request.settings) {
        std::string path = *request.settings;
        // If RendererSettingsPath fails, the failure is reported as bad input under
        // --from-settings.
        if (path.empty()) {
            try {
                path = RendererSettingsPath();
            } catch (const Exception& e) {
                throw BadInput{"--from-settings: " + e.Message()};
            }
        }
        inputs = ReadSettings(path, !request.fontSizeGiven);
    } else {
        // Without settings both texts are required; with settings, either may still be given and
        // then replaces the stored one below.
        if (!request.top)
            throw BadInput{Tr("--top is required (or --from-settings); ") + CommandLine::Usage()};
        if (!request.bottom)
            throw BadInput{Tr("--bottom is required (or --from-settings); ") +
                           CommandLine::Usage()};
    }
    if (request.top) inputs.topText = StampText("--top", *request.top);
    if (request.bottom) inputs.bottomText = StampText("--bottom", *request.bottom);
    // For example, settings with --font-size 16 draw at 16, and settings alone keep the stored
    // size; without settings the request's size is always used, 10 by default.
    if (!request.settings || request.fontSizeGiven) inputs.fontSize = request.fontSize;
    // Without --date, Now() is read here, when the inputs are resolved.
    inputs.date = request.date.value_or(Now());
    return inputs;
}

}  // namespace marupo
