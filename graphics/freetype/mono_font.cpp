/*
 * Loads a family's face with FreeType and gives its glyphs at a whole pixel size, as one-bit
 * bitmaps with advances and as unhinted outlines for vectors. Each thread keeps its own library
 * and one MonoFont per family and size. For makes each font on first request and keeps it until
 * the thread ends. Each font caches its glyph bitmaps by character. LayOut sums the advances of a
 * UTF-8 line. Outline scales font-unit shapes to the same em size.
 */
#include "graphics/freetype/mono_font.h"

#include "graphics/freetype/font_file.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <map>

#include "system/cp932.h"
#include "system/exception.h"
#include "system/messages.h"

namespace marupo {
namespace {

// These are read from the OS/2 table's PANOSE bytes in the constructor to spot a monospaced
// design.
constexpr int kPanoseProportion = 3;
constexpr int kPanoseMonospaced = 9;

// FreeType and the faces loaded with it, the faces let go of first.
struct FreeType {
    FreeType() {
        if (FT_Init_FreeType(&library) != 0) throw EOutOfResources();
    }
    ~FreeType() {
        // The fonts hold faces of this library, so they are destroyed first, while their
        // FT_Done_Face can still run against a live library.
        fonts.clear();
        FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    std::map<std::pair<std::string, int>, std::unique_ptr<MonoFont>> fonts;
};

FreeType& State() {
    // thread_local gives each thread its own library and fonts, so no FreeType object is shared
    // between threads.
    thread_local FreeType state;
    return state;
}

FT_Library Library() { return State().library; }

// The family's face: from the file its package puts it in where that file holds the family,
// else from the file that fontconfig finds.
FT_Face OpenFace(const std::string& family) {
    FT_Face face = nullptr;
    if (const auto packaged = PackagedFontFileFor(family)) {
        if (FT_New_Face(Library(), packaged->first.c_str(), packaged->second, &face) == 0) {
            // The packaged file is kept only if its face reports exactly the family asked for.
            // Otherwise it is closed and fontconfig is asked.
            if (face->family_name && family == face->family_name) return face;
            FT_Done_Face(face);
            face = nullptr;
        }
    }
    // FontFileFor throws where no font is found, and a failed load throws naming the file.
    const auto [file, index] = FontFileFor(family);
    if (FT_New_Face(Library(), file.c_str(), index, &face) != 0)
        throw Exception(Filled(Tr("cannot load the font {1}"), {file}));
    return face;
}

// Font units to whole pixels at the face's current size, rounded to the nearest.
int ScaledRounded(FT_Long units, FT_Fixed scale) {
    // FT_MulFix gives 26.6 fixed point, and adding 32 before shifting by 6 rounds to the nearest
    // pixel: 160 (2.5 px) becomes 3.
    return static_cast<int>((FT_MulFix(units, scale) + 32) >> 6);
}

// FreeType's outline commands onto a path, in font units scaled to pixels, y flipped.
struct OutlineBuilder {
    VectorPath path;
    double scale = 1;
    bool open = false;
    // Font units become pixels by the scale, and y is negated because outlines count upward and
    // the picture counts downward.
    VectorPoint At(const FT_Vector* v) const { return {v->x * scale, -v->y * scale}; }

    static OutlineBuilder& Of(void* user) { return *static_cast<OutlineBuilder*>(user); }
    // Runs before each new contour and once after decomposition, so every contour ends closed. The
    // open flag stops a second close.
    void CloseContour() {
        if (open) path.Close();
        open = false;
    }
    static int MoveTo(const FT_Vector* to, void* user) {
        Of(user).CloseContour();
        Of(user).path.MoveTo(Of(user).At(to));
        Of(user).open = true;
        // Returning 0 lets FT_Outline_Decompose go on; a non-zero value would stop it.
        return 0;
    }
    static int LineTo(const FT_Vector* to, void* user) {
        Of(user).path.LineTo(Of(user).At(to));
        return 0;
    }
    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        Of(user).path.QuadTo(Of(user).At(control), Of(user).At(to));
        return 0;
    }
    static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        Of(user).path.CubicTo(Of(user).At(c1), Of(user).At(c2), Of(user).At(to));
        return 0;
    }
};

}  // namespace

struct MonoFont::Face {
    ~Face() {
        if (face) FT_Done_Face(face);
    }
    FT_Face face = nullptr;
};

// operator[] makes an empty entry for a new key, and the font is built only then. If construction
// throws, the entry stays empty and the next call tries again. Map nodes do not move, so the
// returned reference stays valid while the thread lives.
const MonoFont& MonoFont::For(const std::string& family, int emPixels) {
    auto& font = State().fonts[{family, emPixels}];
    if (!font) font.reset(new MonoFont(family, emPixels));
    return *font;
}

MonoFont::MonoFont(const std::string& family, int emPixels)
    : m_face(std::make_unique<Face>()), m_emPixels(std::max(emPixels, 1)) {
    m_face->face = OpenFace(family);
    FT_Face face = m_face->face;
    // A width of 0 takes the height, giving a square em of m_emPixels.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(m_emPixels));
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2) {
        // Ascent and descent come from the OS/2 table's win metrics, scaled to this size and
        // rounded to whole pixels.
        m_ascent = ScaledRounded(os2->usWinAscent, face->size->metrics.y_scale);
        m_descent = ScaledRounded(os2->usWinDescent, face->size->metrics.y_scale);
        // Only a face that is fixed-width, or whose PANOSE marks it monospaced, sets a half width.
        // For other faces m_halfWidth is left as it is.
        if (FT_IS_FIXED_WIDTH(face) || os2->panose[kPanoseProportion] == kPanoseMonospaced)
            m_halfWidth = ScaledRounded(os2->xAvgCharWidth, face->size->metrics.x_scale);
    } else {
        // Without an OS/2 table, FreeType's 26.6 ascender and descender are truncated to pixels.
        // The descender is negative, so it is negated.
        m_ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        m_descent = static_cast<int>(-face->size->metrics.descender >> 6);
    }
}

