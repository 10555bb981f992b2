#include "graphics/canvas.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <tuple>
#include <vector>

#include "graphics/freetype/mono_font.h"
#include "graphics/freetype/raster_surface.h"
#include "graphics/gdi_raster.h"
#include "system/cp932.h"

namespace marupo {
namespace {

// A shape's pixels placed in a picture of some size: each run by where it starts among the
// picture's pixels and how many it covers, cut to the picture.
struct Span {
    std::size_t start = 0;
    std::size_t count = 0;
};
using PlacedShape = std::vector<Span>;

PlacedShape Place(const PixelRuns& runs, int dx, int dy, int width, int height) {
    PlacedShape shape;
    for (const PixelRun& run : runs) {
        const int y = run.y + dy;
        const int begin = std::max(run.begin + dx, 0);
        const int end = std::min(run.end + dx, width);
        if (y < 0 || y >= height || begin >= end) continue;
        shape.push_back({static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(begin),
                         static_cast<std::size_t>(end - begin)});
    }
    return shape;
}

void Paint(Pixels& image, const PlacedShape& shape, std::uint32_t pixel) {
    const PixelFill fill(pixel);
    std::uint32_t* const pixels = image.data.data();
    for (const Span& span : shape) fill(pixels + span.start, pixels + span.start + span.count);
}

// Working out a shape's pixels costs far more than painting them, and a stamp draws the
// same few shapes and texts on every press, so the last few of each are kept, each under
// what decides its pixels.
template <typename Key, typename Picture, std::size_t kKept>
class RecentPictures {
  public:
    template <typename Make>
    const Picture& Get(const Key& key, Make make) {
        for (std::size_t i = 0; i < m_count; ++i) {
            if (m_entries[i].first == key) return m_entries[i].second;
        }
        auto& entry = m_entries[m_next];
        entry = {key, make()};
        m_next = (m_next + 1) % kKept;
        m_count = std::min(m_count + 1, kKept);
        return entry.second;
    }

