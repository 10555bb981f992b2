#pragma once

#include <optional>
#include <string>

namespace marupo {

// The folder where a user's programs keep their settings, by the XDG rules: the value of
// XDG_CONFIG_HOME where it is an absolute path (a relative one is ignored), else ".config"
// in the home folder; empty where neither is known.
std::string ConfigHomeFrom(const char* xdgConfigHome, const char* home);

// The same from this process's environment, the home from the user database where HOME
// is unset. Empty on Windows, whose programs keep their settings beside themselves.
std::string UserConfigHome();

// Makes the folder and every missing one above it, each open to its owner alone, as the
// XDG rules ask of a settings folder; a folder that is there already is left as it is.
// The system's reason where one cannot be made or a file stands in the way.
std::optional<std::string> MakeFolders(const std::string& folder);

}  // namespace marupo
