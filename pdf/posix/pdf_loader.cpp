// The PDF stamping module on Linux: marupo-pdf.so, found beside the program (the build
// folder) or in the program's own library folder (installed).
#include <dlfcn.h>

#include <filesystem>

#include "pdf/pdf_module.h"
#include "system/executable_path.h"
#include "system/messages.h"

namespace marupo {

PdfModuleEntry LoadPdfModuleEntry() {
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
            note(file.string() + ": " + Tr("it has no entry"));
            dlclose(module);
        } else if (const char* reason = dlerror()) {
            note(reason);
        }
    }
    throw EPdfModuleMissing(Filled(Tr("the PDF stamping module cannot be loaded: {1}"), {reasons}));
}

}  // namespace marupo
