/*
 * Derives the settings folder from given values: "/home/u" and "/home/u/" both give
 * "/home/u/.config".
 */
#include "system/user_folders.h"

namespace marupo {

std::string ConfigHomeFrom(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && xdgConfigHome[0] == '/') return xdgConfigHome;
    if (home && home[0] != '\0') {
        std::string folder = home;
        if (folder.back() != '/') folder += '/';
        return folder + ".config";
    }
    return {};
}

}  // namespace marupo
