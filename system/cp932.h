#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "system/ansi_string.h"
#include "system/exception.h"

namespace marupo {

// A character that code page 932 has no bytes for.
class UnmappableCharacter : public Exception {
  public:
    explicit UnmappableCharacter(char32_t character);
    char32_t Character() const { return m_character; }

  private:
    char32_t m_character;
};

// True for a byte that starts a double-byte character in code page 932.
bool IsLeadByte(unsigned char byte);

// The CP932 bytes of UTF-8 text; throws UnmappableCharacter for the first character that
// has none (never a silent "?"). Malformed UTF-8 is reported as U+FFFD.
AnsiString ToAnsi(std::string_view utf8);

// The CP932 bytes of UTF-8 text, or no value where a character has none.
std::optional<AnsiString> TryToAnsi(std::string_view utf8);

// The CP932 bytes of UTF-8 text with "?" for each character that has none, as the system
// hands Unicode text to a program of the ANSI code page.
AnsiString ToAnsiReplacing(std::string_view utf8);

// UTF-16LE bytes of UTF-8 text and back; no value for text that is not valid.
std::optional<std::string> Utf8ToUtf16le(std::string_view utf8);
std::optional<std::string> Utf16leToUtf8(std::string_view utf16le);

// The code points of UTF-8 text; each malformed byte becomes U+FFFD.
std::u32string Utf8ToCodePoints(std::string_view utf8);

// UTF-8 text of CP932 bytes. A byte sequence that is no CP932 character becomes U+FFFD.
std::string FromAnsi(const AnsiString& text);

// The longest start of the text that fits in maxBytes without splitting a double-byte
// character.
AnsiString CutToBytes(const AnsiString& text, std::size_t maxBytes);

// "U+1F600" and the character itself, for messages about a character.
std::string DescribeCharacter(char32_t character);

}  // namespace marupo
