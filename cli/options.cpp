/*
 * Builds the renderer's CLI11 command line in the constructor, with every option bound to a field
 * of m_options, and turns arguments into an Options record in Parse. Parse first screens the list
 * for help and for long options given with one dash, and only then hands it to CLI11. CLI11's
 * refusals leave as exceptions, which main hands to Message or, for --version, to Exit. Message
 * rewrites the refusals it recognises by matching CLI11's English text. Usage and Help are fixed
 * text and do not touch the parsed state.
 */
#include "cli/options.h"

#include <algorithm>
#include <iterator>
#include <regex>
#include <sstream>
#include <utility>

#include "system/command_line.h"
#include "system/messages.h"

namespace marupo {

// The options and the combinations that CLI11 checks; what each means is in Help.
CommandLine::CommandLine() : m_app("", "marupo-render") {
    // Each option writes straight into m_options through the reference CLI11 keeps, so a field
    // keeps its default from options.h unless its option is given.
    Options& o = m_options;
    m_app.set_help_flag();  // the help is ours (Help)
    // Also registered with CLI11 so that the one-dash check in Parse finds --help: -help is
    // refused as a BadOption instead of being read as -h -e -l -p.
    m_app.add_flag("-h,--help", o.help);
    m_app.set_version_flag("--version", "marupo-render " MARUPO_VERSION);
    CLI::Option* topOption = m_app.add_option("--top", o.top);
    CLI::Option* bottomOption = m_app.add_option("--bottom", o.bottom);
    m_app.add_option("--date", o.date);
    m_app.add_option("--font-size", o.fontSize);
    m_app.add_option("--date-format", o.datePattern);
    m_app.add_option("--color", o.color);
    m_app.add_flag("--transparent", o.transparent);
    // A --scale outside 1 to 16 fails as a ValidationError, which Message rewords as not a whole
    // number from 1 to 16; --dpi below works the same way.
    m_app.add_option("--scale", o.scale)->check(CLI::Range(1, 16));
    m_app.add_option("--dpi", o.dpi)->check(CLI::Range(96, 1536));
    // expected(0, 1) lets --from-settings stand bare, meaning the window's own settings; since a
    // bare one names no file, Parse reads whether it was given from CLI11's count.
    CLI::Option* settingsOption = m_app.add_option("--from-settings", o.settings)->expected(0, 1);
    CLI::Option* batchOption = m_app.add_option("--batch", o.batch);
    CLI::Option* outDirOption = m_app.add_option("--out-dir", o.outDir);
    // CsvEncodingNamed in request.cpp maps any name but these to Detect, so only this check keeps
    // a mistyped encoding from being taken as detect.
    CLI::Option* encodingOption =
        m_app.add_option("--csv-encoding", o.csvEncoding)
            ->check(CLI::IsMember({"detect", "utf-8", "cp932", "utf-16"}));
    // With CLI::ignore_case, PNG or Svg also pass; RequestFrom lowercases the value before using
    // it.
    CLI::Option* formatOption = m_app.add_option("--format", o.batchFormat)
                                    ->check(CLI::IsMember({"png", "svg", "pdf"}, CLI::ignore_case));
    CLI::Option* outputOption = m_app.add_option("-o,--output", o.output);
    CLI::Option* intoOption = AddIntoOptions(m_app, o.into);
    // A batch writes many files into --out-dir, so the options that name one picture or its texts
    // are refused beside --batch; CLI11 raises an ExcludesError, which Message turns into "do not
    // go together".
    for (CLI::Option* single : {outputOption, topOption, bottomOption, settingsOption, intoOption})
        batchOption->excludes(single);
    // These only need --batch; the reverse, --batch without --out-dir, is refused in RequestFrom.
    outDirOption->needs(batchOption);
    encodingOption->needs(batchOption);
    formatOption->needs(batchOption);
}

Options CommandLine::Parse(std::vector<std::string> arguments) {
    // The first element is the program's name, which CLI11 must not see as an argument.
    if (!arguments.empty()) arguments.erase(arguments.begin());
    for (const std::string& argument : arguments) {
        // Help wins wherever it stands before --, even beside arguments CLI11 would refuse,
        // because this returns before m_app.parse runs.
        if (argument == "-h" || argument == "--help") {
            m_options.help = true;
            return m_options;
        }
        // Everything after -- is a value, not an option, so the one-dash check stops there.
        if (argument == "--") break;
        // -top for --top: one dash and a long option's name, which CLI11 reads as -t -o -p.
        const std::string name = argument.substr(0, argument.find('='));
        // For example, -top gives the name -top, which is longer than two characters, starts with
        // one dash, and --top exists, so it throws BadOption; -top=x is caught the same way
        // through the part before '='. Options such as -o, and unknown ones such as -foo, pass on
        // to CLI11.
        if (name.size() > 2 && name[0] == '-' && name[1] != '-' &&
            m_app.get_option_no_throw("--" + name.substr(1))) {
            throw BadOption{Filled(Tr("{1}: options take two dashes: -{1}"), {argument})};
        }
    }
    std::reverse(arguments.begin(), arguments.end());  // CLI11 takes them last first
    // CLI11 throws a CLI::ParseError subclass for a refusal, and CLI::Success for --version, which
    // main passes to Exit.
    m_app.parse(arguments);
    // The fields alone cannot tell a default from the same value typed out: --font-size 10 and no
    // --font-size both leave "10", so CLI11's counts decide.
    m_options.fontSizeGiven = m_app.count("--font-size") > 0;
    m_options.scaleGiven = m_app.count("--scale") > 0;
    m_options.settingsGiven = m_app.count("--from-settings") > 0;
    return m_options;
}

int CommandLine::Exit(const CLI::Error& error) {
    std::ostringstream out;
    std::ostringstream errors;
    // m_app.exit writes into the two streams it is given instead of the console, so both are
    // gathered and printed as one block on the standard output, ending in a newline.
    const int status = m_app.exit(error, out, errors);
    std::string text = out.str() + errors.str();
    if (!text.empty() && text.back() != '\n') text += '\n';
    PrintOutput(text);
    return status;
}

std::string CommandLine::Message(const CLI::ParseError& error) {
    const std::string what = error.what();
    // CLI11's own words, which name the options and what was given: "A requires B", "A
    // excludes B", "The following arguments were not expected: X Y", "A: 1 required TEXT
    // missing", and the ones of a value that is out of range, none of a list, or no number.
    const auto between = [&](std::string_view word) -> std::pair<std::string, std::string> {
        const std::size_t at = what.find(word);
        if (at == std::string::npos) return {};
        return {what.substr(0, at), what.substr(at + word.size())};
    };
    if (dynamic_cast<const CLI::RequiresError*>(&error)) {
        const auto [option, needed] = between(" requires ");
        if (!option.empty()) return Filled(Tr("{1} needs {2}"), {option, needed});
    }
    if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
        const auto [option, other] = between(" excludes ");
        if (!option.empty())
            return Filled(Tr("{1} and {2} do not go together: give one of them"), {option, other});
    }
    // Parse reversed the list, so CLI11 names the extras in reverse; reading them back to front
    // gives "a b" for a command line that ended in a b.
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        const std::size_t colon = what.find(": ");
        if (colon != std::string::npos) {
            // The arguments came to CLI11 last first.
            std::istringstream words(what.substr(colon + 2));
            std::vector<std::string> extras{std::istream_iterator<std::string>(words), {}};
            std::string given;
            for (auto it = extras.rbegin(); it != extras.rend(); ++it)
                given += (given.empty() ? "" : " ") + *it;
            return Filled(Tr("{1}: no option of marupo-render takes this; marupo-render --help "
                             "lists them"),
                          {given});
        }
    }
    // Both patterns must match the whole text, so a refusal in any other shape misses them and is
    // returned unchanged at the end.
    if (dynamic_cast<const CLI::ValidationError*>(&error)) {
        // "A: Value V not in range L to H", "A: V not in {X,Y,Z}"
        static const std::regex range(R"(^(\S+): Value (.*) not in range (\S+) to (\S+)$)");
        static const std::regex member(R"(^(\S+): (.*) not in \{(.*)\}$)");
        std::smatch m;
        // The wording says whole number because both options with a range check, --scale and
        // --dpi, are ints.
        if (std::regex_match(what, m, range)) {
            return Filled(Tr("{1}: \"{2}\" is not a whole number from {3} to {4}"),
                          {m.str(1), m.str(2), m.str(3), m.str(4)});
        }
        if (std::regex_match(what, m, member))
            return Filled(Tr("{1}: \"{2}\" is none of {3}"), {m.str(1), m.str(2), m.str(3)});
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error)) {
        // "Could not convert: A = V"
        static const std::regex conversion(R"(^Could not convert: (\S+) = (.*)$)");
        std::smatch m;
        if (std::regex_match(what, m, conversion))
            return Filled(Tr("{1}: \"{2}\" is no whole number"), {m.str(1), m.str(2)});
    }
    // Only a mismatch whose text says missing is reworded; any other keeps CLI11's wording.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        const std::size_t colon = what.find(':');
        if (colon != std::string::npos && what.find(" missing") != std::string::npos)
            return Filled(Tr("{1} needs a value"), {what.substr(0, colon)});
    }
    // A refusal that none of the checks above recognise keeps CLI11's own English text,
    // untranslated.
    return what;
}

