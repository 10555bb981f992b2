#pragma once

#include <string>
#include <string_view>

namespace marupo {

// The contents of a profile (INI) file, read and changed the way the Windows profile
// functions read and change them, byte strings in code page 932 throughout. No library
// has these rules, so they are written here:
// - lines end in CRLF, LF or CR; a line "[name]" opens a section; any other line that is
//   not blank is a key, "key=value" or a key alone with an empty value;
// - section and key names match without regard to ASCII letter case (the second byte of a
//   double-byte character is never folded), and the first of two equal sections or keys
//   counts; blanks around names, the "=" and values are not part of them;
// - one pair of matching double or single quotes around a value is removed on reading;
// - there is no comment syntax: ";GC=x" is a key named ";GC".
// The same rules serve a file in UTF-8 (one with a byte-order mark), whose bytes beyond
// ASCII are never taken for a double-byte character.
enum class ProfileCharset { Cp932, Utf8 };

// The value of a key, or an empty string where the section or the key is missing.
std::string ProfileValue(std::string_view contents, std::string_view section, std::string_view key,
                         ProfileCharset charset = ProfileCharset::Cp932);

// The contents with one key set. The key's line is replaced in place, or the key is added
// after the last line of its section, or the section is added at the end; every other byte
// stays as it was. New lines end in CRLF. The value is written so that it reads back as it
// is (quoted where blanks or quotes at its ends would otherwise be lost); it must hold no
// CR, LF or NUL (ValueFitsOnALine).
std::string WithProfileValue(std::string_view contents, std::string_view section,
                             std::string_view key, std::string_view value,
                             ProfileCharset charset = ProfileCharset::Cp932);

// False for a value that would end its line early or be cut at a NUL.
bool ValueFitsOnALine(std::string_view value);

}  // namespace marupo
