#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/vector_writer.h"

namespace marupo {

// One glyph as a 1-bit picture of its hinted outline, and how far the pen moves after it.
struct MonoGlyph {
    int advance = 0;
    int left = 0;  // from the pen to the picture's left column
    int top = 0;   // from the baseline up to the picture's top row
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height, row by row, 1 where the glyph is
    bool At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)] != 0;
    }
};

struct MonoText;

// A TrueType face at an em height in pixels, with the metrics and glyphs that the system's
// GDI gives a non-antialiased font, so that text has the system's own pixels: outlines
// hinted for monochrome output and filled without smoothing; whole-pixel advances, rounded
// up, where a face of fixed pitch gives its full-width characters exactly twice the width
// of its half-width ones; the cell from the face's Windows ascent and descent. FreeType
// does the hinting and the filling, as it does for the system.
class MonoFont {
  public:
    // The face of the family (font_file.h) at that em height; kept
    // for later texts.
    static const MonoFont& For(const std::string& family, int emPixels);
    ~MonoFont();

    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    const MonoGlyph& Glyph(char32_t character) const;
    // The glyph's outline as the face designs it, unhinted, at the em height: in pixels from
    // the pen's point on the baseline, y downwards, to be filled by the nonzero rule.
    VectorPath Outline(char32_t character) const;
    // The characters of UTF-8 text and the width of their cells, each cell a whole-pixel
    // advance after the one before.
    MonoText LayOut(const std::string& utf8) const;

  private:
    MonoFont(const std::string& family, int emPixels);
    struct Face;
    std::unique_ptr<Face> m_face;
    int m_emPixels;
    int m_ascent = 0;
    int m_descent = 0;
    int m_halfWidth = 0;  // the pitch of a fixed-pitch face, or 0
    mutable std::map<char32_t, MonoGlyph> m_glyphs;
};

struct MonoText {
    std::u32string characters;
    int width = 0;
};

}  // namespace marupo
