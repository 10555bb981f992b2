#pragma once

#include <string>

#include "pdf/pdf_stamp.h"

// How the entry is exported from the module: by name, and alone.
#ifdef _WIN32
#define MARUPO_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define MARUPO_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace marupo {

// The PDF stamping as a module of its own, which the renderer loads only when it stamps a
// file: qpdf and what it needs take longer to load than a whole stamp takes to draw.
#ifdef _WIN32
inline constexpr const char* kPdfModuleFile = "marupo-pdf.dll";
#else
inline constexpr const char* kPdfModuleFile = "marupo-pdf.so";
#endif
inline constexpr const char* kPdfModuleEntry = "marupo_stamp_into_pdf";

// What the entry says of its work; the text is what to append to the document where it is
// done, the message where not.
enum class PdfModuleResult : int { Done = 0, Refused = 1, Failed = 2, OutOfMemory = 3 };

// StampIntoPdf across the module's edge, where no exception may pass.
using PdfModuleEntry = PdfModuleResult (*)(std::string_view document, const VectorDrawing& stamp,
                                           const PdfStampPlace& place, const PdfStampNote& note,
                                           std::string& text);

// The module's entry, from the module beside the program (or in its installed library
// folder) and from nowhere else; throws EPdfModuleMissing, saying why, where it cannot.
PdfModuleEntry LoadPdfModuleEntry();

}  // namespace marupo
