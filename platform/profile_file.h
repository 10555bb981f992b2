#pragma once

#include <string>

#include "platform/ansi_string.h"

namespace marupo {

// One key of one section of a profile file, each call a separate access to the file by
// its path (profile_text.h has the rules of the contents).

// The value, or an empty string for a missing file, section or key. At most 2047 bytes come
// back; where the cut falls inside a double-byte character, that character is left out.
AnsiString ReadProfileString(const std::string& path, const AnsiString& section,
                             const AnsiString& key);

// Sets the key, creating the file where it is missing. False where the write is refused:
// a file or folder the user may not write, a value holding a line break or NUL, or a
// failure of the disk. The new contents are written beside the file and renamed over it,
// so the file is at every moment either the old one or the new one; a symbolic link is
// written through to its target and stays a link.
bool WriteProfileString(const std::string& path, const AnsiString& section, const AnsiString& key,
                        const AnsiString& value);

}  // namespace marupo
