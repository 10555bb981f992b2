#pragma once

#include <optional>
#include <string>
#include <utility>

namespace marupo {

// The file and face index of a font family, for FreeType to open: on Linux the installed
// face that fontconfig finds, in a web page the face that the page carries. Throws
// Exception where there is none.
std::pair<std::string, int> FontFileFor(const std::string& family);

// The file and face index where the system's own package of the family puts it, for the
// families whose packages the program depends on, or nullopt: to be opened first, and taken
// where it holds that family, since asking fontconfig reads every font folder's cache, which
// takes longer than drawing a stamp.
std::optional<std::pair<std::string, int>> PackagedFontFileFor(const std::string& family);

}  // namespace marupo
