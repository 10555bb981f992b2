/*
 * Checks the conversion between UTF-8 text and CP932 bytes held in AnsiString. It covers round
 * trips for a table of texts and how characters with no CP932 form are reported, both as an empty
 * optional and as an exception. It also covers bytes that decode to no character, UTF-8 decoding
 * into code points, which bytes start a double-byte character, and cutting a byte string to a
 * length without splitting such a character.
 */
#include "system/cp932.h"

#include <gtest/gtest.h>

namespace marupo {
namespace {

// One round-trip case: a name for the test, the UTF-8 text, and the exact CP932 bytes expected for
// it.
struct Mapping {
    const char* name;
    const char* utf8;
    std::string bytes;
};

// gtest finds this overload by argument lookup, so a failing case prints its name rather than the
// raw bytes of the texts.
void PrintTo(const Mapping& m, std::ostream* os) { *os << m.name; }

class Cp932Mapping : public testing::TestWithParam<Mapping> {};

// Each text must survive all three paths: ToAnsi gives the bytes, FromAnsi gives the same UTF-8
// back, and TryToAnsi gives a value equal to the bytes.
TEST_P(Cp932Mapping, ConvertsBothWays) {
    const Mapping& m = GetParam();
    EXPECT_EQ(ToAnsi(m.utf8).Bytes(), m.bytes);
    EXPECT_EQ(FromAnsi(AnsiString(m.bytes)), m.utf8);
    EXPECT_EQ(TryToAnsi(m.utf8), AnsiString(m.bytes));
}

// The lambda names each instance after its Mapping name, so every name must be unique and usable
// as a gtest identifier.
INSTANTIATE_TEST_SUITE_P(
    Texts, Cp932Mapping,
    testing::Values(Mapping{"Empty", "", ""}, Mapping{"Ascii", "A1/", "A1/"},
                    Mapping{"Department", "○○支部", "\x81\x9B\x81\x9B\x8E\x78\x95\x94"},
                    Mapping{"HalfWidthKatakana", "ｱ", "\xB1"},
                    Mapping{"Mixed", "ﾏﾙﾎﾟ作成", "\xCF\xD9\xCE\xDF\x8D\xEC\x90\xAC"},
                    Mapping{"MsMincho", "ＭＳ 明朝", "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9"}),
    [](const auto& param) { return std::string(param.param.name); });

// In the first case the two characters before 😀 have CP932 forms, so the reported character is the
// first one that does not, not the first of the text. The stray 0xFF byte is invalid UTF-8, so it
// is read as U+FFFD, which has no CP932 form either.
TEST(Cp932, ReportsTheFirstCharacterItCannotHold) {
    struct Case {
        const char* utf8;
        char32_t unmappable;
    };
    for (const Case& c :
         {Case{"見本😀花子", U'😀'}, Case{"한글", U'한'}, Case{"ok\xFF", U'\uFFFD'}}) {
        SCOPED_TRACE(c.utf8);
        EXPECT_FALSE(TryToAnsi(c.utf8).has_value());
        try {
            ToAnsi(c.utf8);
            ADD_FAILURE() << "no exception";
        } catch (const UnmappableCharacter& e) {
            EXPECT_EQ(e.Character(), c.unmappable);
            EXPECT_NE(e.Message().find("U+"), std::string::npos) << e.Message();
        }
    }
}

// The bytes before the bad one, and the one after it, still decode normally.
TEST(Cp932, BytesThatAreNoCharacterDecodeAsReplacement) {
    EXPECT_EQ(FromAnsi(AnsiString("A\x81")), "A\uFFFD");  // lead byte cut off at the end
    EXPECT_EQ(FromAnsi(AnsiString("\xA0"
                                  "B")),
              "\uFFFD"
              "B");  // unassigned single byte
}

// Each malformed byte gives its own U+FFFD, so the two bytes of a cut-off three-byte sequence give
// two replacements. A correctly encoded U+FFFD decodes as itself.
TEST(Utf8, CodePointsWithEachMalformedByteReplaced) {
    struct Case {
        const char* utf8;
        std::u32string characters;
    };
    for (const Case& c : {Case{"", U""}, Case{"A営業", U"A営業"}, Case{"😀", U"😀"},
                          Case{"\xE5\x96", U"\uFFFD\uFFFD"},            // cut short at the end
                          Case{"\xE5" "A", U"\uFFFDA"},                  // no continuation
                          Case{"\x80\xBF" "B", U"\uFFFD\uFFFDB"},       // stray continuations
                          Case{"\xEF\xBF\xBD", U"\uFFFD"}}) {           // the replacement itself
        EXPECT_EQ(Utf8ToCodePoints(c.utf8), c.characters) << c.utf8;
    }
}

// Checks all 256 values against two ranges, 0x81 to 0x9F and 0xE0 to 0xFC. For example, 0xA0 and
// 0xFD are no lead bytes.
TEST(Cp932, LeadBytes) {
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(b)), lead) << b;
    }
}

// Byte offsets are a at 0, あ at 1 and 2, ｱ at 3, and い at 4 and 5. A limit of 2 keeps only "a"
// because あ would need byte 2 as well. A limit of 5 drops い whole. A limit past the length keeps
// everything.
TEST(Cp932, CutNeverSplitsADoubleByteCharacter) {
    const AnsiString text = ToAnsi("aあｱい");  // 1 + 2 + 1 + 2 bytes
    struct Case {
        std::size_t max;
        const char* expected;
    };
    for (const Case& c : {Case{0, ""}, Case{1, "a"}, Case{2, "a"}, Case{3, "aあ"}, Case{4, "aあｱ"},
                          Case{5, "aあｱ"}, Case{6, "aあｱい"}, Case{99, "aあｱい"}}) {
        EXPECT_EQ(FromAnsi(CutToBytes(text, c.max)), c.expected) << c.max;
    }
}

}  // namespace
}  // namespace marupo