  private:
    std::array<std::pair<Key, Picture>, kKept> m_entries;
    std::size_t m_next = 0;
    std::size_t m_count = 0;
};

// An outlined and filled ellipse: the brush's runs, then the pen's over them.
struct EllipsePicture {
    PlacedShape interior;
    PlacedShape outline;
};

const EllipsePicture& CachedEllipse(const TRect& box, int penWidth, const Pixels& image) {
    using Key = std::tuple<int, int, int, int, int, int, int>;
    thread_local RecentPictures<Key, EllipsePicture, 2> kept;
    const Key key{box.Left, box.Top, box.Right, box.Bottom, penWidth, image.width, image.height};
    return kept.Get(key, [&] {
        // Worked out with the box at (m, m), where the pen stays in positive coordinates.
        const int m = penWidth;
        const EllipsePixels ring =
            GdiEllipse(m, m, box.Right - box.Left + m, box.Bottom - box.Top + m, penWidth);
        const int dx = box.Left - m;
        const int dy = box.Top - m;
        return EllipsePicture{Place(RunsOf(ring.interior), dx, dy, image.width, image.height),
                              Place(RunsOf(ring.outline), dx, dy, image.width, image.height)};
    });
}

const PlacedShape& CachedLine(int x0, int y0, int x1, int y1, int penWidth, const Pixels& image) {
    using Key = std::tuple<int, int, int, int, int, int, int>;
    thread_local RecentPictures<Key, PlacedShape, 4> kept;
    return kept.Get({x0, y0, x1, y1, penWidth, image.width, image.height}, [&] {
        return Place(RunsOf(GdiLine(x0, y0, x1, y1, penWidth)), 0, 0, image.width, image.height);
    });
}

// A line of text: its character cells, the face's ascent and descent high, and over them
// the glyphs on the baseline, each at a whole-pixel advance from the one before.
struct TextPicture {
    PlacedShape cells;
    PlacedShape ink;
};

TextPicture LayOutText(const MonoFont& font, const AnsiString& text, int x, int y,
                       const Pixels& image) {
    const MonoText line = font.LayOut(FromAnsi(text));
    PixelRuns cells;
    for (int row = 0; row < font.Ascent() + font.Descent(); ++row) cells.push_back({row, 0, line.width});
    PixelRuns ink;
    int pen = 0;
    for (const char32_t c : line.characters) {
        const MonoGlyph& glyph = font.Glyph(c);
        for (int gy = 0; gy < glyph.height; ++gy) {
            const int row = font.Ascent() - glyph.top + gy;
            for (int gx = 0; gx < glyph.width; ++gx) {
                if (!glyph.At(gx, gy)) continue;
                const int begin = gx;
                while (gx < glyph.width && glyph.At(gx, gy)) ++gx;
                ink.push_back({row, pen + glyph.left + begin, pen + glyph.left + gx});
            }
        }
        pen += glyph.advance;
    }
    return {Place(cells, x, y, image.width, image.height),
            Place(ink, x, y, image.width, image.height)};
}

const TextPicture& CachedText(const TFont& font, int height, const AnsiString& text, int x,
                              int y, const Pixels& image) {
    using Key = std::tuple<int, int, int, int, int, AnsiString, AnsiString>;
    // A stamp has three texts, and the check of whether they fit draws them once more.
    thread_local RecentPictures<Key, TextPicture, 8> kept;
    return kept.Get({x, y, height, image.width, image.height, text, font.Name}, [&] {
        return LayOutText(MonoFont::For(FamilyForFace(font.Name), height), text, x, y, image);
    });
}

}  // namespace

void SurfaceDeleter::operator()(Surface* surface) const { delete surface; }
ShapeSurface NewShapeSurface(ShapeSink& shapes) { return ShapeSurface(new Surface(shapes)); }

void TCanvas::FillRect(const TRect& rect) {
    if (ShapeSink* shapes = m_surface.Shapes()) return shapes->FillRect(rect, Brush.Color);
    Pixels& image = m_surface.Image();
    const int left = std::max(rect.Left, 0);
    const int right = std::min(rect.Right, image.width);
    const int top = std::max(rect.Top, 0);
    const int bottom = std::min(rect.Bottom, image.height);
    const PixelFill fill(PixelOf(Brush.Color));
    if (left == 0 && right == image.width) {
        // Whole rows, as the background is: one run.
        if (top < bottom) fill(image.Row(top), image.Row(bottom));
        return;
    }
    for (int y = top; y < bottom; ++y) {
        if (left < right) fill(image.Row(y) + left, image.Row(y) + right);
    }
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    if (ShapeSink* shapes = m_surface.Shapes())
        return shapes->Ellipse({left, top, right, bottom}, Pen, Brush.Color);
    const EllipsePicture& picture =
        CachedEllipse({left, top, right, bottom}, std::max(Pen.Width, 1), m_surface.Image());
    Paint(m_surface.Image(), picture.interior, PixelOf(Brush.Color));
    Paint(m_surface.Image(), picture.outline, PixelOf(Pen.Color));
}

void TCanvas::LineTo(int x, int y) {
    if (ShapeSink* shapes = m_surface.Shapes()) {
        shapes->Line(m_penX, m_penY, x, y, Pen);
    } else {
        Paint(m_surface.Image(), CachedLine(m_penX, m_penY, x, y, Pen.Width, m_surface.Image()),
              PixelOf(Pen.Color));
    }
    m_penX = x;
    m_penY = y;
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    if (text.IsEmpty()) return;
    const int height = std::max(FontPixelHeight(), 1);
    if (ShapeSink* shapes = m_surface.Shapes())
        return shapes->Text(x, y, text, Font, height, Brush.Color);
    const TextPicture& picture = CachedText(Font, height, text, x, y, m_surface.Image());
    Paint(m_surface.Image(), picture.cells, PixelOf(Brush.Color));
    Paint(m_surface.Image(), picture.ink, PixelOf(Font.Color));
}

}  // namespace marupo