MonoFont::~MonoFont() = default;

const MonoGlyph& MonoFont::Glyph(char32_t character) const {
    auto found = m_glyphs.find(character);
    if (found != m_glyphs.end()) return found->second;
    MonoGlyph glyph;
    FT_Face face = m_face->face;
    // Loads with monochrome hinting at this size and takes each glyph's own advance instead of any
    // global advance width.
    const FT_Int32 flags =
        FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;
    // A load failure or a non-outline glyph leaves a default MonoGlyph, which is still cached.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, character), flags) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_GlyphSlot slot = face->glyph;
        glyph.advance = static_cast<int>((slot->metrics.horiAdvance + 63) >> 6);
        // In a monospaced face each advance snaps to one or two half widths. With a half width of
        // 7, an advance of 8 becomes 14 and one of 6 becomes 7.
        if (m_halfWidth > 0)
            glyph.advance = glyph.advance > m_halfWidth ? 2 * m_halfWidth : m_halfWidth;

        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // The control box is widened to whole pixels, rounding down on the left and bottom and up
        // on the right and top, so every set pixel fits. For example, xMin 70 gives left 64 and
        // glyph.left 1.
        const FT_Pos left = box.xMin & -64;
        const FT_Pos bottom = box.yMin & -64;
        const FT_Pos right = (box.xMax + 63) & -64;
        const FT_Pos top = (box.yMax + 63) & -64;
        glyph.left = static_cast<int>(left >> 6);
        glyph.top = static_cast<int>(top >> 6);
        glyph.width = static_cast<int>((right - left) >> 6);
        glyph.height = static_cast<int>((top - bottom) >> 6);
        if (glyph.width > 0 && glyph.height > 0) {
            // Mono rows are padded to whole bytes, so a width of 10 takes 2 bytes per row.
            const int pitch = (glyph.width + 7) / 8;
            std::vector<unsigned char> bits(static_cast<std::size_t>(pitch * glyph.height));
            FT_Bitmap bitmap;
            FT_Bitmap_Init(&bitmap);
            bitmap.rows = static_cast<unsigned>(glyph.height);
            bitmap.width = static_cast<unsigned>(glyph.width);
            bitmap.pitch = pitch;
            bitmap.buffer = bits.data();
            bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
            // The outline is moved so its box starts at the bitmap's origin. This changes the
            // slot's outline, which the next load replaces.
            FT_Outline_Translate(&slot->outline, -left, -bottom);
            // With a positive pitch the first row is the top, which matches glyph.top as row 0.
            FT_Outline_Get_Bitmap(Library(), &slot->outline, &bitmap);
            glyph.pixels.resize(static_cast<std::size_t>(glyph.width * glyph.height));
            for (int y = 0; y < glyph.height; ++y) {
                for (int x = 0; x < glyph.width; ++x) {
                    // Bits run most significant first: pixel x is bit 7 - x % 8 of byte x / 8 in
                    // its row.
                    const unsigned char byte = bits[static_cast<std::size_t>(y * pitch + x / 8)];
                    glyph.pixels[static_cast<std::size_t>(y * glyph.width + x)] =
                        (byte >> (7 - x % 8)) & 1;
                }
            }
        } else {
            // An empty box, as for a space, keeps its advance but has no pixels.
            glyph.width = glyph.height = 0;
        }
    }
    // The returned reference stays valid as the map grows, since map nodes do not move.
    return m_glyphs.emplace(character, std::move(glyph)).first->second;
}

MonoText MonoFont::LayOut(const std::string& utf8) const {
    MonoText text;
    // The line's width is the sum of the advances, so its cells end at the last pen position.
    for (const char32_t c : Utf8ToCodePoints(utf8)) {
        text.characters += c;
        text.width += Glyph(c).advance;
    }
    return text;
}

VectorPath MonoFont::Outline(char32_t character) const {
    FT_Face face = m_face->face;
    OutlineBuilder builder;
    // FT_LOAD_NO_SCALE gives the outline in unhinted font units. A failed load or a non-outline
    // glyph gives an empty path.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, character), FT_LOAD_NO_SCALE) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return builder.path;
    }
    // In font units, for the design's own precision; 26.6 pixels would round it.
    builder.scale = static_cast<double>(m_emPixels) / face->units_per_EM;
    // A shift and delta of 0 leave the coordinates as they are, because the builder does the
    // scaling.
    const FT_Outline_Funcs commands{&OutlineBuilder::MoveTo,
                                    &OutlineBuilder::LineTo,
                                    &OutlineBuilder::ConicTo,
                                    &OutlineBuilder::CubicTo,
                                    0,
                                    0};
    FT_Outline_Decompose(&face->glyph->outline, &commands, &builder);
    // The last contour has no following MoveTo to close it, so it is closed here.
    builder.CloseContour();
    return builder.path;
}

}  // namespace marupo
