/*
 * Tests the text side of the profile format on strings alone. ProfileValue finds a key's value in
 * a file's bytes, WithProfileValue returns the bytes with one key set, and ValueFitsOnALine tells
 * whether a value can be stored at all. The read cases run as a parameterized suite, one named
 * test per file form: line ends, blanks, letter case, quoting, duplicates, and CP932 bytes whose
 * second byte looks like syntax. The write tests check round trips through ProfileValue and the
 * exact bytes left around the changed key.
 */
#include "system/profile_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace marupo {
namespace {

// One file form: the whole file's bytes, the key looked up in section "Marupo", and the value
// expected, empty where the key is not found.
struct ReadCase {
    const char* name;
    std::string contents;
    const char* key;
    std::string expected;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, ValueOfAKey) {
    const ReadCase& c = GetParam();
    // The section is always "Marupo". Only the file and key vary from case to case.
    EXPECT_EQ(ProfileValue(c.contents, "Marupo", c.key), c.expected);
}

// The last argument names each generated test after its case, so every name must be unique and
// made only of letters and digits. Taken together, the cases show these rules: blanks around
// section, key and value are trimmed; one matching pair of quotes is stripped; a semicolon starts
// an ordinary key, not a comment; the first section and first key of a name win; and a CP932
// second byte is never taken as a bracket or a letter.
INSTANTIATE_TEST_SUITE_P(
    FileForms, ProfileRead,
    testing::Values(
        ReadCase{"Plain", "[Marupo]\r\nGC=abc\r\n", "GC", "abc"},
        ReadCase{"LineFeeds", "[Marupo]\nGC=abc\nName=x\n", "Name", "x"},
        ReadCase{"CarriageReturns", "[Marupo]\rGC=abc\rName=x\r", "Name", "x"},
        ReadCase{"NoTrailingNewline", "[Marupo]\r\nGC=abc", "GC", "abc"},
        ReadCase{"BlanksAround", "  [ Marupo ]  \r\n \t GC \t=  a b \t\r\n", "GC", "a b"},
        ReadCase{"KeyCase", "[Marupo]\r\ngc=low\r\n", "GC", "low"},
        ReadCase{"SectionCase", "[MARUPO]\r\nGC=up\r\n", "GC", "up"},
        ReadCase{"DoubleQuotes", "[Marupo]\r\nGC=\" padded \"\r\n", "GC", " padded "},
        ReadCase{"SingleQuotes", "[Marupo]\r\nGC='x'\r\n", "GC", "x"},
        ReadCase{"OnePairOnly", "[Marupo]\r\nGC=\"\"x\"\"\r\n", "GC", "\"x\""},
        ReadCase{"UnmatchedQuotes", "[Marupo]\r\nGC=\"x'\r\n", "GC", "\"x'"},
        ReadCase{"LoneQuote", "[Marupo]\r\nGC=\"\r\n", "GC", "\""},
        ReadCase{"EqualsInValue", "[Marupo]\r\nGC=a=b\r\n", "GC", "a=b"},
        ReadCase{"SemicolonIsNoComment", "[Marupo]\r\n;GC=hidden\r\nGC=shown\r\n", "GC", "shown"},
        ReadCase{"SemicolonKey", "[Marupo]\r\n;GC=hidden\r\n", ";GC", "hidden"},
        ReadCase{"MissingKey", "[Marupo]\r\nName=x\r\n", "GC", ""},
        ReadCase{"KeyWithoutEquals", "[Marupo]\r\nGC\r\n", "GC", ""},
        ReadCase{"MissingSection", "[Other]\r\nGC=x\r\n", "GC", ""},
        ReadCase{"KeyBeforeAnySection", "GC=x\r\n[Marupo]\r\n", "GC", ""},
        ReadCase{"OtherSectionAfter", "[Marupo]\r\nName=a\r\n[Other]\r\nGC=b\r\n", "GC", ""},
        ReadCase{"FirstKeyCounts", "[Marupo]\r\nGC=first\r\nGC=second\r\n", "GC", "first"},
        ReadCase{"FirstSectionCounts", "[Marupo]\r\nName=a\r\n[Marupo]\r\nGC=b\r\n", "GC", ""},
        ReadCase{"EmptyValue", "[Marupo]\r\nGC=\r\n", "GC", ""},
        ReadCase{"BracketAsSecondByte",  // "ー" is 81 5B, "…" is 81 63; 81 5D is "‐"
                 "[\x81\x5D]\r\nGC=no\r\n[Marupo]\r\nGC=\x81\x5B\r\n", "GC", "\x81\x5B"},
        ReadCase{"SecondByteIsNoLetter",  // 83 41 is "ア", 83 61 is "ャ": not the same key
                 "[Marupo]\r\n\x83\x61=no\r\n\x83\x41=yes\r\n", "\x83\x41", "yes"},
        ReadCase{"CP932Value", "[Marupo]\r\nGC=\x81\x9B\x81\x9B\x8E\x78\x95\x94\r\n", "GC",
                 "\x81\x9B\x81\x9B\x8E\x78\x95\x94"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ProfileRead, FileWrittenOnWindows) {
    // The file is read in binary, so its line ends and CP932 bytes reach ProfileValue unchanged.
    // MARUPO_TEST_DATA must be defined when this file is compiled.
    std::ifstream file(MARUPO_TEST_DATA "/windows-written.ini", std::ios::binary);
    ASSERT_TRUE(file) << "missing fixture";
    std::stringstream contents;
    contents << file.rdbuf();
    EXPECT_EQ(ProfileValue(contents.str(), "Marupo", "GC"), "\x81\x9B\x81\x9B\x8E\x78\x95\x94");
    EXPECT_EQ(ProfileValue(contents.str(), "Marupo", "Name"), "\x8C\xA9\x96\x7B\x89\xD4\x8E\x71");
    EXPECT_EQ(ProfileValue(contents.str(), "Marupo", "FontSize"), "16");
}

// Each value is written into three files. One is empty, one uses CRLF and holds an old GC, and one
// uses LF with no final newline and holds another section's GC. The value must read back byte for
// byte, and the other section's GC must stay as it was. The values cover what needs quoting (outer
// blanks, quotes), what looks like syntax (=, ;, a section header), a long value, and a bracket as
// a CP932 second byte.
TEST(ProfileWrite, EveryAwkwardValueReadsBackAsWritten) {
    const std::string values[] = {
        "",
        " lead",
        "trail ",
        " both ",
        "\t",
        "\"quoted\"",
        "'single'",
        "\"",
        "'x\"",
        "a=b",
        ";x",
        "[Marupo]",
        "\x81\x9B\x81\x9B\x8E\x78\x95\x94",
        std::string(3000, 'w'),
        "\x81\x5D]",
    };
    for (const std::string& value : values) {
        for (const std::string& contents :
             {std::string(), std::string("[Marupo]\r\nGC=old\r\nName=n\r\n"),
              std::string("[Other]\nGC=keep\n[Marupo]\nName=n")}) {
            const std::string written = WithProfileValue(contents, "Marupo", "GC", value);
            EXPECT_EQ(ProfileValue(written, "Marupo", "GC"), value)
                << "[" << value << "] in [" << contents << "]";
            EXPECT_EQ(ProfileValue(written, "Other", "GC"), ProfileValue(contents, "Other", "GC"));
        }
    }
}

// An existing key's line becomes key=value with the file's own key spelling and line end, and
// every other byte stays. A new key goes after the section's last key line, before blank lines. A
// missing section is appended with CRLF, after a line end is added where the file lacks one. Of
// two equal keys, only the first changes. Outer blanks are kept by quoting the value.
TEST(ProfileWrite, ChangesOnlyTheKey) {
    struct Case {
        const char* name;
        std::string before;
        const char* key;
        const char* value;
        std::string after;
    };
    const Case cases[] = {
        {"new file", "", "GC", "x", "[Marupo]\r\nGC=x\r\n"},
        {"in place, other bytes kept", "; notes\n[Other]\nA = 1\n[marupo]\n  gc = old  \nName=n\n",
         "GC", "new", "; notes\n[Other]\nA = 1\n[marupo]\ngc=new\nName=n\n"},
        {"added at the end of its section", "[Marupo]\r\nGC=a\r\n\r\n[Other]\r\nB=2\r\n", "Name",
         "n", "[Marupo]\r\nGC=a\r\nName=n\r\n\r\n[Other]\r\nB=2\r\n"},
        {"section without a final newline", "[Marupo]\r\nGC=a", "Name", "n",
         "[Marupo]\r\nGC=a\r\nName=n\r\n"},
        {"section added at the end", "[Other]\nB=2", "GC", "x",
         "[Other]\nB=2\r\n[Marupo]\r\nGC=x\r\n"},
        {"empty value keeps the key", "[Marupo]\r\nGC=a\r\n", "GC", "", "[Marupo]\r\nGC=\r\n"},
        {"quoted where blanks would be lost", "", "GC", " x ", "[Marupo]\r\nGC=\" x \"\r\n"},
        {"first of two keys", "[Marupo]\r\nGC=1\r\nGC=2\r\n", "GC", "3",
         "[Marupo]\r\nGC=3\r\nGC=2\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithProfileValue(c.before, "Marupo", c.key, c.value), c.after) << c.name;
    }
}

// A CR, an LF or a NUL anywhere refuses the value. =, ; and quotes are allowed, since the reader
// takes everything after the first = and strips one quote pair.
TEST(ProfileWrite, ValuesThatWouldBreakTheLine) {
    for (const std::string& value : {std::string("a\r\nName=x"), std::string("a\n"),
                                     std::string("a\rb"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(ValueFitsOnALine(value));
    }
    EXPECT_TRUE(ValueFitsOnALine("a b=c;\"'"));
}

}  // namespace
}  // namespace marupo
