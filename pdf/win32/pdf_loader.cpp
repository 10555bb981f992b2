// The PDF stamping module on Windows: marupo-pdf.dll, from the program's own folder by its
// full path, and what it needs from the system's folder. Never from the search path, where
// a file of that name planted in the current folder would load.
#include "pdf/pdf_module.h"
#include "system/executable_path.h"
#include "system/messages.h"
#include "system/win32/wide_text.h"
#include "system/win32/win32_error.h"
#include "system/win32/windows_api.h"

namespace marupo {

PdfModuleEntry LoadPdfModuleEntry() {
    std::string path = ExecutablePathUtf8();
    path.erase(path.find_last_of("\\/") + 1);
    path += kPdfModuleFile;
    const auto missing = [&path](const std::string& reason) {
        return EPdfModuleMissing(
            Filled(Tr("the PDF stamping module cannot be loaded: {1}"), {path + ": " + reason}));
    };
    const std::wstring file = WideOf(path);
    HMODULE module = LoadLibraryExW(
        file.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Windows 7 without its update KB2533623 knows none of those flags: the full path with
    // the search starting in the module's folder, where what it needs is the system's own.
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) throw missing(LastWin32Error().message());
    if (FARPROC entry = GetProcAddress(module, kPdfModuleEntry))
        return reinterpret_cast<PdfModuleEntry>(reinterpret_cast<void*>(entry));
    FreeLibrary(module);
    throw missing(Tr("it has no entry"));
}

}  // namespace marupo
