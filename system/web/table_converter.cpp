// Text conversion without iconv, for a C library that has no CP932 (emscripten's musl, whose
// SHIFT_JIS is another table): code page 932 from tables written from glibc's at build time
// (make_cp932_table.py), UTF-8 and UTF-16LE read with glibc's rules, so that a text is
// refused, cut or kept exactly as the Linux build's iconv does.
#include "system/web/table_converter.h"

#include <algorithm>
#include <iterator>

#include "system/utf8.h"

namespace marupo {
namespace {

#include "cp932_table.inc"

constexpr char16_t kInvalidByte = 0xFFFF;
constexpr char16_t kLeadByte = 0xFFFE;

using Stop = ConversionResult::Stop;

// A character read: its code point and bytes, or why none could be.
struct Read {
    Stop stop;  // Done where a character was read
    char32_t code = 0;
    std::size_t length = 0;
};

unsigned Byte(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

Read ReadCp932(std::string_view text) {
    const char16_t single = kSingleByte[Byte(text, 0)];
    if (single == kInvalidByte) return {Stop::Invalid};
    if (single != kLeadByte) return {Stop::Done, single, 1};
    if (text.size() < 2) return {Stop::Incomplete};
    const auto* lead = std::find(std::begin(kLeadBytes), std::end(kLeadBytes), Byte(text, 0));
    const char16_t code = kBytePairs[(lead - std::begin(kLeadBytes)) * 256 + Byte(text, 1)];
    if (code == 0) return {Stop::Invalid};
    return {Stop::Done, code, 2};
}

// glibc's reading: a lead byte of two to six bytes begins a sequence (F5 to FD too, whose
// code points lie beyond Unicode and fail to convert after), cut off by the end of the text
// it is incomplete where what there is of it is continuation bytes; overlong forms and
// surrogates are invalid.
Read ReadUtf8(std::string_view text) {
    const unsigned lead = Byte(text, 0);
    if (lead < 0x80) return {Stop::Done, lead, 1};
    std::size_t count = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead < 0xE0) {
        count = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4;
        code = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
        count = 5;
        code = lead & 0x03;
    } else if ((lead & 0xFE) == 0xFC) {
        count = 6;
        code = lead & 0x01;
    } else {
        return {Stop::Invalid};
    }
    if (text.size() < count) {
        for (std::size_t i = 1; i < text.size(); ++i) {
            if ((Byte(text, i) & 0xC0) != 0x80) return {Stop::Invalid};
        }
        return {Stop::Incomplete};
    }
    for (std::size_t i = 1; i < count; ++i) {
        const unsigned byte = Byte(text, i);
        if ((byte & 0xC0) != 0x80) return {Stop::Invalid};
        code = code << 6 | (byte & 0x3F);
    }
    if ((count > 2 && (code >> (5 * count - 4)) == 0) || (code >= 0xD800 && code <= 0xDFFF))
        return {Stop::Invalid};
    return {Stop::Done, code, count};
}

Read ReadUtf16le(std::string_view text) {
    if (text.size() < 2) return {Stop::Incomplete};
    const char32_t unit = Byte(text, 0) | Byte(text, 1) << 8;
    if (unit < 0xD800 || unit > 0xDFFF) return {Stop::Done, unit, 2};
    if (unit >= 0xDC00) return {Stop::Invalid};
    if (text.size() < 4) return {Stop::Incomplete};
    const char32_t low = Byte(text, 2) | Byte(text, 3) << 8;
    if (low < 0xDC00 || low > 0xDFFF) return {Stop::Invalid};
    return {Stop::Done, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), 4};
}

// glibc's CP932 drops the tag characters without a word.
bool WriteCp932(char32_t code, std::string& out) {
    if (code >= 0xE0000 && code <= 0xE007F) return true;
    if (code > 0xFFFF) return false;
    const auto* found = std::lower_bound(
        std::begin(kEncoded), std::end(kEncoded), code,
        [](const char16_t(&entry)[2], char32_t wanted) { return entry[0] < wanted; });
    if (found == std::end(kEncoded) || (*found)[0] != code) return false;
    const char16_t bytes = (*found)[1];
    if (bytes > 0xFF) out += static_cast<char>(bytes >> 8);
    out += static_cast<char>(bytes & 0xFF);
    return true;
}

bool WriteUtf8(char32_t code, std::string& out) {
    if (code > 0x10FFFF) return false;
    AppendUtf8(out, code);
    return true;
}

bool WriteUtf16le(char32_t code, std::string& out) {
    if (code > 0x10FFFF) return false;
    const auto unit = [&out](char32_t value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>(value >> 8);
    };
    if (code < 0x10000) {
        unit(code);
    } else {
        unit(0xD800 + ((code - 0x10000) >> 10));
        unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
    return true;
}

Read ReadOne(TextEncoding from, std::string_view text) {
    switch (from) {
        case TextEncoding::Cp932:
            return ReadCp932(text);
        case TextEncoding::Utf16le:
            return ReadUtf16le(text);
        case TextEncoding::Utf8:
            break;
    }
    return ReadUtf8(text);
}

bool WriteOne(TextEncoding to, char32_t code, std::string& out) {
    switch (to) {
        case TextEncoding::Cp932:
            return WriteCp932(code, out);
        case TextEncoding::Utf16le:
            return WriteUtf16le(code, out);
        case TextEncoding::Utf8:
            break;
    }
    return WriteUtf8(code, out);
}

}  // namespace

ConversionResult ConvertWithTables(TextEncoding to, TextEncoding from, std::string_view input,
                                   std::string& output) {
    std::size_t consumed = 0;
    while (consumed < input.size()) {
        const Read read = ReadOne(from, input.substr(consumed));
        if (read.stop != Stop::Done) return {read.stop, consumed};
        if (!WriteOne(to, read.code, output)) return {Stop::Invalid, consumed};
        consumed += read.length;
    }
    return {Stop::Done, consumed};
}

}  // namespace marupo
