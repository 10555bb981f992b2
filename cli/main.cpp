// marupo-render: draws the stamp picture to a PNG, SVG or PDF file, with no window and no
// display.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp932.h"
#include "platform/command_line.h"
#include "platform/date_text.h"
#include "platform/executable_path.h"
#include "platform/png_file.h"
#include "platform/str_to_int.h"
#include "platform/vector_picture.h"
#include "cli/batch.h"
#include "settings/settings_file.h"
#include "stamp/date_pattern.h"
#include "stamp/draw_stamp.h"

namespace {

constexpr int kBadInput = 2;
constexpr int kCannotWrite = 1;

struct BadInput {
    std::string message;
};

// "YYYY-MM-DD" as a calendar date.
marupo::TDateTime ParseDate(const std::string& text, const std::string& what = "--date") {
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    char tail = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3 ||
        text[4] != '-' || text[7] != '-') {
        throw BadInput{what + ": \"" + text + "\" is not a date of the form YYYY-MM-DD"};
    }
    if (y < 1 || y > 9999) throw BadInput{what + ": the year of " + text + " is not from 1 to 9999"};
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m},
                                          std::chrono::day{d}};
    if (!ymd.ok()) throw BadInput{what + ": " + text + " is no day of the calendar"};
    return marupo::EncodeDate(ymd);
}

marupo::AnsiString StampText(const char* option, const std::string& utf8) {
    try {
        return marupo::ToAnsi(utf8);
    } catch (const marupo::UnmappableCharacter& e) {
        throw BadInput{std::string(option) + ": " + e.Message()};
    }
}

// An ink by name or as #RRGGBB.
marupo::TColor ParseColor(const std::string& text) {
    struct Named {
        const char* english;
        const char* japanese;
        marupo::TColor color;
    };
    static const Named kInks[] = {
        {"red", "赤", marupo::clRed},
        {"vermilion", "朱", {0xEB, 0x61, 0x01}},
        {"indigo", "藍", {0x16, 0x5E, 0x83}},
        {"black", "墨", marupo::clBlack},
    };
    for (const Named& ink : kInks) {
        if (text == ink.english || text == ink.japanese) return ink.color;
    }
    unsigned r = 0, g = 0, b = 0;
    char tail = 0;
    if (text.size() == 7 && std::sscanf(text.c_str(), "#%2x%2x%2x%c", &r, &g, &b, &tail) == 3 &&
        text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                static_cast<std::uint8_t>(b)};
    }
    throw BadInput{"--color: \"" + text +
                   "\" is no ink: red, vermilion (朱), indigo (藍), black (墨) or #RRGGBB"};
}

// The stamp a settings file of the program holds, read as the program reads it at its start.
marupo::StampInputs ReadSettings(const std::string& path) {
    const std::optional<marupo::StoredStamp> stored = marupo::ReadStoredStamp(path);
    if (!stored)
        throw BadInput{"--from-settings: " + path + " holds no stamp (no \"Name\" under [Marupo])"};
    marupo::StampInputs inputs;
    inputs.topText = stored->topText;
    inputs.bottomText = stored->bottomText;
    try {
        inputs.fontSize = marupo::StrToInt(stored->fontSize);
    } catch (const marupo::EConvertError& e) {
        throw BadInput{"--from-settings: FontSize: " + e.Message()};
    }
    return inputs;
}

