#pragma once

#include <vector>

#include "system/ansi_string.h"
#include "graphics/vector_writer.h"

namespace marupo {

// A line of text as a bitmap's canvas places it, as outlines: each glyph as the face
// designs it, unhinted, at the pen position of the bitmap's whole-pixel advances, in pixels
// from the top-left corner of the first cell, y downwards; and the cells' width and height.
struct TextOutline {
    std::vector<VectorPath> glyphs;
    int width = 0;
    int height = 0;
};

// The text in the face at an em height in pixels. Each backend takes the outlines from the
// system's own font machinery: FreeType on Linux, GDI on Windows.
TextOutline OutlineText(const AnsiString& face, int pixelHeight, const AnsiString& text);

}  // namespace marupo
