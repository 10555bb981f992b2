// Text conversion through the system's code page functions.
#include "system/cp932.h"
#include "system/text_converter.h"
#include "system/win32/windows_api.h"

namespace marupo {
namespace {

constexpr UINT kCp932 = 932;

// Bytes of the character that starts the input, or 0 where the input ends inside it.
std::size_t CharacterLength(TextEncoding encoding, std::string_view input) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(input[i]); };
    std::size_t length = 1;
    switch (encoding) {
        case TextEncoding::Cp932:
            length = IsLeadByte(byte(0)) ? 2 : 1;
            break;
        case TextEncoding::Utf8:
            if ((byte(0) & 0xE0) == 0xC0) length = 2;
            if ((byte(0) & 0xF0) == 0xE0) length = 3;
            if ((byte(0) & 0xF8) == 0xF0) length = 4;
            break;
        case TextEncoding::Utf16le:
            length = 2;
            if (input.size() >= 2 && (byte(1) & 0xFC) == 0xD8) length = 4;  // a high surrogate
            break;
    }
    return length <= input.size() ? length : 0;
}

// Whole input to UTF-16; false where any of it is no character of the encoding.
bool ToWide(TextEncoding from, std::string_view input, std::wstring& wide) {
    wide.clear();
    if (input.empty()) return true;
    if (from == TextEncoding::Utf16le) {
        if (input.size() % 2 != 0) return false;
        wide.resize(input.size() / 2);
        for (std::size_t i = 0; i < wide.size(); ++i) {
            wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(input[2 * i]) |
                                           static_cast<unsigned char>(input[2 * i + 1]) << 8);
        }
        // A lone surrogate is no character.
        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(),
                                   static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr) > 0;
    }
    const UINT codePage = from == TextEncoding::Cp932 ? kCp932 : CP_UTF8;
    const int size = static_cast<int>(input.size());
    const int length =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, input.data(), size, nullptr, 0);
    if (length <= 0) return false;
    wide.resize(static_cast<std::size_t>(length));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, input.data(), size, wide.data(), length);
    return true;
}

// UTF-16 to the encoding, appended; false where a character has no form in it.
bool FromWide(TextEncoding to, const std::wstring& wide, std::string& output) {
    if (wide.empty()) return true;
    if (to == TextEncoding::Utf16le) {
        for (const wchar_t unit : wide) {
            output += static_cast<char>(unit & 0xFF);
            output += static_cast<char>((unit >> 8) & 0xFF);
        }
        return true;
    }
    const int size = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    const bool toCp932 = to == TextEncoding::Cp932;
    // No best-fit mappings: a character without bytes of its own is a failure, never a
    // look-alike or a "?".
    const DWORD flags = toCp932 ? WC_NO_BEST_FIT_CHARS : WC_ERR_INVALID_CHARS;
    BOOL* defaultUsed = toCp932 ? &usedDefault : nullptr;
    const UINT codePage = toCp932 ? kCp932 : CP_UTF8;
    const int length =
        WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, defaultUsed);
    if (length <= 0 || usedDefault) return false;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr,
                        defaultUsed);
    // A round trip tells a character that maps from one that only came out as the default.
    if (toCp932) {
        std::wstring back;
        if (!ToWide(TextEncoding::Cp932, bytes, back) || back != wide) return false;
    }
    output += bytes;
    return true;
}

bool ConvertPiece(TextEncoding to, TextEncoding from, std::string_view input, std::string& output) {
    std::wstring wide;
    return ToWide(from, input, wide) && FromWide(to, wide, output);
}

}  // namespace

ConversionResult ConvertText(TextEncoding to, TextEncoding from, std::string_view input,
                             std::string& output) {
    if (ConvertPiece(to, from, input, output)) return {ConversionResult::Stop::Done, input.size()};
    // Character by character, to find where the conversion stops.
    std::size_t consumed = 0;
    while (consumed < input.size()) {
        const std::string_view rest = input.substr(consumed);
        const std::size_t length = CharacterLength(from, rest);
        if (length == 0) return {ConversionResult::Stop::Incomplete, consumed};
        if (!ConvertPiece(to, from, rest.substr(0, length), output))
            return {ConversionResult::Stop::Invalid, consumed};
        consumed += length;
    }
    return {ConversionResult::Stop::Done, consumed};
}

}  // namespace marupo
