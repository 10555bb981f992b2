// The canvas over GDI: every operation is the system's own.
#include "graphics/canvas.h"

#include <algorithm>

#include "graphics/font.h"
#include "graphics/gdi/gdi_objects.h"
#include "graphics/gdi/win32_surface.h"
#include "system/exception.h"

namespace marupo {
namespace {

COLORREF ToColorRef(const TColor& c) { return RGB(c.red, c.green, c.blue); }

// Each call makes a new pen, and the caller must delete it; in this file Selected does that.
HPEN MakePen(const TPen& pen) { return CreatePen(PS_SOLID, pen.Width, ToColorRef(pen.Color)); }

}  // namespace

void SurfaceDeleter::operator()(Surface* surface) const { delete surface; }
ShapeSurface NewShapeSurface(ShapeSink& shapes) { return ShapeSurface(new Surface(shapes)); }

void TCanvas::FillRect(const TRect& rect) {
    // A vector surface has no DC, so it is checked first and receives the shape instead.
    if (ShapeSink* shapes = m_surface.Shapes()) return shapes->FillRect(rect, Brush.Color);
    const HBRUSH brush = CreateSolidBrush(ToColorRef(Brush.Color));
    if (!brush) throw EOutOfResources();
    const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    ::FillRect(m_surface.Dc(), &r, brush);
    DeleteObject(brush);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (ShapeSink* shapes = m_surface.Shapes()) {
        // Empty or inverted ellipses are dropped from vector output, while GDI is still given
        // them.
        if (right > left && bottom > top)
            shapes->Ellipse({left, top, right, bottom}, Pen, Brush.Color);
        return;
    }
    const HDC dc = m_surface.Dc();
    Selected pen(dc, MakePen(Pen));
    // Selected objects are put back and deleted in reverse order when the scope ends: the brush
    // first, then the pen.
    Selected brush(dc, CreateSolidBrush(ToColorRef(Brush.Color)));
    ::Ellipse(dc, left, top, right, bottom);
}

void TCanvas::LineTo(int x, int y) {
    if (ShapeSink* shapes = m_surface.Shapes()) {
        // The pen position moves in both branches, so the next LineTo starts at x, y either way.
        shapes->Line(m_penX, m_penY, x, y, Pen);
        m_penX = x;
        m_penY = y;
        return;
    }
    const HDC dc = m_surface.Dc();
    Selected pen(dc, MakePen(Pen));
    // The canvas keeps the pen position in m_penX and m_penY, not in the DC, so it is set here
    // before each line.
    MoveToEx(dc, m_penX, m_penY, nullptr);
    ::LineTo(dc, x, y);
    m_penX = x;
    m_penY = y;
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    if (text.IsEmpty()) return;
    if (ShapeSink* shapes = m_surface.Shapes())
        return shapes->Text(x, y, text, Font, std::max(FontPixelHeight(), 1), Brush.Color);
    const HDC dc = m_surface.Dc();
    Selected font(dc, NewFont(Font.Name, FontPixelHeight()));
    SetTextColor(dc, ToColorRef(Font.Color));
    SetBkColor(dc, ToColorRef(Brush.Color));
    // OPAQUE fills each character cell with the brush colour behind the glyphs.
    SetBkMode(dc, OPAQUE);
    // TA_NOUPDATECP draws at x, y and leaves the DC's current position where it was.
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    // The length is in bytes, since the ANSI text may hold double-byte characters.
    TextOutA(dc, x, y, text.Bytes().data(), static_cast<int>(text.Length()));
}

}  // namespace marupo
