#pragma once

// The renderer's options as the command line gives them, before any is checked against
// another: the low-level record that request.h turns into one request.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/into.h"

namespace marupo {

struct Options {
    std::optional<std::string> top;
    std::optional<std::string> bottom;
    std::optional<std::string> date;
    std::string fontSize = "10";  // as given; the request reads it
    std::string output;
    std::string datePattern = "yyyy/mm/dd";
    std::string color = "red";
    bool transparent = false;
    int scale = 1;
    std::optional<int> dpi;
    std::optional<std::string> settings;  // --from-settings's file, empty for the window's
    std::optional<std::string> batch;
    std::string outDir;
    std::string csvEncoding = "detect";
    std::string batchFormat = "png";
    IntoOptions into;
    // Which were given at all, where a default and an absent option mean different things.
    bool fontSizeGiven = false;
    bool scaleGiven = false;
    bool settingsGiven = false;
    bool help = false;  // -h or --help anywhere: the help, and nothing else
};

// A long option given with one dash (-top), which CLI11 would take for -t -o -p.
struct BadOption {
    std::string message;
};

// The renderer's command line: its options, their help and the combinations CLI11 checks
// (an option that needs or excludes another).
class CommandLine {
  public:
    CommandLine();
    // The options of the arguments, the program's name first. Throws CLI::ParseError for
    // what CLI11 refuses, CLI::Success after --version, and BadOption for a long option
    // given with one dash.
    Options Parse(std::vector<std::string> arguments);
    // What CLI11 writes for a CLI::Success (--version) to the standard output, and the
    // status it gives.
    int Exit(const CLI::Error& error);
    // A refusal of CLI11's in the user's language where it is one of those that say which
    // options: an unknown one, one that needs or excludes another, one without its value.
    static std::string Message(const CLI::ParseError& error);

    // The help: the options grouped, each with its values and default, and examples.
    static std::string Help();
    // The one line of usage, for a command line that asks for nothing.
    static std::string Usage();

  private:
    CLI::App m_app;
    Options m_options;
};

}  // namespace marupo