// main prints this when there is no argument at all, and StampInputsOf appends it to the refusal
// of a missing --top or --bottom.
std::string CommandLine::Usage() {
    return Tr(
        "usage: marupo-render --top TEXT --bottom TEXT -o FILE [OPTIONS]; marupo-render "
        "--help lists the options");
}

std::string CommandLine::Help() {
    // Lines of at most 78 columns, a wide character taking two, so that no console wraps them.
    std::string help =
        Tr("marupo-render draws the マルポ date stamp as a picture, with no window:\n"
           "76 × 76 pixels as the window makes it, larger, or as SVG or PDF vectors.\n"
           "\n"
           "Usage: marupo-render --top TEXT --bottom TEXT [OPTIONS] -o FILE\n"
           "       marupo-render --from-settings [FILE.ini] [OPTIONS] -o FILE\n"
           "       marupo-render --batch FILE.csv --out-dir FOLDER [OPTIONS]\n");
    help += Tr("       marupo-render --into FILE.pdf [OPTIONS] -o FILE.pdf\n");
    help +=
        Tr("\n"
           "The stamp:\n"
           "  --top TEXT          the text above the band (the department)\n"
           "  --bottom TEXT       the text below the band (the name)\n"
           "  --date YYYY-MM-DD   the date in the band (default: today)\n"
           "  --font-size N       16 large (one character), 10 normal (four), 8 small\n"
           "                      (five); any other size draws no texts (default: 10)\n"
           "  --date-format PATTERN\n"
           "                      yyyy yy mm m dd d; the era's name gg (令和) or initial g\n"
           "                      (R) and its year ee e; / the locale's separator; \"text\"\n"
           "                      as it stands (default: yyyy/mm/dd; gge年m月d日 gives\n"
           "                      令和6年5月2日)\n"
           "  --color INK         red (赤), vermilion (朱), indigo (藍), black (墨) or\n"
           "                      #RRGGBB, in any case (default: red)\n"
           "  --from-settings [FILE.ini]\n"
           "                      the texts and the size from a settings file of マルポ,\n"
           "                      by default the window's own; --top, --bottom and\n"
           "                      --font-size given as well take precedence\n"
           "\n"
           "The output:\n"
           "  -o, --output FILE   the picture: FILE.png, or vectors as FILE.svg or\n"
           "                      FILE.pdf; - for the standard output\n"
           "  --transparent       white written transparent, the ink opaque\n"
           "  --scale K           the design K times larger, 76K × 76K pixels, K from 1 to\n"
           "                      16 (default: 1)\n"
           "  --dpi D             the scale at which the stamp is its own 20.1 mm at about\n"
           "                      D dots per inch, D from 96 to 1536 (the nearest multiple\n"
           "                      of 96)\n"
           "\n"
           "Batches:\n"
           "  --batch FILE.csv    one picture per row of a CSV file whose first row is\n"
           "                      top,bottom,date,size or 上段,下段,日付,サイズ (date and\n"
           "                      size may be left out); dates as 2024/5/2, 令和6年5月2日\n"
           "                      or R6.5.2\n"
           "  --out-dir FOLDER    where the batch's pictures go, made where it is missing\n"
           "  --format F          the batch's pictures: png, svg or pdf (default: png)\n"
           "  --csv-encoding E    utf-8, cp932 or utf-16 (default: a byte-order mark says,\n"
           "                      else UTF-8 where the file is valid UTF-8, else cp932)\n");
    help +=
        Tr("\n"
           "The PDF page:\n"
           "  --into FILE.pdf     the stamp on a page of a PDF file, added as an\n"
           "                      incremental update and written to -o (which may be the\n"
           "                      same file)\n"
           "  --page N            the page, from 1 (default: 1)\n"
           "  --at X,Y            millimetres from the page's top-left corner to the\n"
           "                      stamp's (default: 0,0)\n"
           "  --size MM           the stamp's diameter on the page, 1 to 1000 (default:\n"
           "                      20.1)\n"
           "  --flatten           the stamp into the page's own content instead of an\n"
           "                      annotation\n"
           "  --opaque            a white disc under the ink\n");
    help +=
        Tr("\n"
           "The rest:\n"
           "  -h, --help          this help\n"
           "  --version           the version number\n"
           "\n"
           "Examples:\n"
           "  marupo-render --top 営業部 --bottom 山田 --date 2024-05-02 -o 印影.png\n"
           "  marupo-render --from-settings --scale 4 --transparent -o 印影.png\n"
           "  marupo-render --batch 名簿.csv --out-dir 印影 --format svg\n");
    // Passed outside Tr, so this example line is the same in every language.
    help += "  marupo-render --from-settings --into 稟議書.pdf --at 150,20 -o 稟議書.pdf\n";
    help +=
        Tr("\n"
           "Status 0 when the picture was written, 2 for bad input, 1 when it could not be\n"
           "written; a line on the standard error says why.\n");
    return help;
}

}  // namespace marupo
