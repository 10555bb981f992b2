// marupo-render: draws the stamp picture to a PNG file, with no window and no display.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/date_text.h"
#include "platform/command_line.h"
#include "platform/png_file.h"
#include "stamp/draw_stamp.h"

namespace {

constexpr int kBadInput = 2;
constexpr int kCannotWrite = 1;

struct BadInput {
    std::string message;
};

// "YYYY-MM-DD" as a calendar date.
marupo::TDateTime ParseDate(const std::string& text) {
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    char tail = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3 ||
        text[4] != '-' || text[7] != '-') {
        throw BadInput{"--date: \"" + text + "\" is not a date of the form YYYY-MM-DD"};
    }
    if (y < 1 || y > 9999) throw BadInput{"--date: the year of " + text + " is not from 1 to 9999"};
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m},
                                          std::chrono::day{d}};
    if (!ymd.ok()) throw BadInput{"--date: " + text + " is no day of the calendar"};
    return marupo::EncodeDate(y, static_cast<int>(m), static_cast<int>(d));
}

marupo::AnsiString StampText(const char* option, const std::string& utf8) {
    try {
        return marupo::ToAnsi(utf8);
    } catch (const marupo::UnmappableCharacter& e) {
        throw BadInput{std::string(option) + ": " + e.Message()};
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws the マルポ date stamp as a 76 x 76 PNG picture.", "marupo-render"};
    std::string top;
    std::string bottom;
    std::optional<std::string> date;
    int fontSize = 10;
    std::string output;
    app.add_option("--top", top, "the text above the band (department)")->required();
    app.add_option("--bottom", bottom, "the text below the band (name)")->required();
    app.add_option("--date", date, "the date in the band, YYYY-MM-DD (default: today)");
    app.add_option("--font-size", fontSize,
                   "text size in points: 16 large, 10 normal, 8 small; any other draws no texts")
        ->capture_default_str();
    app.add_option("-o,--output", output, "the PNG file to write")->required();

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

    try {
        marupo::StampInputs inputs;
        inputs.topText = StampText("--top", top);
        inputs.bottomText = StampText("--bottom", bottom);
        inputs.date = date ? ParseDate(*date) : marupo::Now();
        inputs.fontSize = fontSize;

        std::unique_ptr<marupo::TBitmap> picture;
        marupo::DrawStamp(picture, marupo::PictureFormat{}, inputs,
                          marupo::DateSeparatorFrom(marupo::LocaleDateSeparatorSetting()));
        marupo::SavePngFile(*picture, output);
    } catch (const BadInput& e) {
        marupo::PrintErrorLine("marupo-render: " + e.message);
        return kBadInput;
    } catch (const marupo::Exception& e) {
        marupo::PrintErrorLine("marupo-render: " + e.Message());
        return kCannotWrite;
    }
    return 0;
}
