#pragma once

#include <string>

#include "system/ansi_string.h"

namespace marupo {

// One key of one section of a profile file, each call a separate access to the file by
// its path (profile_text.h has the rules of the contents). A file that starts with a UTF-8
// or UTF-16LE byte-order mark is read as Unicode and written back in its own encoding with
// its mark; the values pass in and out as CP932. Any other file is CP932 bytes.

// The value, or an empty string for a missing file, section or key. The value ends at its
// first NUL byte, as a C string does. At most 2047 bytes come back; where the cut falls
// inside a double-byte character, that character is left out. From a Unicode file, a
// character that CP932 cannot hold comes back as "?".
AnsiString ReadProfileString(const std::string& path, const AnsiString& section,
                             const AnsiString& key);

// Sets the key, creating the file where it is missing. False where the write is refused:
// a file or folder the user may not write, a value holding a line break or NUL, or a
// failure of the disk, or a file whose contents are not what its byte-order mark says.
// The file is replaced whole (file_replace.h).
bool WriteProfileString(const std::string& path, const AnsiString& section, const AnsiString& key,
                        const AnsiString& value);

// Asks the system to write out what it holds of the file; reports nothing. Where every
// write goes straight to the file, it does nothing.
void FlushProfileFile(const std::string& path);

}  // namespace marupo
