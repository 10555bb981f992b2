/*
 * Finds the user's configuration folder and creates folders. HOME is used first, then the password
 * database, and ConfigHomeFrom weighs that against XDG_CONFIG_HOME. MakeFolders returns no value
 * on success, else the system's error text.
 */
#include "system/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace marupo {

std::string UserConfigHome() {
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
        const passwd* user = getpwuid(getuid());
        // home stays null where neither source gives one.
        home = user ? user->pw_dir : nullptr;
    }
    return ConfigHomeFrom(std::getenv("XDG_CONFIG_HOME"), home);
}

std::optional<std::string> MakeFolders(const std::string& folder) {
    struct stat status {};
    if (stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return std::nullopt;
    // Each folder from the top down; one that is there already is taken as it is.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return std::strerror(errno);
        if (end == std::string::npos) break;
    }
    // EEXIST also comes from a file standing in the way, hence this check.
    if (stat(folder.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISDIR(status.st_mode)) return std::strerror(ENOTDIR);
    return std::nullopt;
}

}  // namespace marupo
