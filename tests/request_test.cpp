// The renderer's options checked into one request, in the process: every combination that
// is refused says why in a line, and what is accepted is the job it asks for.
#include "cli/request.h"

#include <gtest/gtest.h>

namespace marupo {
namespace {

// Puts the program name first, as argv does, so the arguments parse as a real command line. Errors
// found while parsing leave as CLI::ParseError.
Options Parsed(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "marupo-render");
    CommandLine commandLine;
    return commandLine.Parse(arguments);
}

// The message of the request's refusal, or empty where the request is made.
std::string Refusal(const std::vector<std::string>& arguments) {
    // Both RequestFrom and StampInputsOf run, so a refusal thrown by either is returned. Any other
    // exception escapes to the test.
    try {
        const Request request = RequestFrom(Parsed(arguments));
        StampInputsOf(request);
        return {};
    } catch (const BadInput& e) {
        return e.message;
    }
}

TEST(Request, RefusesWhatDoesNotGoTogether) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* says;
    };
    // Each `says` is a piece searched for inside the message, not the whole message.
    const Case cases[] = {
        {"no output", {"--top", "a", "--bottom", "b"}, "--output is required"},
        {"no top text", {"--bottom", "b", "-o", "x.png"}, "--top is required (or --from-settings)"},
        {"no bottom text", {"--top", "a", "-o", "x.png"}, "--bottom is required"},
        {"a scale and a density",
         {"--dpi", "300", "--scale", "2", "-o", "x.png"},
         "--dpi picks the scale"},
        {"an ink that is none", {"--color", "pink", "-o", "x.png"}, "\"pink\" is no ink"},
        {"a day not in the calendar",
         {"--date", "2024-02-30", "-o", "x.png"},
         "no day of the calendar"},
        {"a pattern's fault", {"--date-format", "yyy", "-o", "x.png"}, "--date-format"},
        {"a batch without its folder", {"--batch", "rows.csv"}, "--batch needs --out-dir"},
        {"a PDF stamp named as a picture",
         {"--into", "in.pdf", "-o", "x.png"},
         "--into writes a PDF file"},
        {"a PDF stamp at a scale",
         {"--into", "in.pdf", "--scale", "2", "-o", "x.pdf"},
         "--scale and --dpi"},
        {"a PDF stamp transparent and opaque",
         {"--into", "in.pdf", "--transparent", "--opaque", "-o", "x.pdf"},
         "--transparent and --opaque"},
        {"a text the stamp cannot show",
         {"--top", "a\tb", "--bottom", "b", "-o", "x.png"},
         "U+0009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second Refusal call runs only to print the message when the check fails.
        EXPECT_NE(Refusal(c.arguments).find(c.says), std::string::npos) << Refusal(c.arguments);
    }
}

TEST(Request, IsTheJobItAsksFor) {
    // The extension's letter case does not matter: ".SVG" still picks SVG.
    const Request svg = RequestFrom(Parsed({"--top", "a", "--bottom", "b", "-o", "stamp.SVG"}));
    EXPECT_EQ(svg.job, Request::Job::Picture);
    EXPECT_EQ(svg.vectorFormat, VectorFormat::Svg);
    const Request png =
        RequestFrom(Parsed({"--top", "a", "--bottom", "b", "--dpi", "300", "-o", "x.png"}));
    EXPECT_FALSE(png.vectorFormat);
    // 300 dpi gives scale 3, so the density written is 3 × 96 = 288, and a side is 3 × 76 = 228
    // pixels, as the notice reports.
    EXPECT_EQ(png.format.scale, 3);
    EXPECT_EQ(png.png.dotsPerInch, 288);
    EXPECT_NE(png.notice.find("drawn at 288 dpi, 228 × 228 pixels"), std::string::npos)
        << png.notice;
    EXPECT_EQ(RequestFrom(Parsed({"--batch", "rows.csv", "--out-dir", "out"})).job,
              Request::Job::Batch);
    const Request into = RequestFrom(Parsed(
        {"--top", "a", "--bottom", "b", "--into", "in.pdf", "--page", "2", "-o", "out.pdf"}));
    EXPECT_EQ(into.job, Request::Job::Into);
    EXPECT_EQ(into.into.place.page, 2);
    // --page without --into is refused by the parser itself, before RequestFrom runs.
    EXPECT_THROW(Parsed({"--page", "2", "-o", "x.pdf"}), CLI::ParseError) << "--page needs --into";
}

}  // namespace
}  // namespace marupo
