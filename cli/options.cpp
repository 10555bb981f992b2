#include "cli/options.h"

#include <algorithm>

namespace marupo {

CommandLine::CommandLine()
    : m_app(
          "Draws the マルポ date stamp as a 76 x 76 PNG picture, larger, or as SVG or PDF vectors.",
          "marupo-render") {
    Options& o = m_options;
    m_app.set_version_flag("--version", "marupo-render " MARUPO_VERSION);
    CLI::Option* topOption =
        m_app.add_option("--top", o.top, "the text above the band (department)");
    CLI::Option* bottomOption =
        m_app.add_option("--bottom", o.bottom, "the text below the band (name)");
    m_app.add_option("--date", o.date, "the date in the band, YYYY-MM-DD (default: today)");
    m_app
        .add_option("--font-size", o.fontSize,
                    "text size in points: 16 large, 10 normal, 8 small; any other draws no texts")
        ->capture_default_str();
    m_app
        .add_option("--date-format", o.datePattern,
                    "yyyy yy mm m dd d, the era's gg (令和) g (R) ee e, \"text\" or 'text'; / is "
                    "the locale's separator")
        ->capture_default_str();
    m_app.add_option("--color", o.color, "red (赤), vermilion (朱), indigo (藍), black (墨) or #RRGGBB, in any case")
        ->capture_default_str();
    m_app.add_flag("--transparent", o.transparent,
                   "white written fully transparent, the ink opaque");
    m_app.add_option("--scale", o.scale, "the design K times larger, 76K x 76K pixels")
        ->check(CLI::Range(1, 16))
        ->capture_default_str();
    m_app
        .add_option("--dpi", o.dpi,
                    "the scale for the stamp's own size (20.1 mm) at about D dots per inch: "
                    "the nearest multiple of 96, written into the PNG")
        ->check(CLI::Range(96, 1536));
    CLI::Option* settingsOption =
        m_app
            .add_option("--from-settings", o.settings,
                        "the texts and the size from a settings file of the program, by default "
                        "the window's own; --top, --bottom and --font-size given as well take "
                        "precedence")
            ->expected(0, 1);
    CLI::Option* batchOption =
        m_app.add_option("--batch", o.batch,
                         "a CSV file with the header top,bottom,date,size (or 上段,下段,日付,サイズ): "
                         "top text, bottom text, optional date (2024-05-02, 2024/5/2, "
                         "令和6年5月2日, R6.5.2), optional font size; one picture per row into "
                         "--out-dir");
    CLI::Option* outDirOption =
        m_app.add_option("--out-dir", o.outDir, "the folder of the batch's pictures");
    CLI::Option* encodingOption =
        m_app
            .add_option("--csv-encoding", o.csvEncoding,
                        "utf-8, cp932 or utf-16; by default a byte-order mark says, else UTF-8 "
                        "where the file is valid UTF-8 and code page 932 where not")
            ->check(CLI::IsMember({"detect", "utf-8", "cp932", "utf-16"}))
            ->capture_default_str();
    CLI::Option* formatOption =
        m_app.add_option("--format", o.batchFormat, "the batch's pictures: png, svg or pdf")
            ->check(CLI::IsMember({"png", "svg", "pdf"}, CLI::ignore_case))
            ->capture_default_str();
    CLI::Option* outputOption = m_app.add_option(
        "-o,--output", o.output,
        "the PNG file to write, - for the standard output; a name ending .svg or .pdf writes "
        "vectors instead");
    CLI::Option* intoOption = AddIntoOptions(m_app, o.into);
    for (CLI::Option* single : {outputOption, topOption, bottomOption, settingsOption, intoOption})
        batchOption->excludes(single);
    outDirOption->needs(batchOption);
    encodingOption->needs(batchOption);
    formatOption->needs(batchOption);
}

Options CommandLine::Parse(std::vector<std::string> arguments) {
    if (!arguments.empty()) arguments.erase(arguments.begin());
    std::reverse(arguments.begin(), arguments.end());  // CLI11 takes them last first
    m_app.parse(arguments);
    m_options.fontSizeGiven = m_app.count("--font-size") > 0;
    m_options.scaleGiven = m_app.count("--scale") > 0;
    m_options.settingsGiven = m_app.count("--from-settings") > 0;
    return m_options;
}

}  // namespace marupo
