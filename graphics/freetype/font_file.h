#pragma once

#include <string>
#include <utility>

namespace marupo {

// The file and face index of a font family, for FreeType to open: on Linux the installed
// face that fontconfig finds, in a web page the face that the page carries. Throws
// Exception where there is none.
std::pair<std::string, int> FontFileFor(const std::string& family);

}  // namespace marupo
