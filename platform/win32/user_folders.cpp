/*
 * Folder helpers for Windows. There is no configuration home, and MakeFolders creates each level
 * of a path in turn, returning an error message, or no value on success.
 */
#include "platform/user_folders.h"

#include "platform/win32/win32_error.h"
#include "platform/win32/windows_api.h"

namespace marupo {

// An empty path: no per-user configuration folder is given here.
std::string UserConfigHome() { return {}; }

std::optional<std::string> MakeFolders(const std::string& folder) {
    // The path is bytes of the ANSI code page, whose second bytes may be "\": split it
    // as characters.
    const int size = static_cast<int>(folder.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, folder.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, folder.data(), size, wide.data(), static_cast<int>(wide.size()));
    // Each separator ends a prefix to create, and the whole path comes last at npos; C:\a\b gives
    // C:, then C:\a, then C:\a\b.
    for (std::size_t end = wide.find_first_of(L"\\/");; end = wide.find_first_of(L"\\/", end + 1)) {
        const std::wstring part = wide.substr(0, end);
        // An empty prefix (from a leading separator) and a bare drive such as C: are not created.
        const bool root = part.empty() || (part.size() == 2 && part[1] == L':');
        if (!root && !CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return LastWin32Error().message();
        if (end == std::wstring::npos) break;
    }
    // A file in the folder's place makes CreateDirectoryW report ERROR_ALREADY_EXISTS, so the
    // attributes decide the result.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastWin32Error().message();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::string("a file stands in its place");
    return std::nullopt;
}

}  // namespace marupo
