#include "system/command_line.h"

#include "system/win32/wide_text.h"
#include "system/win32/windows_api.h"
// after windows.h
#include <shellapi.h>

namespace marupo {

std::vector<std::string> CommandLineUtf8(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
        if (length > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), length, nullptr, nullptr);
        arguments.push_back(std::move(utf8));
    }
    LocalFree(wide);
    return arguments;
}

namespace {

// Text to a standard handle: to a console in Unicode, elsewhere as UTF-8 bytes.
void WriteTo(DWORD handle, const std::string& utf8) {
    const HANDLE to = GetStdHandle(handle);
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(to, &mode)) {
        const std::wstring wide = WideOf(utf8);
        WriteConsoleW(to, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        WriteFile(to, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    }
}

void WriteError(const std::string& utf8) { WriteTo(STD_ERROR_HANDLE, utf8); }

}  // namespace

bool ErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void PrintOutput(const std::string& utf8) { WriteTo(STD_OUTPUT_HANDLE, utf8); }

void PrintErrorLine(const std::string& utf8) { WriteError(utf8 + "\n"); }

void PrintProgress(const std::string& utf8) { WriteError("\r" + utf8); }

// Windows has no file-size limit of a process.
void FailWritesPastTheSizeLimit() {}

// The process heap keeps what is freed for later allocations already.
void KeepFreedMemoryForReuse() {}

}  // namespace marupo
