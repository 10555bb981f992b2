// marupo-render: draws the stamp picture to a PNG, SVG or PDF file, with no window and no
// display.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "cli/into.h"
#include "system/command_line.h"
#include "system/cp932.h"
#include "system/date_text.h"
#include "system/executable_path.h"
#include "graphics/png_file.h"
#include "system/str_to_int.h"
#include "graphics/vector_picture.h"
#include "settings/settings_file.h"
#include "stamp/date_pattern.h"
#include "stamp/draw_stamp.h"

namespace {

constexpr int kBadInput = 2;
constexpr int kCannotWrite = 1;

struct BadInput {
    std::string message;
};

// "YYYY-MM-DD" as a calendar date: four digits, a hyphen, two digits, a hyphen, two digits.
marupo::TDateTime ParseDate(const std::string& text, const std::string& what = "--date") {
    const bool shaped =
        text.size() == 10 && text[4] == '-' && text[7] == '-' &&
        std::all_of(
            text.begin(), text.end(),
            [&](char c) { return c == '-' || std::isdigit(static_cast<unsigned char>(c)); }) &&
        std::count(text.begin(), text.end(), '-') == 2;
    if (!shaped) throw BadInput{what + ": \"" + text + "\" is not a date of the form YYYY-MM-DD"};
    const int y = std::stoi(text.substr(0, 4));
    const auto m = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
    const auto d = static_cast<unsigned>(std::stoi(text.substr(8, 2)));
    if (y < 1) throw BadInput{what + ": the year of " + text + " is not from 1 to 9999"};
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m},
                                          std::chrono::day{d}};
    if (!ymd.ok()) throw BadInput{what + ": " + text + " is no day of the calendar"};
    return marupo::EncodeDate(ymd);
}

