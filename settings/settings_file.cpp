/*
 * Finds where the window's settings file lives, and reads and writes the stamp's two texts and its
 * font size there. The path comes either from the program's own path or from the user's
 * configuration folder, and the choice is fixed when the program is built through kInConfigHome.
 * LastMark scans a path byte by byte and steps over the second byte of a CP932 double-byte
 * character, so that byte is never taken for a folder mark or a dot. LoadSettings reads through
 * ReadStoredStamp and, where no stamp is stored, saves the fields' values instead. SaveSettings
 * makes any missing folder before it writes.
 */
#include "settings/settings_file.h"

#include "system/cp932.h"
#include "system/exception.h"
#include "system/ini_file.h"
#include "system/str_to_int.h"
#include "system/user_folders.h"
#include "system/messages.h"

namespace marupo {
namespace {

// Keys of the single section. A non-empty "Name" is what marks a stored stamp.
const AnsiString kSection("Marupo");
const AnsiString kTopText("GC");
const AnsiString kBottomText("Name");
const AnsiString kFontSize("FontSize");

#ifdef MARUPO_SETTINGS_IN_CONFIG_HOME
constexpr bool kInConfigHome = true;
#else
constexpr bool kInConfigHome = false;
#endif

// The position of the last character of the path that is one of these marks and stands
// as a character of its own, npos where there is none.
std::size_t LastMark(const std::string& path, std::string_view marks, PathRules rules) {
    std::size_t mark = std::string::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (marks.find(c) != std::string_view::npos) mark = i;
        // With double-byte rules, a lead byte and the byte after it make one character. The second
        // byte is skipped, so it is never reported as a mark, even when its value equals one.
        if (rules.ansiDoubleByte && IsLeadByte(static_cast<unsigned char>(c))) ++i;
    }
    return mark;
}

std::string ConfigHomeSettingsPath() {
    const std::string configHome = UserConfigHome();
    if (configHome.empty())
        throw Exception(Tr("the settings have no folder: neither XDG_CONFIG_HOME nor HOME is set"));
    return SettingsPathIn(configHome);
}

// Makes the folder that the settings file is to be written in, where it is missing.
void MakeFolderOf(const std::string& settingsPath) {
    const PathRules rules = SystemPathRules();
    const std::size_t mark = LastMark(settingsPath, rules.folderMarks, rules);
    // A path with no mark, or whose only mark is at position 0 (a file in the root), leaves no
    // folder to make.
    if (mark == std::string::npos || mark == 0) return;
    // A true result from MakeFolders is thrown as the same exception type that a refused ini write
    // gives.
    if (MakeFolders(settingsPath.substr(0, mark)))
        throw EIniFileException(settingsPath + " に書き込めません");
}

}  // namespace

std::string SettingsPathFor(const std::string& executablePath, PathRules rules) {
    // The dot is searched together with the folder marks, so only a dot after the last mark counts
    // as an extension. For "/opt/my.dir/marupo" the last match is '/', so ".ini" is appended.
    const std::size_t mark = LastMark(executablePath, std::string(rules.folderMarks) + '.', rules);
    if (mark != std::string::npos && executablePath[mark] == '.') {
        return executablePath.substr(0, mark) + ".ini";
    }
    return executablePath + ".ini";
}

std::string SettingsPathFor(const std::string& executablePath) {
    return SettingsPathFor(executablePath, SystemPathRules());
}

std::string SettingsPathBeside(const std::string& executablePath, PathRules rules) {
    const std::size_t mark = LastMark(executablePath, rules.folderMarks, rules);
    // The folder keeps its final mark: "/usr/bin/marupo" gives "/usr/bin/marupo.ini". A path with
    // no mark gives the bare "marupo.ini".
    const std::string folder = mark == std::string::npos ? "" : executablePath.substr(0, mark + 1);
    return folder + "marupo.ini";
}

std::string SettingsPathIn(const std::string& configHome) {
    // A trailing '/' is not doubled: "/c/" and "/c" both give "/c/marupo/marupo.ini".
    const bool marked = !configHome.empty() && configHome.back() == '/';
    return configHome + (marked ? "" : "/") + "marupo/marupo.ini";
}

std::string WindowSettingsPath() {
    return kInConfigHome ? ConfigHomeSettingsPath() : SettingsPathFor(ExecutablePath());
}

std::string RendererSettingsPath() {
    if (kInConfigHome) return ConfigHomeSettingsPath();
    PathRules utf8 = SystemPathRules();
    utf8.ansiDoubleByte = false;  // no byte of a UTF-8 character's tail is a folder mark
    return SettingsPathBeside(ExecutablePathUtf8(), utf8);
}

std::optional<StoredStamp> ReadStoredStamp(const std::string& settingsPath) {
    const TIniFile ini(settingsPath);
    StoredStamp stored;
    stored.bottomText = ini.ReadString(kSection, kBottomText, AnsiString());
    // An absent key and a key written empty both count as no stored stamp.
    if (stored.bottomText.IsEmpty()) return std::nullopt;
    stored.topText = ini.ReadString(kSection, kTopText, AnsiString());
    stored.fontSize = ini.ReadString(kSection, kFontSize, AnsiString());
    return stored;
}

void LoadSettings(StampFields& fields, const std::string& settingsPath) {
    const std::optional<StoredStamp> stored = ReadStoredStamp(settingsPath);
    if (!stored) {
        // On a first run the file is created with all three keys, holding the fields' current
        // values.
        SaveSettings(fields, settingsPath);
        return;
    }
    fields.SetTopText(stored->topText);
    fields.SetBottomText(stored->bottomText);
    // Only one size is stored, and it goes to both fields. The preset is then looked up from the
    // size just set, and a size with no preset keeps the sizes but applies no geometry.
    const int fontSize = StrToInt(stored->fontSize);
    fields.SetTopFontSize(fontSize);
    fields.SetBottomFontSize(fontSize);
    if (const SizePreset* preset = PresetForFontSize(fields.TopFontSize())) {
        fields.ApplyPreset(*preset);
    }
}

void SaveSettings(const StampFields& fields, const std::string& settingsPath) {
    MakeFolderOf(settingsPath);
    TIniFile ini(settingsPath);
    ini.WriteString(kSection, kTopText, fields.TopText());
    ini.WriteString(kSection, kBottomText, fields.BottomText());
    ini.WriteInteger(kSection, kFontSize, fields.TopFontSize());
}

}  // namespace marupo
