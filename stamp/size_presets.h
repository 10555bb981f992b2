#pragma once

#include <span>

namespace marupo {

struct TextOrigin {
    int x = 0;
    int y = 0;
};

// One of the three text sizes: the font size of both edit fields, where each field lies
// over the mock-up's circle, how many CP932 bytes it takes, and where the renderer puts
// the two texts in the 76 x 76 picture.
struct SizePreset {
    const char* caption;  // the popup menu item, UTF-8
    int fontSize;         // points
    int width;
    int height;
    int left;
    int topOfEdit1;
    int topOfEdit2;
    int maxLength;  // bytes
    TextOrigin topText;
    TextOrigin bottomText;
};

// In menu order: large, normal, small.
std::span<const SizePreset> SizePresets();

// The preset that a font size selects by exact match (16, 10, 8); none for any other.
const SizePreset* PresetForFontSize(int fontSize);

}  // namespace marupo
