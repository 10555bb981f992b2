#include "stamp/size_presets.h"

#include <gtest/gtest.h>

#include <string>

namespace marupo {
namespace {

TEST(SizePresets, LookupByExactFontSize) {
    struct Case {
        int fontSize;
        const char* caption;  // nullptr: no preset
    };
    const Case cases[] = {{16, "フォント大きい(上下１文字づつ)"},
                          {10, "フォント普通(上下４文字づつ)"},
                          {8, "フォント小さい(上下５文字づつ)"},
                          {12, nullptr},
                          {9, nullptr},
                          {0, nullptr},
                          {-10, nullptr}};
    for (const Case& c : cases) {
        const SizePreset* preset = PresetForFontSize(c.fontSize);
        if (!c.caption) {
            EXPECT_EQ(preset, nullptr) << c.fontSize;
            continue;
        }
        ASSERT_NE(preset, nullptr) << c.fontSize;
        EXPECT_EQ(preset->fontSize, c.fontSize);
        EXPECT_EQ(std::string(preset->caption), c.caption);
    }
}

// The byte limits hold one, four and five full-width characters, and every preset's top text
// ends four rows above the upper line at 96 pixels per inch.
TEST(SizePresets, LimitsAndOriginsFitTheStamp) {
    const int emAt96[] = {21, 13, 11};
    const int fullWidthCharacters[] = {1, 4, 5};
    int i = 0;
    for (const SizePreset& preset : SizePresets()) {
        EXPECT_EQ(preset.maxLength, 2 * fullWidthCharacters[i]);
        EXPECT_EQ(preset.topText.y + emAt96[i], 26);
        EXPECT_EQ(preset.bottomText.y, 50);
        ++i;
    }
    EXPECT_EQ(i, 3);
}

}  // namespace
}  // namespace marupo
