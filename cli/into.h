#pragma once

// The renderer's --into: the stamp on a page of an existing PDF file instead of a picture of
// its own. Its options, their checks, and the run.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "pdf/pdf_stamp.h"
#include "stamp/draw_stamp.h"

namespace marupo {

struct IntoOptions {
    std::optional<std::string> document;  // --into
    PdfStampPlace place;
    std::string at;    // "X,Y" as given
    std::string size;  // as given
    bool opaque = false;
};

// Adds --into, --page, --at, --size, --flatten and --opaque, the others needing the first.
CLI::Option* AddIntoOptions(CLI::App& app, IntoOptions& into);

// Reads the document, stamps it and writes the result to output, whole or not at all; the
// output may be the document itself. The stamp is its ink alone, unless it is opaque. Throws
// EPdfRefused for what cannot be stamped (a bad place, an unreadable or refused document)
// and Exception for a write that failed.
void StampInto(const IntoOptions& into, const PictureFormat& format, const StampInputs& inputs,
               const AnsiString& dateText, const std::string& output);

}  // namespace marupo
