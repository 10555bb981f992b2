#include "system/executable_path.h"

#include "system/win32/wide_text.h"
#include "system/win32/windows_api.h"

namespace marupo {
namespace {

// The program's own path through GetModuleFileNameA or W, which cut a path that does not
// fit: asked again with more room until it does.
template <typename Char, typename Call>
std::basic_string<Char> ModulePath(Call getModuleFileName) {
    std::basic_string<Char> path(MAX_PATH, Char{});
    for (;;) {
        const DWORD length =
            getModuleFileName(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::string ExecutablePath() { return ModulePath<char>(GetModuleFileNameA); }

std::string ExecutablePathUtf8() { return Utf8Of(ModulePath<wchar_t>(GetModuleFileNameW)); }

PathRules SystemPathRules() { return kWindowsPaths; }

}  // namespace marupo