// The vector format that the output's name asks for, by its ending in any case.
std::optional<marupo::VectorFormat> VectorFormatOf(const std::string& path) {
    const auto endsWith = [&](std::string_view ending) {
        return path.size() >= ending.size() &&
               std::equal(ending.rbegin(), ending.rend(), path.rbegin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    if (endsWith(".svg")) return marupo::VectorFormat::Svg;
    if (endsWith(".pdf")) return marupo::VectorFormat::Pdf;
    return std::nullopt;
}

marupo::AnsiString DateText(marupo::TDateTime date, const std::string& pattern,
                            const std::string& separator) {
    try {
        return StampText("--date-format", marupo::FormatDatePattern(date, pattern, separator));
    } catch (const marupo::EDatePattern& e) {
        throw BadInput{"--date-format: " + e.Message()};
    }
}

// What every picture of a batch shares.
struct BatchStyle {
    marupo::PictureFormat format;
    std::string datePattern;
    std::string separator;
    std::optional<marupo::TDateTime> date;  // for rows without one; today where none
    int fontSize;
    marupo::PngOptions png;
};

// A path given in UTF-8, for the standard library on either system.
std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(PathOf(path), std::ios::binary);
    if (!file) throw BadInput{"--batch: cannot read " + path};
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// One picture per row after the header, into the folder; a row with a problem is reported
// with its number and skipped. Status 0 when every row was written, 2 when a row was bad
// input, 1 when a picture could not be written.
int RunBatch(const std::string& csv, const std::string& outDir, const BatchStyle& style) {
    std::vector<std::vector<std::string>> rows;
    try {
        rows = marupo::CsvRows(ReadWholeFile(csv));
    } catch (const marupo::Exception& e) {
        throw BadInput{"--batch: " + csv + ": " + e.Message()};
    }
    if (!rows.empty()) rows.erase(rows.begin());  // the header
    const std::filesystem::path folder = PathOf(outDir);
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (!std::filesystem::is_directory(folder)) throw BadInput{"--out-dir: " + outDir + " is no folder"};

    const char mark = marupo::SystemPathRules().folderMarks.front();
    const std::string prefix = outDir.back() == mark ? outDir : outDir + mark;

    const bool progress = marupo::ErrorIsTerminal();
    marupo::KeepFreedMemoryForReuse();
    int status = 0;
    int written = 0;
    std::unique_ptr<marupo::TBitmap> picture;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::vector<std::string>& row = rows[i];
        // A complaint on a line of its own, below the progress line where there is one.
        const auto report = [&](const std::string& message, int rowStatus) {
            marupo::PrintErrorLine((progress ? "\n" : "") + std::string("marupo-render: row ") +
                                   std::to_string(number) + ": " + message);
            status = status == 0 || rowStatus == kCannotWrite ? rowStatus : status;
        };
        try {
            if (row.size() < 2 || row.size() > 4)
                throw BadInput{"has " + std::to_string(row.size()) + " fields, not 2 to 4"};
            marupo::StampInputs inputs;
            inputs.topText = StampText("top text", row[0]);
            inputs.bottomText = StampText("bottom text", row[1]);
            for (std::size_t field = 0; field < 2; ++field) {
                if (row[field].find_first_of("\r\n") != std::string::npos)
                    throw BadInput{std::string(field == 0 ? "top" : "bottom") +
                                   " text: a stamp's text holds no line break"};
            }
            inputs.date = row.size() > 2 && !row[2].empty() ? ParseDate(row[2], "date")
                                                           : style.date.value_or(marupo::Now());
            inputs.fontSize = style.fontSize;
            if (row.size() > 3 && !row[3].empty()) {
                try {
                    inputs.fontSize = marupo::StrToInt(marupo::AnsiString(row[3]));
                } catch (const marupo::EConvertError& e) {
                    throw BadInput{"font size: " + e.Message()};
                }
            }
            marupo::DrawStampWithDateText(picture, style.format, inputs,
                                          DateText(inputs.date, style.datePattern, style.separator));
            marupo::SavePngFile(*picture, prefix + marupo::BatchFileName(number, row[1]), style.png);
            ++written;
        } catch (const BadInput& e) {
            report(e.message, kBadInput);
        } catch (const marupo::Exception& e) {
            report(e.Message(), kCannotWrite);
        }
        if (progress) {
            marupo::PrintProgress(std::to_string(number) + "/" + std::to_string(rows.size()) +
                                  " rows, " + std::to_string(written) + " pictures");
        }
    }
    if (progress) marupo::PrintErrorLine("");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws the マルポ date stamp as a 76 x 76 PNG picture, larger, or as SVG or PDF vectors.",
                 "marupo-render"};
    std::string top;
    std::string bottom;
    std::optional<std::string> date;
    int fontSize = 10;
    std::string output;
    std::string datePattern = "yyyy/mm/dd";
    std::string color = "red";
    bool transparent = false;
    int scale = 1;
    std::optional<int> dpi;
    std::optional<std::string> settings;
    app.add_option("--top", top, "the text above the band (department)");
    app.add_option("--bottom", bottom, "the text below the band (name)");
    app.add_option("--date", date, "the date in the band, YYYY-MM-DD (default: today)");
    app.add_option("--font-size", fontSize,
                   "text size in points: 16 large, 10 normal, 8 small; any other draws no texts")
        ->capture_default_str();
    app.add_option("--date-format", datePattern,
                   "yyyy yy mm m dd d, the era's gg (令和) g (R) ee e, \"text\"; / is the "
                   "locale's separator")
        ->capture_default_str();
    app.add_option("--color", color, "red, vermilion (朱), indigo (藍), black (墨) or #RRGGBB")
        ->capture_default_str();
    app.add_flag("--transparent", transparent, "white written fully transparent");
    app.add_option("--scale", scale, "the design K times larger, 76K x 76K pixels")
        ->check(CLI::Range(1, 16))
        ->capture_default_str();
    app.add_option("--dpi", dpi,
                   "the scale for the stamp's own size (20.1 mm) at D dots per inch, written "
                   "into the PNG")
        ->check(CLI::Range(96, 1536));
    app.add_option("--from-settings", settings,
                   "the texts and the size from a settings file of the program; --top, "
                   "--bottom and --font-size given as well take precedence");
    std::optional<std::string> batch;
    std::string outDir;
    app.add_option("--batch", batch,
                   "a CSV file (UTF-8, a header row): top text, bottom text, optional date "
                   "YYYY-MM-DD, optional font size; one picture per row into --out-dir");
    app.add_option("--out-dir", outDir, "the folder of the batch's pictures");
    app.add_option("-o,--output", output,
                   "the PNG file to write; a name ending .svg or .pdf writes vectors instead");

    try {
        std::vector<std::string> arguments = marupo::CommandLineUtf8(argc, argv);
        if (!arguments.empty()) arguments.erase(arguments.begin());
        std::reverse(arguments.begin(), arguments.end());  // CLI11 takes them last first
        app.parse(arguments);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        marupo::PrintErrorLine(std::string("marupo-render: ") + e.what());
        return kBadInput;
    }

    const marupo::HeadlessGraphics graphics(argc, argv);

    marupo::PictureFormat format;
    std::string separator;
    std::optional<marupo::VectorFormat> vectorFormat;
    try {
        format.ink = ParseColor(color);
        if (dpi && app.count("--scale")) throw BadInput{"--dpi picks the scale: give one of them"};
        // 76 pixels at 96 dots per inch, as near as whole multiples come.
        format.scale = dpi ? std::clamp((*dpi + 48) / 96, 1, 16) : scale;
        format.width = format.height = 76 * format.scale;
        separator = marupo::FromAnsi(marupo::DateSeparatorFrom(marupo::LocaleDateSeparatorSetting()));
        if (batch) {
            if (outDir.empty()) throw BadInput{"--batch needs --out-dir"};
            const std::optional<marupo::TDateTime> day =
                date ? std::optional(ParseDate(*date)) : std::nullopt;
            return RunBatch(*batch, outDir,
                            {format, datePattern, separator, day, fontSize, {transparent, dpi.value_or(0)}});
        }
        if (output.empty()) throw BadInput{"--output is required"};
        vectorFormat = VectorFormatOf(output);
        if (vectorFormat && !marupo::VectorPicturesAvailable())
            throw BadInput{"-o " + output + ": this build writes PNG only; SVG and PDF pictures come "
                           "from the Linux build"};
    } catch (const BadInput& e) {
        marupo::PrintErrorLine("marupo-render: " + e.message);
        return kBadInput;
    }

    try {
        marupo::StampInputs inputs;
        if (settings) {
            inputs = ReadSettings(*settings);
        } else {
            for (const char* option : {"--top", "--bottom"}) {
                if (app.count(option) == 0)
                    throw BadInput{std::string(option) + " is required (or --from-settings)"};
            }
        }
        if (app.count("--top")) inputs.topText = StampText("--top", top);
        if (app.count("--bottom")) inputs.bottomText = StampText("--bottom", bottom);
        if (!settings || app.count("--font-size")) inputs.fontSize = fontSize;
        inputs.date = date ? ParseDate(*date) : marupo::Now();

        const marupo::AnsiString dateText = DateText(inputs.date, datePattern, separator);
        if (vectorFormat) {
            // On paper the stamp's own size at every scale: 96 of the design's pixels an inch.
            marupo::TVectorPicture picture(format.width, format.height, format.pixelsPerInch,
                                           {*vectorFormat, transparent, 96 * format.scale});
            marupo::PaintStamp(picture.Canvas(), format, inputs, dateText);
            picture.SaveToFile(output);
        } else {
            std::unique_ptr<marupo::TBitmap> picture;
            marupo::DrawStampWithDateText(picture, format, inputs, dateText);
            marupo::SavePngFile(*picture, output, {transparent, dpi.value_or(0)});
        }
    } catch (const BadInput& e) {
        marupo::PrintErrorLine("marupo-render: " + e.message);
        return kBadInput;
    } catch (const marupo::Exception& e) {
        marupo::PrintErrorLine("marupo-render: " + e.Message());
        return kCannotWrite;
    }
    return 0;
}
