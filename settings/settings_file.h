#pragma once

#include <optional>
#include <string>

#include "settings/stamp_fields.h"
#include "system/executable_path.h"

namespace marupo {

// The settings file of a program: its path with the extension replaced by ".ini", or with
// ".ini" appended where the last part of the path has no extension
// ("/opt/my.dir/marupo" keeps its settings in "/opt/my.dir/marupo.ini").
// On Windows the marks are "\\" and ":" as well as ".", and paths are CP932 bytes.
std::string SettingsPathFor(const std::string& executablePath);
std::string SettingsPathFor(const std::string& executablePath, PathRules rules);

// The window's settings file for a program in this folder of the same name, "marupo",
// which is how the renderer finds it beside itself.
std::string SettingsPathBeside(const std::string& executablePath, PathRules rules);

// The settings file in a user's configuration folder: "<configHome>/marupo/marupo.ini".
std::string SettingsPathIn(const std::string& configHome);

// Where this build keeps the window's settings file, for the window (its own path) and for
// the renderer (beside it). A build from the sources keeps it beside the program, wherever
// the program is copied; the build made for installing into a folder where no user may
// write keeps it in the user's configuration folder (XDG_CONFIG_HOME, else ~/.config). The
// choice is made when the program is built (MARUPO_SETTINGS_IN_CONFIG_HOME). Throws
// Exception where the user has no configuration folder. The window's path is the one the
// profile functions take (profile_file.h); the renderer's is UTF-8, as all its paths are.
std::string WindowSettingsPath();
std::string RendererSettingsPath();

// The stamp that a settings file holds, the font size as the file writes it.
struct StoredStamp {
    AnsiString topText;
    AnsiString bottomText;
    AnsiString fontSize;
};

// Reads the stored stamp and writes nothing: nothing where the file holds no "Name".
std::optional<StoredStamp> ReadStoredStamp(const std::string& settingsPath);

// Puts the stored texts and font size into the fields and applies the preset that the size
// selects. Where the file holds no "Name" (a first run), stores the fields' values instead
// and leaves the fields as they are. Throws EConvertError for a "FontSize" that is no
// integer (both texts are in the fields by then) and EIniFileException for a refused write.
void LoadSettings(StampFields& fields, const std::string& settingsPath);

// Stores the top text, the bottom text and the top field's font size, in that order, making
// the file's folder first where it is missing. Throws EIniFileException where the folder
// cannot be made and at the first refused write; the keys before it stay written.
void SaveSettings(const StampFields& fields, const std::string& settingsPath);

}  // namespace marupo
