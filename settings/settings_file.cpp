#include "settings/settings_file.h"

#include "platform/ini_file.h"
#include "platform/str_to_int.h"

namespace marupo {
namespace {

const AnsiString kSection("Marupo");
const AnsiString kTopText("GC");
const AnsiString kBottomText("Name");
const AnsiString kFontSize("FontSize");

void WriteFields(TIniFile& ini, const StampFields& fields) {
    ini.WriteString(kSection, kTopText, fields.TopText());
    ini.WriteString(kSection, kBottomText, fields.BottomText());
    ini.WriteInteger(kSection, kFontSize, fields.TopFontSize());
}

}  // namespace

std::string SettingsPathFor(const std::string& executablePath) {
    const std::size_t mark = executablePath.find_last_of("./");
    if (mark != std::string::npos && executablePath[mark] == '.') {
        return executablePath.substr(0, mark) + ".ini";
    }
    return executablePath + ".ini";
}

void LoadSettings(StampFields& fields, const std::string& settingsPath) {
    TIniFile ini(settingsPath);
    if (ini.ReadString(kSection, kBottomText, AnsiString()).IsEmpty()) {
        WriteFields(ini, fields);
        return;
    }
    fields.SetTopText(ini.ReadString(kSection, kTopText, AnsiString()));
    fields.SetBottomText(ini.ReadString(kSection, kBottomText, AnsiString()));
    fields.SetTopFontSize(StrToInt(ini.ReadString(kSection, kFontSize, AnsiString())));
    fields.SetBottomFontSize(StrToInt(ini.ReadString(kSection, kFontSize, AnsiString())));
    if (const SizePreset* preset = PresetForFontSize(fields.TopFontSize())) {
        fields.ApplyPreset(*preset);
    }
}

void SaveSettings(const StampFields& fields, const std::string& settingsPath) {
    TIniFile ini(settingsPath);
    WriteFields(ini, fields);
}

}  // namespace marupo
