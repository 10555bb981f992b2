// The tables that stand in for iconv where the C library has no CP932 (the web build), held
// against iconv itself: every byte and byte pair of code page 932, every code point of
// Unicode, and UTF-8 and UTF-16LE sequences well and badly formed, must convert, stop and
// cut where iconv does.
#include "system/web/table_converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/text_converter.h"
#include "system/utf8.h"

namespace marupo {
namespace {

std::string Described(ConversionResult result, const std::string& output) {
    std::string text = std::to_string(static_cast<int>(result.stop)) + " after " +
                       std::to_string(result.consumed) + ":";
    for (const char c : output) text += ' ' + std::to_string(static_cast<unsigned char>(c));
    return text;
}

std::string Hex(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x ", static_cast<unsigned char>(c));
        text += byte;
    }
    return text;
}

// The inputs agree where both convert them alike; returns how many did not, reporting the
// first few.
int Disagreements(TextEncoding to, TextEncoding from, const std::vector<std::string>& inputs) {
    int differing = 0;
    for (const std::string& input : inputs) {
        std::string byIconv, byTables;
        const ConversionResult a = ConvertText(to, from, input, byIconv);
        const ConversionResult b = ConvertWithTables(to, from, input, byTables);
        const std::string expected = Described(a, byIconv);
        const std::string found = Described(b, byTables);
        if (expected == found) continue;
        if (++differing <= 5)
            ADD_FAILURE() << "input " << Hex(input) << ": iconv " << expected << ", tables "
                          << found;
    }
    return differing;
}

std::string Utf32ToUtf8(char32_t code) {
    std::string out;
    AppendUtf8(out, code);
    return out;
}

TEST(TableConverter, DecodesEveryByteAndPairOfCodePage932AsIconvDoes) {
    std::vector<std::string> inputs;
    for (int lead = 0; lead < 256; ++lead) {
        inputs.push_back(std::string(1, static_cast<char>(lead)));
        for (int trail = 0; trail < 256; ++trail)
            inputs.push_back({static_cast<char>(lead), static_cast<char>(trail), 'A'});
    }
    for (const TextEncoding to : {TextEncoding::Utf8, TextEncoding::Utf16le})
        EXPECT_EQ(Disagreements(to, TextEncoding::Cp932, inputs), 0);
}

TEST(TableConverter, EncodesEveryCodePointAsIconvDoes) {
    std::vector<std::string> utf8, utf16;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        const std::string text = Utf32ToUtf8(code) + "a";
        utf8.push_back(text);
        std::string wide;
        ConvertText(TextEncoding::Utf16le, TextEncoding::Utf8, text, wide);
        utf16.push_back(wide);
    }
    EXPECT_EQ(Disagreements(TextEncoding::Cp932, TextEncoding::Utf8, utf8), 0);
    EXPECT_EQ(Disagreements(TextEncoding::Cp932, TextEncoding::Utf16le, utf16), 0);
    EXPECT_EQ(Disagreements(TextEncoding::Utf16le, TextEncoding::Utf8, utf8), 0);
}

// Every sequence of up to three bytes, the third from the bytes that decide a reading, and
// four-byte ones from the leads of four: cut off, overlong, surrogates, beyond Unicode.
TEST(TableConverter, ReadsUtf8AndUtf16AsIconvDoes) {
    const unsigned char deciding[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                                      0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0,
                                      0xF4, 0xF5, 0xF8, 0xFC, 0xFE, 0xFF};
    std::vector<std::string> inputs;
    for (int a = 0; a < 256; ++a) {
        inputs.push_back(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b) {
            inputs.push_back({static_cast<char>(a), static_cast<char>(b)});
            for (const unsigned char c : deciding)
                inputs.push_back(
                    {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        }
    }
    for (int a = 0xF0; a < 0x100; ++a) {
        for (const unsigned char b : deciding) {
            for (const unsigned char c : deciding) {
                for (const unsigned char d : deciding)
                    inputs.push_back({static_cast<char>(a), static_cast<char>(b),
                                      static_cast<char>(c), static_cast<char>(d), 'z'});
            }
        }
    }
    for (const TextEncoding to : {TextEncoding::Cp932, TextEncoding::Utf16le})
        EXPECT_EQ(Disagreements(to, TextEncoding::Utf8, inputs), 0);
    // The same bytes as UTF-16LE: lone and paired surrogates, odd lengths.
    for (const TextEncoding to : {TextEncoding::Cp932, TextEncoding::Utf8})
        EXPECT_EQ(Disagreements(to, TextEncoding::Utf16le, inputs), 0);
}

}  // namespace
}  // namespace marupo
