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

// A path in UTF-8 as the profile functions take it. On Windows they are the system's ANSI
// functions, whose values are the bytes that this file's settings are (a Unicode form would
// convert them), so the path goes to them in the ANSI code page: the full path, so that a
// bare name means the current folder and not the system's, or where the code page cannot
// hold it, the system's short form of it. Throws Exception where neither names the file.
// Elsewhere the path as it is.
std::string ProfilePathOf(const std::string& utf8Path);

// Asks the system to write out what it holds of the file; reports nothing. Where every
// write goes straight to the file, it does nothing.
void FlushProfileFile(const std::string& path);

}  // namespace marupo
