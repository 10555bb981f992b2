/*
 * Holds the three text-size presets in one fixed table and looks one up by font size; the pointer
 * returned points into that static table and stays valid.
 */
#include "stamp/size_presets.h"

#include <array>

namespace marupo {
namespace {

constexpr std::array<SizePreset, 3> kPresets{{
    {"フォント大きい(上下１文字づつ)", 16, 24, 20, 26, 5, 50, 2, {26, 5}, {26, 50}},
    {"フォント普通(上下４文字づつ)", 10, 53, 16, 12, 11, 48, 8, {11, 13}, {11, 50}},
    {"フォント小さい(上下５文字づつ)", 8, 53, 10, 12, 13, 53, 10, {12, 15}, {12, 50}},
}};

}  // namespace

std::span<const SizePreset> SizePresets() { return kPresets; }

const SizePreset* PresetForFontSize(int fontSize) {
    for (const SizePreset& preset : kPresets) {
        // The first exact match wins, so 10 finds the normal preset and 12 finds none.
        if (preset.fontSize == fontSize) return &preset;
    }
    return nullptr;
}

}  // namespace marupo
