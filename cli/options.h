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
    int fontSize = 10;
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
};

// The renderer's command line: its options, their help and the combinations CLI11 checks
// (an option that needs or excludes another).
class CommandLine {
  public:
    CommandLine();
    // The options of the arguments, the program's name first. Throws CLI::ParseError for
    // what CLI11 refuses, and CLI::Success after --help and --version.
    Options Parse(std::vector<std::string> arguments);
    // What CLI11 prints for a CLI::Success or CLI::ParseError, and the status it gives.
    int Exit(const CLI::Error& error) { return m_app.exit(error); }

  private:
    CLI::App m_app;
    Options m_options;
};

}  // namespace marupo
