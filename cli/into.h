#pragma once

// The renderer's --into: the stamp on a page of an existing PDF file instead of a picture of
// its own. Its options here; its job, which reads the document, stamps it and writes the
// result to the output (the document itself, it may be) whole or not at all, in jobs.h.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "pdf/pdf_stamp.h"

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

}  // namespace marupo
