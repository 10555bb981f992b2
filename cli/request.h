#pragma once

// One request of the renderer: the options turned into what to draw, how and where, every
// combination of them checked here, in one place, before any job runs (jobs.h).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/into.h"
#include "cli/options.h"
#include "graphics/png_file.h"
#include "graphics/vector_picture.h"
#include "stamp/draw_stamp.h"
#include "system/date_text.h"

namespace marupo {

// The exit statuses.
inline constexpr int kBadInput = 2;
inline constexpr int kCannotWrite = 1;

// Input that the renderer refuses, in one line: status 2.
struct BadInput {
    std::string message;
};

struct Request {
    enum class Job { Picture, Batch, Into };
    Job job = Job::Picture;

    PictureFormat format;  // the ink and the scale
    PngOptions png;        // its transparentWhite is --transparent's, for vectors too
    std::string datePattern;
    std::string separator;          // the locale's, UTF-8
    std::optional<TDateTime> date;  // where given, else today
    // A line to say before the job runs: the density that --dpi comes to, where not its own.
    std::string notice;

    // The texts and the size: from the options, or from a settings file where one is
    // named (settings: its path), the options given as well taking precedence.
    std::optional<std::string> top;     // UTF-8
    std::optional<std::string> bottom;  // UTF-8
    std::optional<std::string> settings;
    int fontSize = 10;
    bool fontSizeGiven = false;

    // Picture and Into: the output; a picture's vectors where its name asks for them.
    std::string output;
    std::optional<VectorFormat> vectorFormat;
    // Batch.
    std::string csv;
    CsvEncoding encoding = CsvEncoding::Detect;
    std::string outDir;
    // Into.
    IntoOptions into;
};

// The request that the options make, every combination checked. Throws BadInput.
Request RequestFrom(const Options& options);

// The stamp's texts and size as the request gives them, a settings file's read where it
// names one. Throws BadInput.
StampInputs StampInputsOf(const Request& request);

// "YYYY-MM-DD" as a calendar date: four digits, a hyphen, two digits, a hyphen, two digits.
// Throws BadInput naming `what`.
TDateTime ParseDate(const std::string& text, const std::string& what = "--date");

// A font size as the settings file's is read (StrToInt), typed full-width or not, blanks
// around it ignored; nothing where it is no whole number.
std::optional<int> FontSizeFrom(const std::string& given);

// A text for the stamp, in code page 932: no control character (a line break, a tab, a
// NUL), which the stamp cannot show, and no character that the code page has not. Throws
// BadInput naming `what`.
AnsiString StampText(const std::string& what, const std::string& utf8);

// The date as the pattern writes it with the locale's separator, in code page 932.
AnsiString DateText(TDateTime date, const std::string& pattern, const std::string& separator);

// The stamp as the request's vectors, SVG or PDF, written to the path (vector_picture.h):
// on paper the stamp's own size at every scale.
void SaveStampVectors(const Request& request, const StampInputs& inputs,
                      const AnsiString& dateText, const std::string& path,
                      AtLink atLink = AtLink::WriteThrough, PendingSyncs* pending = nullptr);

// A warning for each text that the stamp cannot show whole (draw_stamp.h CutTexts), which
// the picture shows cut as the window would draw it.
std::vector<std::string> CutWarnings(const PictureFormat& format, const StampInputs& inputs,
                                     const AnsiString& dateText);

// Why a file that is only read cannot be: missing, a folder, or a regular file that is
// refused; nothing where it can. A FIFO is not opened to find out, since its writer gives
// its text to the first reader only.
std::optional<std::string> UnreadableReason(const std::string& path);

// What a PNG is drawn in: the ink itself, or a stand-in where the PNG writes the ink in
// another colour (a white ink on transparent paper).
PictureFormat PngDrawing(PictureFormat format, const PngOptions& png);

// A path given in UTF-8, for the standard library on either system.
std::filesystem::path PathOf(const std::string& utf8);

}  // namespace marupo
