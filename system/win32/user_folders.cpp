#include "system/user_folders.h"

#include "system/win32/wide_text.h"
#include "system/win32/win32_error.h"
#include "system/win32/windows_api.h"

namespace marupo {

std::string UserConfigHome() { return {}; }

std::optional<std::string> MakeFolders(const std::string& folder) {
    // The path is bytes of the ANSI code page, as the program's own path is.
    const std::wstring wide = WideOf(folder, CP_ACP);
    // A folder that is there is taken as it is: a share's server (\\server) is no folder to make.
    const DWORD there = GetFileAttributesW(wide.c_str());
    if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    // Each part from the top down; one that cannot be made (a drive, a share's name) is
    // passed over, and the folder itself decides: there, or the last refusal's reason.
    std::optional<std::string> refused;
    for (std::size_t end = wide.find_first_of(L"\\/");; end = wide.find_first_of(L"\\/", end + 1)) {
        const std::wstring part = wide.substr(0, end);
        if (!part.empty() && !CreateDirectoryW(part.c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            refused = LastWin32Error().message();
        if (end == std::wstring::npos) break;
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return refused ? refused : LastWin32Error().message();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::string("a file stands in its place");
    return std::nullopt;
}

}  // namespace marupo
