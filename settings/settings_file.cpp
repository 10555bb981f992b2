#include "settings/settings_file.h"

#include "platform/cp932.h"
#include "platform/ini_file.h"
#include "platform/str_to_int.h"

namespace marupo {
namespace {

const AnsiString kSection("Marupo");
const AnsiString kTopText("GC");
const AnsiString kBottomText("Name");
const AnsiString kFontSize("FontSize");

}  // namespace

std::string SettingsPathFor(const std::string& executablePath, PathRules rules) {
    // The last "." or folder mark that stands as a character of its own.
    std::size_t mark = std::string::npos;
    for (std::size_t i = 0; i < executablePath.size(); ++i) {
        const char c = executablePath[i];
        if (c == '.' || rules.folderMarks.find(c) != std::string_view::npos) mark = i;
        if (rules.ansiDoubleByte && IsLeadByte(static_cast<unsigned char>(c))) ++i;
    }
    if (mark != std::string::npos && executablePath[mark] == '.') {
        return executablePath.substr(0, mark) + ".ini";
    }
    return executablePath + ".ini";
}

std::string SettingsPathFor(const std::string& executablePath) {
    return SettingsPathFor(executablePath, SystemPathRules());
}

std::optional<StoredStamp> ReadStoredStamp(const std::string& settingsPath) {
    const TIniFile ini(settingsPath);
    StoredStamp stored;
    stored.bottomText = ini.ReadString(kSection, kBottomText, AnsiString());
    if (stored.bottomText.IsEmpty()) return std::nullopt;
    stored.topText = ini.ReadString(kSection, kTopText, AnsiString());
    stored.fontSize = ini.ReadString(kSection, kFontSize, AnsiString());
    return stored;
}

void LoadSettings(StampFields& fields, const std::string& settingsPath) {
    const std::optional<StoredStamp> stored = ReadStoredStamp(settingsPath);
    if (!stored) {
        SaveSettings(fields, settingsPath);
        return;
    }
    fields.SetTopText(stored->topText);
    fields.SetBottomText(stored->bottomText);
    const int fontSize = StrToInt(stored->fontSize);
    fields.SetTopFontSize(fontSize);
    fields.SetBottomFontSize(fontSize);
    if (const SizePreset* preset = PresetForFontSize(fields.TopFontSize())) {
        fields.ApplyPreset(*preset);
    }
}

void SaveSettings(const StampFields& fields, const std::string& settingsPath) {
    TIniFile ini(settingsPath);
    ini.WriteString(kSection, kTopText, fields.TopText());
    ini.WriteString(kSection, kBottomText, fields.BottomText());
    ini.WriteInteger(kSection, kFontSize, fields.TopFontSize());
}

}  // namespace marupo
