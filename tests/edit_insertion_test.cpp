// The rule of what an edit field keeps of an insertion, which both toolkits' fields follow.
#include "widgets/edit_insertion.h"

#include <gtest/gtest.h>

#include "system/cp932.h"

namespace marupo {
namespace {

// UTF-16 of the source's UTF-8 text, and back for the messages.
std::u16string Utf16(const char* utf8) {
    const std::string bytes = Utf8ToUtf16le(utf8).value();
    return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
}

std::string Utf8(const std::u16string& text) {
    return Utf16leToUtf8(std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2))
        .value_or("(not UTF-16)");
}

struct InsertCase {
    const char* name;
    int maxLength;
    const char* before;
    const char* inserted;  // at the cursor
    const char* after;     // what the field keeps
    int cursor = -1;       // characters before the cursor; -1 for the end of the text
};

TEST(CutInsertion, KeepsWhatFitsAndHasCp932Form) {
    const InsertCase cases[] = {
        {"four full-width fit", 8, "", "○○支部", "○○支部"},
        {"a fifth full-width is cut", 8, "", "○○支部東", "○○支部"},
        {"half-width katakana one byte each", 8, "", "ｱｲｳｴｵｶｷｸｹ", "ｱｲｳｴｵｶｷｸ"},
        {"never half a character", 8, "", "abcdefgあ", "abcdefg"},
        {"mixed fits", 8, "ab", "ｱあい", "abｱあい"},
        {"large takes one full-width", 2, "", "支部", "支"},
        {"large takes two half-width", 2, "", "ab", "ab"},
        {"large: half then full", 2, "", "aあ", "a"},
        {"no limit", 0, "", "東京都千代田区霞が関一丁目", "東京都千代田区霞が関一丁目"},
        {"no CP932 form left out", 0, "", "abc😀def", "abcdef"},
        {"hangul left out", 10, "", "a한b", "ab"},
        {"good after bad kept", 10, "", "🍣食べたい", "食べたい"},
        {"good after bad kept to the limit", 6, "", "🍣食べたい", "食べた"},
        {"the first line of a paste", 0, "", "abc\r\ndef", "abc"},
        {"an over-long text takes nothing", 2, "○○支部", "x", "○○支部"},
        {"the cut keeps the start of the insert", 10, "山田太郎", "田中", "山田田太郎", 1},
        {"insert at the start", 8, "田太郎", "田中", "田田太郎", 0},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string before = Utf16(c.before);
        const std::size_t at = c.cursor < 0 ? before.size() : static_cast<std::size_t>(c.cursor);
        const std::u16string inserted = Utf16(c.inserted);
        const std::u16string edited = before.substr(0, at) + inserted + before.substr(at);
        const std::optional<KeptEdit> kept = CutInsertion(before, at, at, edited, c.maxLength);
        const std::u16string shown = kept ? kept->text : edited;
        EXPECT_EQ(Utf8(shown), c.after);
        const std::size_t cursor = kept ? kept->cursor : at + inserted.size();
        EXPECT_EQ(cursor, at + shown.size() - before.size()) << "the cursor stands after what was kept";
        EXPECT_EQ(kept.has_value(), edited != shown) << "an edit that stands is reported as such";
    }
}

// Typing over a selection replaces it; the cut counts the bytes that stay.
TEST(CutInsertion, OverASelectionCountsWhatStays) {
    const std::optional<KeptEdit> kept =
        CutInsertion(Utf16("山田太郎"), 1, 3, Utf16("山田田中郎"), 8);  // 田太 replaced
    ASSERT_TRUE(kept);
    EXPECT_EQ(Utf8(kept->text), "山田田郎");
    EXPECT_EQ(kept->cursor, 3u);
}

// A change that is no insertion at the selection (an undo, a drag within the field): what
// stands between the texts' common start and end counts as inserted, never half a pair.
TEST(CutInsertion, OtherChangesByTheirDifference) {
    const std::optional<KeptEdit> undone = CutInsertion(Utf16("ab"), 0, 0, Utf16("a東京都b"), 6);
    ASSERT_TRUE(undone);
    EXPECT_EQ(Utf8(undone->text), "a東京b");
    EXPECT_EQ(undone->cursor, 3u);
    // 😀 and 😃 share their high surrogate: the whole pair is the difference, and left out.
    const std::optional<KeptEdit> pair = CutInsertion(Utf16("x😀"), 0, 0, Utf16("x😃"), 0);
    ASSERT_TRUE(pair);
    EXPECT_EQ(Utf8(pair->text), "x");
}

}  // namespace
}  // namespace marupo
