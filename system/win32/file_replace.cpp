#include "system/file_replace.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "system/win32/wide_text.h"
#include "system/win32/win32_error.h"
#include "system/win32/windows_api.h"

namespace marupo {
namespace {

std::error_code LastError() { return LastWin32Error(); }

std::error_code WriteAll(HANDLE file, std::span<const std::string_view> pieces) {
    for (std::string_view contents : pieces) {
        while (!contents.empty()) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1 << 20));
            if (!WriteFile(file, contents.data(), chunk, &written, nullptr)) return LastError();
            if (written == 0) return std::make_error_code(std::errc::io_error);
            contents.remove_prefix(written);
        }
    }
    return {};
}

// The system's own rule for what a name means: NUL, CON, COM1 and the like in any folder
// and with any extension, and \\.\ names, are devices, which the full path shows as \\.\.
bool NamesDevice(const std::wstring& path) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return false;
    std::wstring full(length, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), length, full.data(), nullptr));
    return std::wstring_view(full).substr(0, 4) == std::wstring_view(L"\\\\.\\");
}

std::error_code WriteInPlace(const std::wstring& device,
                             std::span<const std::string_view> contents) {
    const HANDLE file =
        CreateFileW(device.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastError();
    std::error_code error = WriteAll(file, contents);
    if (!CloseHandle(file) && !error) error = LastError();
    return error;
}

// The temporary beside the target: the same folder, the name marked as ours.
std::wstring TemporaryBeside(const std::string& path) {
    const std::size_t mark = path.find_last_of("\\/:");
    const std::size_t nameStart = mark == std::string::npos ? 0 : mark + 1;
    return WideOf(path.substr(0, nameStart) + TemporaryNameFor(path.substr(nameStart)));
}

}  // namespace

// Paths are UTF-8, as the command line gives them (command_line.h), and reach the system
// in UTF-16. The new contents go to the temporary beside the file, are flushed, and replace the
// file in one move; a failure at any step leaves the old file and removes the temporary. A move
// replaces a link rather than its target, so both rules for links come to that here.
std::error_code ReplaceFileContents(const std::string& path,
                                    std::span<const std::string_view> contents, AtLink,
                                    PendingSyncs* pending) {
    if (path == "-") return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), contents);
    const std::wstring target = WideOf(path);
    if (NamesDevice(target)) return WriteInPlace(target, contents);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::make_error_code(std::errc::is_a_directory);
    const std::wstring temporary = TemporaryBeside(path);
    // CREATE_ALWAYS replaces only a temporary of ours, by its name.
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastError();
    std::error_code error = WriteAll(file, contents);
    if (!error && !pending && !FlushFileBuffers(file)) error = LastError();
    if (!CloseHandle(file) && !error) error = LastError();
    const DWORD move = MOVEFILE_REPLACE_EXISTING | (pending ? 0 : MOVEFILE_WRITE_THROUGH);
    if (!error && !MoveFileExW(temporary.c_str(), target.c_str(), move)) error = LastError();
    if (error) {
        DeleteFileW(temporary.c_str());
        return error;
    }
    if (pending) pending->Add(path, {});
    return {};
}

// Each file flushed with its metadata; the system keeps a folder's names by its own journal.
std::error_code PendingSyncs::Sync() {
    std::error_code error;
    for (const std::string& path : m_files) {
        const HANDLE file = CreateFileW(WideOf(path).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE || !FlushFileBuffers(file))
            error = error ? error : LastError();
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    m_files.clear();
    m_folders.clear();
    return error;
}

}  // namespace marupo
