// The renderer's side of the PDF stamping module: found beside the program (the build
// folder) or in the program's own library folder (installed), loaded at the first stamp.
#include <dlfcn.h>

#include <filesystem>

#include "pdf/pdf_module.h"
#include "system/executable_path.h"

namespace marupo {
namespace {

PdfModuleEntry LoadEntry() {
    const std::filesystem::path folder = std::filesystem::path(ExecutablePath()).parent_path();
    std::string reasons;
    const auto note = [&reasons](const std::string& reason) {
        reasons += (reasons.empty() ? "" : "; ") + reason;
    };
    for (const std::filesystem::path& file :
         {folder / kPdfModuleFile, folder / MARUPO_PDF_MODULE_FROM_BINDIR / kPdfModuleFile}) {
        if (void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (void* entry = dlsym(module, kPdfModuleEntry))
                return reinterpret_cast<PdfModuleEntry>(entry);
            note(file.string() + " has no entry");
            dlclose(module);
        } else if (const char* reason = dlerror()) {
            note(reason);
        }
    }
    throw Exception("the PDF stamping module cannot be loaded: " + reasons);
}

}  // namespace

bool PdfStampingAvailable() { return true; }

std::string StampIntoPdf(std::string_view document, const VectorDrawing& stamp,
                         const PdfStampPlace& place, const PdfStampNote& note) {
    static const PdfModuleEntry entry = LoadEntry();
    std::string text;
    switch (entry(document, stamp, place, note, text)) {
        case PdfModuleResult::Done:
            return text;
        case PdfModuleResult::Refused:
            throw EPdfRefused(text);
        case PdfModuleResult::OutOfMemory:
            throw EOutOfResources();
        case PdfModuleResult::Failed:
            break;
    }
    throw Exception(text);
}

}  // namespace marupo
