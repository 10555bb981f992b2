#include "platform/file_replace.h"

#include <string>

#include "platform/win32/win32_error.h"
#include "platform/win32/windows_api.h"

namespace marupo {
namespace {

std::error_code LastError() { return LastWin32Error(); }

// Paths are UTF-8, as the command line gives them (command_line.h); the system takes them
// in UTF-16, so that any name works whatever the ANSI code page.
std::wstring Wide(const std::string& utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                           nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

}  // namespace

// The new contents go to "<file>.tmp" beside the file, are flushed, and replace the file in
// one move; a failure at any step leaves the old file and removes the temporary.
std::error_code ReplaceFileContents(const std::string& path, std::string_view contents) {
    const std::wstring target = Wide(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::make_error_code(std::errc::is_a_directory);
    const std::wstring temporary = target + L".tmp";
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastError();
    std::error_code error;
    while (!contents.empty() && !error) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1 << 20));
        if (!WriteFile(file, contents.data(), chunk, &written, nullptr) || written == 0) {
            error = LastError();
        }
        contents.remove_prefix(written);
    }
    if (!error && !FlushFileBuffers(file)) error = LastError();
    if (!CloseHandle(file) && !error) error = LastError();
    if (!error && !MoveFileExW(temporary.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = LastError();
    }
    if (error) DeleteFileW(temporary.c_str());
    return error;
}

}  // namespace marupo