// A text for the stamp, in code page 932: no control character (a line break, a tab, a
// NUL), which the stamp cannot show, and no character that the code page has not.
marupo::AnsiString StampText(const std::string& what, const std::string& utf8) {
    const auto control = std::find_if(utf8.begin(), utf8.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (control != utf8.end()) {
        char code[8];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*control));
        throw BadInput{what + ": holds the control character " + code +
                       ", which a stamp cannot show"};
    }
    try {
        return marupo::ToAnsi(utf8);
    } catch (const marupo::UnmappableCharacter& e) {
        throw BadInput{what + ": " + e.Message()};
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

// A path given in UTF-8, for the standard library on either system.
std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Why a file that is only read cannot be: missing, a folder, or a regular file that is
// refused; nothing where it can. A FIFO is not opened to find out, since its writer
// gives its text to the first reader only.
std::optional<std::string> UnreadableReason(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(PathOf(path), error);
    if (error) return error.message();
    if (std::filesystem::is_directory(status))
        return std::make_error_code(std::errc::is_a_directory).message();
    if (std::filesystem::is_regular_file(status)) {
        errno = 0;
        std::ifstream file(PathOf(path), std::ios::binary);
        if (!file) return std::generic_category().message(errno ? errno : EACCES);
    }
    return std::nullopt;
}

// The stamp a settings file of the program holds, read as the program reads it at its
// start; its font size only where the caller takes it.
marupo::StampInputs ReadSettings(const std::string& path, bool takesFontSize) {
    if (const std::optional<std::string> reason = UnreadableReason(path))
        throw BadInput{"--from-settings: cannot read " + path + ": " + *reason};
    const std::optional<marupo::StoredStamp> stored = marupo::ReadStoredStamp(path);
    if (!stored)
        throw BadInput{"--from-settings: " + path + " holds no stamp (no \"Name\" under [Marupo])"};
    marupo::StampInputs inputs;
    inputs.topText = stored->topText;
    inputs.bottomText = stored->bottomText;
    if (!takesFontSize) return inputs;
    try {
        inputs.fontSize = marupo::StrToInt(stored->fontSize);
    } catch (const marupo::EConvertError& e) {
        throw BadInput{"--from-settings: FontSize: " + e.Message()};
    }
    return inputs;
}

// Whether the path ends so, in any case.
bool EndsWith(const std::string& path, std::string_view ending) {
    return path.size() >= ending.size() &&
           std::equal(ending.rbegin(), ending.rend(), path.rbegin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// The vector format that the output's name asks for, by its ending in any case.
std::optional<marupo::VectorFormat> VectorFormatOf(const std::string& path) {
    if (EndsWith(path, ".svg")) return marupo::VectorFormat::Svg;
    if (EndsWith(path, ".pdf")) return marupo::VectorFormat::Pdf;
    return std::nullopt;
}
bool IsPngName(const std::string& path) { return EndsWith(path, ".png"); }

marupo::AnsiString DateText(marupo::TDateTime date, const std::string& pattern,
                            const std::string& separator) {
    try {
        return StampText("--date-format", marupo::FormatDatePattern(date, pattern, separator));
    } catch (const marupo::EDatePattern& e) {
        throw BadInput{"--date-format: " + e.Message()};
    }
}

// What a PNG is drawn in: the ink itself, or a stand-in where the PNG writes the ink in
// another colour (a white ink on transparent paper).
marupo::PictureFormat PngDrawing(marupo::PictureFormat format, const marupo::PngOptions& png) {
    if (png.inkShownAs) format.ink = marupo::clBlack;
    return format;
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

// The batch's CSV file, read in pieces where it is a file; a pipe or a device (standard
// input, a FIFO) is read whole first, since it can be read only once.
std::unique_ptr<marupo::ByteSource> OpenCsv(const std::string& path) {
    if (const std::optional<std::string> reason = UnreadableReason(path))
        throw BadInput{"--batch: cannot read " + path + ": " + *reason};
    std::error_code error;
    if (std::filesystem::is_regular_file(PathOf(path), error)) {
        auto file = std::make_unique<marupo::FileSource>(path);
        if (file->IsOpen()) return file;
    }
    errno = 0;
    std::ifstream stream(PathOf(path), std::ios::binary);
    if (!stream)
        throw BadInput{"--batch: cannot read " + path + ": " +
                       std::generic_category().message(errno ? errno : EACCES)};
    std::ostringstream contents;
    contents << stream.rdbuf();
    return std::make_unique<marupo::TextSource>(contents.str());
}

// The folder of a batch's pictures, made where it is missing (its parent must exist).
void MakeFolder(const std::string& outDir) {
    const std::filesystem::path folder = PathOf(outDir);
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return;
    if (std::filesystem::exists(folder, error))
        throw BadInput{"--out-dir: " + outDir + " is no folder"};
    if (!std::filesystem::create_directory(folder, error) || error)
        throw marupo::Exception("cannot create " + outDir + ": " + error.message());
}

// One picture per row after the header, into the folder; a row with a problem is reported
// with its number and skipped. The file is read through first, so that a file that is no
// batch (not text, no header, no rows) is refused before anything is made. A write that
// fails for want of room ends the batch there. Status 0 when every row was written, 2 when
// a row was bad input, 1 when a picture could not be written.
int RunBatch(const std::string& csv, marupo::CsvEncoding encoding, const std::string& outDir,
             const BatchStyle& style) {
    const std::unique_ptr<marupo::ByteSource> source = OpenCsv(csv);
    int rows = 0;
    try {
        if (encoding == marupo::CsvEncoding::Detect) encoding = marupo::DetectCsvEncoding(*source);
        marupo::ReadCsvRows(*source, encoding, [&](int row, std::vector<std::string>& fields) {
            if (row == 0 && !marupo::IsBatchHeader(fields)) {
                throw BadInput{"the first row is not the header \"" +
                               std::string(marupo::kBatchHeader) +
                               "\" (date and size may be left out)"};
            }
            rows = row;
        });
        source->Rewind();
    } catch (const BadInput& e) {
        throw BadInput{"--batch: " + csv + ": " + e.message};
    } catch (const marupo::Exception& e) {
        throw BadInput{"--batch: " + csv + ": " + e.Message()};
    }
    if (rows == 0) throw BadInput{"--batch: " + csv + ": no rows"};
    MakeFolder(outDir);

    const char mark = marupo::SystemPathRules().folderMarks.front();
    const std::string prefix = outDir.back() == mark ? outDir : outDir + mark;
    const int digits = marupo::BatchNumberDigits(rows);

    const bool progress = marupo::ErrorIsTerminal();
    marupo::KeepFreedMemoryForReuse();
    int status = 0;
    int written = 0;
    std::unique_ptr<marupo::TBitmap> picture;
    // A complaint on a line of its own, below the progress line where there is one.
    const auto complain = [&](const std::string& message) {
        marupo::PrintErrorLine((progress ? "\n" : "") + std::string("marupo-render: ") + message);
    };
    struct OutOfRoom {};
    const auto drawRow = [&](int number, const std::vector<std::string>& row) {
        if (number == 0) return;
        const auto report = [&](const std::string& message, int rowStatus) {
            complain("row " + std::to_string(number) + ": " + message);
            status = status == 0 || rowStatus == kCannotWrite ? rowStatus : status;
        };
        try {
            if (row.size() < 2 || row.size() > 4)
                throw BadInput{"has " + std::to_string(row.size()) + " fields, not 2 to 4"};
            marupo::StampInputs inputs;
            inputs.topText = StampText("top text", row[0]);
            inputs.bottomText = StampText("bottom text", row[1]);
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
            marupo::DrawStampWithDateText(
                picture, style.format, inputs,
                DateText(inputs.date, style.datePattern, style.separator));
            marupo::SavePngFile(*picture, prefix + marupo::BatchFileName(number, row[1], digits),
                                style.png, marupo::AtLink::Replace);
            ++written;
        } catch (const BadInput& e) {
            report(e.message, kBadInput);
        } catch (const marupo::EWriteError& e) {
            if (!marupo::IsLackOfSpace(e.Reason())) {
                report(e.Message(), kCannotWrite);
            } else {
                report(e.Message() + "; the batch stops there, " + std::to_string(written) +
                           " of " + std::to_string(rows) + " pictures written",
                       kCannotWrite);
                throw OutOfRoom{};
            }
        } catch (const marupo::Exception& e) {
            report(e.Message(), kCannotWrite);
        }
        if (progress) {
            marupo::PrintProgress(std::to_string(number) + "/" + std::to_string(rows) + " rows, " +
                                  std::to_string(written) + " pictures");
        }
    };
    try {
        marupo::ReadCsvRows(*source, encoding, [&](int number, std::vector<std::string>& row) {
            drawRow(number, row);
        });
    } catch (const OutOfRoom&) {
        return kCannotWrite;
    } catch (const marupo::Exception& e) {
        complain("--batch: " + csv + ": " + e.Message());  // the file changed under the batch
        return kBadInput;
    }
    if (progress) marupo::PrintErrorLine("");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Draws the マルポ date stamp as a 76 x 76 PNG picture, larger, or as SVG or PDF vectors.",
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
    app.set_version_flag("--version", "marupo-render " MARUPO_VERSION);
    CLI::Option* topOption = app.add_option("--top", top, "the text above the band (department)");
    CLI::Option* bottomOption =
        app.add_option("--bottom", bottom, "the text below the band (name)");
    app.add_option("--date", date, "the date in the band, YYYY-MM-DD (default: today)");
    app.add_option("--font-size", fontSize,
                   "text size in points: 16 large, 10 normal, 8 small; any other draws no texts")
        ->capture_default_str();
    app.add_option("--date-format", datePattern,
                   "yyyy yy mm m dd d, the era's gg (令和) g (R) ee e, \"text\" or 'text'; / is "
                   "the locale's separator")
        ->capture_default_str();
    app.add_option("--color", color, "red, vermilion (朱), indigo (藍), black (墨) or #RRGGBB")
        ->capture_default_str();
    app.add_flag("--transparent", transparent, "white written fully transparent, the ink opaque");
    app.add_option("--scale", scale, "the design K times larger, 76K x 76K pixels")
        ->check(CLI::Range(1, 16))
        ->capture_default_str();
    app.add_option("--dpi", dpi,
                   "the scale for the stamp's own size (20.1 mm) at about D dots per inch: "
                   "the nearest multiple of 96, written into the PNG")
        ->check(CLI::Range(96, 1536));
    CLI::Option* settingsOption =
        app.add_option("--from-settings", settings,
                       "the texts and the size from a settings file of the program, by default "
                       "the window's own; --top, --bottom and --font-size given as well take "
                       "precedence")
            ->expected(0, 1);
    std::optional<std::string> batch;
    std::string outDir;
    std::string csvEncoding = "detect";
    CLI::Option* batchOption =
        app.add_option("--batch", batch,
                       "a CSV file with the header top,bottom,date,size: top text, bottom text, "
                       "optional date YYYY-MM-DD, optional font size; one picture per row into "
                       "--out-dir");
    CLI::Option* outDirOption =
        app.add_option("--out-dir", outDir, "the folder of the batch's pictures");
    CLI::Option* encodingOption =
        app.add_option("--csv-encoding", csvEncoding,
                       "utf-8, cp932 or utf-16; by default a byte-order mark says, else UTF-8 "
                       "where the file is valid UTF-8 and code page 932 where not")
            ->check(CLI::IsMember({"detect", "utf-8", "cp932", "utf-16"}))
            ->capture_default_str();
    CLI::Option* outputOption = app.add_option(
        "-o,--output", output,
        "the PNG file to write, - for the standard output; a name ending .svg or .pdf writes "
        "vectors instead");
    marupo::IntoOptions into;
    CLI::Option* intoOption = marupo::AddIntoOptions(app, into);
    for (CLI::Option* single : {outputOption, topOption, bottomOption, settingsOption, intoOption})
        batchOption->excludes(single);
    outDirOption->needs(batchOption);
    encodingOption->needs(batchOption);

    try {
        std::vector<std::string> arguments = marupo::CommandLineUtf8(argc, argv);
        if (!arguments.empty()) arguments.erase(arguments.begin());
        std::reverse(arguments.begin(), arguments.end());  // CLI11 takes them last first
        app.parse(arguments);
    } catch (const CLI::Success& e) {  // --help and --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        marupo::PrintErrorLine(std::string("marupo-render: ") + e.what());
        return kBadInput;
    }

    marupo::FailWritesPastTheSizeLimit();

    marupo::PictureFormat format;
    marupo::PngOptions png;
    std::string separator;
    std::optional<marupo::VectorFormat> vectorFormat;
    try {
        format.ink = ParseColor(color);
        png.transparentWhite = transparent;
        // A white ink is drawn in a stand-in, so that it stays opaque on transparent paper.
        if (transparent && format.ink == marupo::clWhite) png.inkShownAs = marupo::clWhite;
        if (dpi && app.count("--scale")) throw BadInput{"--dpi picks the scale: give one of them"};
        if (into.document) {
            if (dpi || app.count("--scale"))
                throw BadInput{
                    "--scale and --dpi size a picture; --into puts the stamp in as "
                    "vectors, at the size that --size gives"};
            if (transparent && into.opaque)
                throw BadInput{"--transparent and --opaque: give one of them"};
            if (VectorFormatOf(output) == marupo::VectorFormat::Svg || IsPngName(output))
                throw BadInput{"-o " + output + ": --into writes a PDF file; name it .pdf"};
        }
        // The pixels are the system's at a whole scale, so the density is 96 times that: the
        // stamp is its own 20.1 mm on paper whatever the scale.
        format.scale = dpi ? std::clamp((*dpi + 48) / 96, 1, 16) : scale;
        format.width = format.height = 76 * format.scale;
        png.dotsPerInch = 96 * format.scale;
        separator =
            marupo::FromAnsi(marupo::DateSeparatorFrom(marupo::LocaleDateSeparatorSetting()));
        const std::optional<marupo::TDateTime> day =
            date ? std::optional(ParseDate(*date)) : std::nullopt;
        DateText(marupo::EncodeDate(2000, 1, 1), datePattern,
                 separator);  // a pattern's faults, once
        if (dpi && *dpi != png.dotsPerInch) {
            const std::string side = std::to_string(format.width);
            marupo::PrintErrorLine(
                "marupo-render: --dpi " + std::to_string(*dpi) + ": drawn at " +
                std::to_string(png.dotsPerInch) + " dpi, " + side + " × " + side +
                " pixels, the nearest whole scale at which the stamp is 20.1 mm");
        }
        if (batch) {
            if (outDir.empty()) throw BadInput{"--batch needs --out-dir"};
            const marupo::CsvEncoding encoding =
                csvEncoding == "utf-8"    ? marupo::CsvEncoding::Utf8
                : csvEncoding == "cp932"  ? marupo::CsvEncoding::Cp932
                : csvEncoding == "utf-16" ? marupo::CsvEncoding::Utf16
                                          : marupo::CsvEncoding::Detect;
            return RunBatch(*batch, encoding, outDir,
                            {PngDrawing(format, png), datePattern, separator, day, fontSize, png});
        }
        if (output.empty()) throw BadInput{"--output is required"};
        vectorFormat = VectorFormatOf(output);
    } catch (const BadInput& e) {
        marupo::PrintErrorLine("marupo-render: " + e.message);
        return kBadInput;
    } catch (const marupo::Exception& e) {
        marupo::PrintErrorLine("marupo-render: " + e.Message());
        return kCannotWrite;
    }

    try {
        marupo::StampInputs inputs;
        if (app.count("--from-settings")) {
            if (!settings || settings->empty()) {
                try {
                    settings = marupo::RendererSettingsPath();
                } catch (const marupo::Exception& e) {
                    throw BadInput{"--from-settings: " + e.Message()};
                }
            }
            inputs = ReadSettings(*settings, app.count("--font-size") == 0);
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
        if (into.document) {
            marupo::StampInto(into, format, inputs, dateText, output);
        } else if (vectorFormat) {
            // On paper the stamp's own size at every scale: 96 of the design's pixels an inch.
            marupo::TVectorPicture picture(format.width, format.height, format.pixelsPerInch,
                                           {*vectorFormat, transparent, 96 * format.scale});
            marupo::PaintStamp(picture.Canvas(), format, inputs, dateText);
            picture.SaveToFile(output);
        } else {
            std::unique_ptr<marupo::TBitmap> picture;
            marupo::DrawStampWithDateText(picture, PngDrawing(format, png), inputs, dateText);
            marupo::SavePngFile(*picture, output, png);
        }
    } catch (const BadInput& e) {
        marupo::PrintErrorLine("marupo-render: " + e.message);
        return kBadInput;
    } catch (const marupo::EPdfRefused& e) {
        marupo::PrintErrorLine("marupo-render: " + e.Message());
        return kBadInput;
    } catch (const marupo::Exception& e) {
        marupo::PrintErrorLine("marupo-render: " + e.Message());
        return kCannotWrite;
    }
    return 0;
}
