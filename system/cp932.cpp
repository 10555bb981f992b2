/*
 * Converts text between UTF-8, CP932 and UTF-16LE on top of ConvertText, which reports where it
 * stopped and how many input bytes it consumed. The public functions differ only in what they do
 * at a stop other than Done: give no value, throw UnmappableCharacter naming the character found
 * there, put "?" or U+FFFD and carry on. It also decodes UTF-8 into code points by hand and cuts
 * CP932 bytes without splitting a double-byte character.
 */
#include "system/cp932.h"

#include <algorithm>
#include <cstdio>

#include "system/messages.h"
#include "system/text_converter.h"
#include "system/utf8.h"

namespace marupo {
namespace {

using Stop = ConversionResult::Stop;

std::optional<std::string> ConvertWhole(TextEncoding to, TextEncoding from,
                                        std::string_view input) {
    std::string output;
    // Any stop but Done drops the partial output and gives no value.
    if (ConvertText(to, from, input, output).stop != Stop::Done) return std::nullopt;
    return output;
}

// Bytes of the UTF-8 sequence that starts with this byte; 1 for a stray byte.
std::size_t Utf8Length(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

constexpr char32_t kReplacement = U'\uFFFD';

// The code point that starts at text[0], or U+FFFD where the UTF-8 is malformed.
char32_t DecodeUtf8At(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.empty()) return kReplacement;
    const unsigned char lead = byte(0);
    if (lead < 0x80) return lead;
    const std::size_t length = Utf8Length(lead);
    if (length == 1) return kReplacement;
    // The mask 0x7F >> length keeps the payload: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. E3 81 82 starts as 0x03, then becomes 0xC1, then 0x3042.
    char32_t cp = lead & (0x7Fu >> length);  // the lead byte's payload bits
    // Checked before the loop, so text[i] never reads past the end of a truncated sequence.
    if (text.size() < length) return kReplacement;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (byte(i) & 0x3Fu);
    }
    return cp;
}

}  // namespace

std::u32string Utf8ToCodePoints(std::string_view utf8) {
    std::u32string characters;
    while (!utf8.empty()) {
        std::size_t length = Utf8Length(static_cast<unsigned char>(utf8[0]));
        // A sequence is whole only when every continuation byte it needs is present. Otherwise
        // only the lead byte is consumed as U+FFFD, so that "\xE3A" gives U+FFFD and then 'A', and
        // the next byte gets its own try.
        const bool whole =
            length <= utf8.size() &&
            std::all_of(utf8.begin() + 1, utf8.begin() + static_cast<std::ptrdiff_t>(length),
                        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
        if (!whole) length = 1;
        characters += whole ? DecodeUtf8At(utf8) : kReplacement;
        utf8.remove_prefix(length);
    }
    return characters;
}

UnmappableCharacter::UnmappableCharacter(char32_t character)
    : Exception(Filled(Tr("the character {1} cannot be written in code page 932"),
                       {DescribeCharacter(character)})),
      m_character(character) {}

bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::optional<AnsiString> TryToAnsi(std::string_view utf8) {
    std::string bytes;
    if (ConvertText(TextEncoding::Cp932, TextEncoding::Utf8, utf8, bytes).stop != Stop::Done)
        return std::nullopt;
    return AnsiString(std::move(bytes));
}

AnsiString ToAnsi(std::string_view utf8) {
    std::string bytes;
    const auto result = ConvertText(TextEncoding::Cp932, TextEncoding::Utf8, utf8, bytes);
    if (result.stop != Stop::Done) {
        // result.consumed is the offset where conversion stopped, so the character decoded there
        // is the one the message names.
        throw UnmappableCharacter(DecodeUtf8At(utf8.substr(result.consumed)));
    }
    return AnsiString(std::move(bytes));
}

AnsiString ToAnsiReplacing(std::string_view utf8) {
    std::string bytes;
    // Each pass converts what is left. At a stop it puts one "?" and skips the bytes already
    // converted plus the failing character's UTF-8 length, capped at what remains. For "a😀b", the
    // first pass converts "a", the four bytes of 😀 become "?", and the next pass converts "b".
    while (!utf8.empty()) {
        const auto result = ConvertText(TextEncoding::Cp932, TextEncoding::Utf8, utf8, bytes);
        if (result.stop == Stop::Done) break;
        bytes += '?';
        utf8.remove_prefix(result.consumed);
        utf8.remove_prefix(
            std::min(utf8.size(), Utf8Length(static_cast<unsigned char>(utf8.front()))));
    }
    return AnsiString(std::move(bytes));
}

std::optional<std::string> Utf8ToUtf16le(std::string_view utf8) {
    return ConvertWhole(TextEncoding::Utf16le, TextEncoding::Utf8, utf8);
}

std::optional<std::string> Utf16leToUtf8(std::string_view utf16le) {
    return ConvertWhole(TextEncoding::Utf8, TextEncoding::Utf16le, utf16le);
}

std::string FromAnsi(const AnsiString& text) {
    std::string utf8;
    std::string_view rest = text.Bytes();
    while (!rest.empty()) {
        const auto result = ConvertText(TextEncoding::Utf8, TextEncoding::Cp932, rest, utf8);
        if (result.stop == Stop::Done) break;
        AppendUtf8(utf8, kReplacement);
        // Input that ends inside a character gives one U+FFFD and stops. Any other stop skips the
        // converted bytes and the one bad byte, then resumes.
        if (result.stop == Stop::Incomplete) break;
        rest.remove_prefix(result.consumed + 1);
    }
    return utf8;
}

AnsiString CutToBytes(const AnsiString& text, std::size_t maxBytes) {
    const std::string& bytes = text.Bytes();
    // Text that already fits is returned unchanged.
    if (bytes.size() <= maxBytes) return text;
    std::size_t end = 0;
    while (end < bytes.size()) {
        const std::size_t width =
            IsLeadByte(static_cast<unsigned char>(bytes[end])) && end + 1 < bytes.size() ? 2 : 1;
        if (end + width > maxBytes) break;
        end += width;
    }
    return AnsiString(bytes.substr(0, end));
}

std::string DescribeCharacter(char32_t character) {
    char code[16];
    // %04X pads to at least four hex digits: U+0041, U+3042, U+1F600.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    std::string shown;
    AppendUtf8(shown, character);
    return "\"" + shown + "\" (" + code + ")";
}

}  // namespace marupo
