#pragma once

#include <string>

#include "platform/executable_path.h"
#include "settings/stamp_fields.h"

namespace marupo {

// The settings file of a program: its path with the extension replaced by ".ini", or with
// ".ini" appended where the last part of the path has no extension
// ("/opt/my.dir/marupo" keeps its settings in "/opt/my.dir/marupo.ini").
// On Windows the marks are "\\" and ":" as well as ".", and paths are CP932 bytes.
std::string SettingsPathFor(const std::string& executablePath);
std::string SettingsPathFor(const std::string& executablePath, PathRules rules);

// Puts the stored texts and font size into the fields and applies the preset that the size
// selects. Where the file holds no "Name" (a first run), stores the fields' values instead
// and leaves the fields as they are. Throws EConvertError for a "FontSize" that is no
// integer (both texts are in the fields by then) and EIniFileException for a refused write.
void LoadSettings(StampFields& fields, const std::string& settingsPath);

// Stores the top text, the bottom text and the top field's font size, in that order.
// Throws EIniFileException at the first refused write; the keys before it stay written.
void SaveSettings(const StampFields& fields, const std::string& settingsPath);

}  // namespace marupo
