#include "system/executable_path.h"

#include "system/win32/wide_text.h"
#include "system/win32/windows_api.h"

namespace marupo {

std::string ExecutablePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::string();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // cut off: ask again with more room
    }
}

std::string ExecutablePathUtf8() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::string();
        if (length < path.size()) {
            path.resize(length);
            return Utf8Of(path);
        }
        path.resize(path.size() * 2);  // cut off: ask again with more room
    }
}

PathRules SystemPathRules() { return kWindowsPaths; }

}  // namespace marupo
