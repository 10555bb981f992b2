// Glyph outlines from GDI: the advances and the cell of the font at the text's em height,
// as the bitmap's TextOut places the glyphs, and each glyph's outline as the face designs
// it, unhinted, from the font made at the face's own em, whose coordinates are its units.
#include "graphics/glyph_outline.h"

#include <vector>

#include "system/exception.h"
#include "graphics/gdi/gdi_objects.h"
#include "system/win32/wide_text.h"

namespace marupo {
namespace {

// A fixed-point coordinate of the outline in whole font units, as the face stores them.
long Units(const FIXED& f) { return f.value; }

// The outline in GDI's native form, each contour a header and its lines and curves, turned
// into the path's steps. A quadratic spline's implied points lie halfway between two
// control points, reckoned in whole units as FreeType reckons them on Linux.
VectorPath PathOf(const std::vector<char>& native, double scale, double dx, double dy) {
    VectorPath path;
    const auto at = [&](long x, long y) { return VectorPoint{dx + x * scale, dy - y * scale}; };
    std::size_t offset = 0;
    while (offset + sizeof(TTPOLYGONHEADER) <= native.size()) {
        const auto* header = reinterpret_cast<const TTPOLYGONHEADER*>(native.data() + offset);
        const std::size_t end = offset + header->cb;
        long x = Units(header->pfxStart.x), y = Units(header->pfxStart.y);
        path.MoveTo(at(x, y));
        std::size_t at_curve = offset + sizeof(TTPOLYGONHEADER);
        while (at_curve < end) {
            const auto* curve = reinterpret_cast<const TTPOLYCURVE*>(native.data() + at_curve);
            const POINTFX* points = curve->apfx;
            if (curve->wType == TT_PRIM_LINE) {
                for (WORD i = 0; i < curve->cpfx; ++i) {
                    x = Units(points[i].x), y = Units(points[i].y);
                    path.LineTo(at(x, y));
                }
            } else if (curve->wType == TT_PRIM_QSPLINE) {
                for (WORD i = 0; i + 1 < curve->cpfx; ++i) {
                    const long cx = Units(points[i].x), cy = Units(points[i].y);
                    const bool last = i + 2 == curve->cpfx;
                    x = last ? Units(points[i + 1].x) : (cx + Units(points[i + 1].x)) / 2;
                    y = last ? Units(points[i + 1].y) : (cy + Units(points[i + 1].y)) / 2;
                    path.QuadTo(at(cx, cy), at(x, y));
                }
            } else if (curve->wType == TT_PRIM_CSPLINE) {
                for (WORD i = 0; i + 2 < curve->cpfx; i += 3) {
                    x = Units(points[i + 2].x), y = Units(points[i + 2].y);
                    path.CubicTo(at(Units(points[i].x), Units(points[i].y)),
                                 at(Units(points[i + 1].x), Units(points[i + 1].y)), at(x, y));
                }
            }
            at_curve += sizeof(TTPOLYCURVE) + (curve->cpfx - 1) * sizeof(POINTFX);
        }
        // A contour that does not come back to its start gets the line there, as on Linux.
        if (x != Units(header->pfxStart.x) || y != Units(header->pfxStart.y))
            path.LineTo(at(Units(header->pfxStart.x), Units(header->pfxStart.y)));
        path.Close();
        offset = end;
    }
    return path;
}

}  // namespace

TextOutline OutlineText(const AnsiString& face, int pixelHeight, const AnsiString& text) {
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) throw EOutOfResources();
    struct Release {
        HDC dc;
        ~Release() { DeleteDC(dc); }
    } release{dc};

    const std::wstring wide = WideOf(text.Bytes(), CP_ACP);

    TextOutline outline;
    std::vector<INT> ends(wide.size());  // each glyph's pen position after it
    int ascent = 0;
    UINT em = 2048;
    {
        Selected font(dc, NewFont(face, pixelHeight));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        ascent = metrics.tmAscent;
        outline.height = metrics.tmHeight;
        SIZE extent{};
        GetTextExtentExPointW(dc, wide.data(), static_cast<int>(wide.size()), 0, nullptr,
                              ends.data(), &extent);
        outline.width = extent.cx;
        OUTLINETEXTMETRICW design{};
        design.otmSize = sizeof design;
        if (GetOutlineTextMetricsW(dc, sizeof design, &design) != 0) em = design.otmEMSquare;
    }
    Selected designed(dc, NewFont(face, static_cast<int>(em)));
    const double scale = static_cast<double>(pixelHeight) / em;
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (std::size_t i = 0; i < wide.size(); ++i) {
        GLYPHMETRICS metrics{};
        const UINT format = GGO_NATIVE | GGO_UNHINTED;
        const DWORD length = GetGlyphOutlineW(dc, wide[i], format, &metrics, 0, nullptr, &identity);
        std::vector<char> native(length == GDI_ERROR ? 0 : length);
        if (!native.empty())
            GetGlyphOutlineW(dc, wide[i], format, &metrics, length, native.data(), &identity);
        const int pen = i == 0 ? 0 : ends[i - 1];
        outline.glyphs.push_back(PathOf(native, scale, pen, ascent));
    }
    return outline;
}

}  // namespace marupo
