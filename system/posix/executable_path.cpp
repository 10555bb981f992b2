/*
 * Takes the running program's path from the /proc/self/exe link; the UTF-8 form is the same
 * string.
 */
#include "system/executable_path.h"

#include <filesystem>
#include <system_error>

namespace marupo {

std::string ExecutablePathUtf8() { return ExecutablePath(); }

std::string ExecutablePath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    // An empty string where the link cannot be read.
    return error ? std::string() : path.string();
}

PathRules SystemPathRules() { return kPosixPaths; }

}  // namespace marupo
