// The face that the web page carries, in the module's own file system: IPA Mincho, the
// face that Linux draws the stamp with, cut to the characters code page 932 holds.
#include "graphics/freetype/font_file.h"

#include "system/exception.h"
#include "system/messages.h"

namespace marupo {

std::pair<std::string, int> FontFileFor(const std::string& family) {
    if (family == "IPAMincho") return {"/faces/marupo-mincho.ttf", 0};
    throw Exception(Filled(Tr("no font for {1}"), {family}));
}

// The page's face is the only one, and bears a name of its own.
std::optional<std::pair<std::string, int>> PackagedFontFileFor(const std::string&) {
    return std::nullopt;
}

}  // namespace marupo
