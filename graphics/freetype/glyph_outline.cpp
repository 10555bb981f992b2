/*
 * Turns a line of text into glyph outlines laid left to right. It uses the same MonoFont layout
 * and advances as the bitmap text, so vector and pixel text take the same width and cell height.
 */
#include "graphics/glyph_outline.h"

#include "system/cp932.h"
#include "graphics/font.h"
#include "graphics/freetype/mono_font.h"

namespace marupo {

TextOutline OutlineText(const AnsiString& face, int pixelHeight, const AnsiString& text) {
    const MonoFont& font = MonoFont::For(FamilyForFace(face), pixelHeight);
    const MonoText line = font.LayOut(FromAnsi(text));
    TextOutline outline;
    outline.width = line.width;
    outline.height = font.Ascent() + font.Descent();
    int pen = 0;
    for (const char32_t c : line.characters) {
        VectorPath placed;
        // Each glyph is offset by the pen position and by the ascent, the same place LayOutText
        // puts the baseline of the pixel glyphs.
        placed.Append(font.Outline(c), pen, font.Ascent());
        outline.glyphs.push_back(std::move(placed));
        pen += font.Glyph(c).advance;
    }
    return outline;
}

}  // namespace marupo
