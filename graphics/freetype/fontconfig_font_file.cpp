// The faces' files on Linux, through fontconfig.
#include <fontconfig/fontconfig.h>

#include "graphics/freetype/font_file.h"
#include "system/exception.h"
#include "system/messages.h"

namespace marupo {
namespace {

// The font folders and caches that the system's configuration names (Debian's fonts.conf),
// without its rules.
constexpr const char* kFolderConfiguration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <dir>~/.fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <cachedir>~/.fontconfig</cachedir>
</fontconfig>
)";

// The faces are asked for by their own family names, which the fonts in the folders answer
// alone: reading the system's whole configuration takes longer than drawing a stamp.
FcConfig* FolderConfiguration() {
    static FcConfig* const configuration = [] {
        FcConfig* made = FcConfigCreate();
        if (made && (!FcConfigParseAndLoadFromMemory(
                         made, reinterpret_cast<const FcChar8*>(kFolderConfiguration), FcFalse) ||
                     !FcConfigBuildFonts(made))) {
            FcConfigDestroy(made);
            made = nullptr;
        }
        return made;
    }();
    return configuration;
}

bool HasFamily(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0)
            return true;
    }
    return false;
}

// The best match for the family under a configuration (nullptr: the system's), or nullptr.
FcPattern* MatchIn(FcConfig* configuration, const std::string& family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) throw EOutOfResources();
    FcConfigSubstitute(configuration, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(configuration, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

// The file and face index of the family: a face of that very family in the font folders,
// else fontconfig's best match under the system's configuration, which has the rules for
// other names.
}  // namespace

std::optional<std::pair<std::string, int>> PackagedFontFileFor(const std::string& family) {
    // Debian's fonts-ipafont-mincho and fonts-ipafont-gothic, which the package depends on.
    if (family == "IPAMincho")
        return std::pair<std::string, int>("/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", 0);
    if (family == "IPAPGothic")
        return std::pair<std::string, int>("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", 0);
    return std::nullopt;
}

std::pair<std::string, int> FontFileFor(const std::string& family) {
    FcPattern* match = nullptr;
    if (FcConfig* folders = FolderConfiguration()) {
        match = MatchIn(folders, family);
        if (match && !HasFamily(match, family)) {
            FcPatternDestroy(match);
            match = nullptr;
        }
    }
    if (!match) match = MatchIn(nullptr, family);
    FcChar8* file = nullptr;
    int index = 0;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
        if (match) FcPatternDestroy(match);
        throw Exception(Filled(Tr("no font for {1}"), {family}));
    }
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    std::pair<std::string, int> found(reinterpret_cast<const char*>(file), index);
    FcPatternDestroy(match);
    return found;
}

}  // namespace marupo
