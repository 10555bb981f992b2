#include "graphics/freetype/font_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace marupo {
namespace {

// The stand-in faces are opened from their packages' files without asking fontconfig; those
// must be the very files that fontconfig finds for the families.
TEST(FontFile, PackagedFacesAreTheFilesFontconfigFinds) {
    for (const char* family : {"IPAMincho", "IPAPGothic"}) {
        SCOPED_TRACE(family);
        const auto packaged = PackagedFontFileFor(family);
        ASSERT_TRUE(packaged);
        const auto [file, index] = FontFileFor(family);
        EXPECT_TRUE(std::filesystem::equivalent(packaged->first, file))
            << packaged->first << " " << file;
        EXPECT_EQ(packaged->second, index);
    }
    EXPECT_FALSE(PackagedFontFileFor("DejaVu Sans"));
}

}  // namespace
}  // namespace marupo
