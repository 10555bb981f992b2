// The canvas over GDI: every operation is the system's own.
#include "platform/canvas.h"

#include "platform/exception.h"
#include "platform/font.h"
#include "platform/win32/win32_surface.h"

namespace marupo {
namespace {

COLORREF ToColorRef(const TColor& c) { return RGB(c.red, c.green, c.blue); }

// A GDI object selected into the DC for one operation, then put back and deleted.
class Selected {
  public:
    Selected(HDC dc, HGDIOBJ object) : m_dc(dc), m_object(object) {
        if (!m_object) throw EOutOfResources();
        m_previous = SelectObject(dc, object);
    }
    ~Selected() {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_object);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

  private:
    HDC m_dc;
    HGDIOBJ m_object;
    HGDIOBJ m_previous = nullptr;
};

HPEN MakePen(const TPen& pen) { return CreatePen(PS_SOLID, pen.Width, ToColorRef(pen.Color)); }

// The Shift-JIS character set on a Japanese system, the default one elsewhere.
BYTE SystemCharset() { return GetACP() == 932 ? SHIFTJIS_CHARSET : DEFAULT_CHARSET; }

}  // namespace

void TCanvas::FillRect(const TRect& rect) {
    const HBRUSH brush = CreateSolidBrush(ToColorRef(Brush.Color));
    if (!brush) throw EOutOfResources();
    const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    ::FillRect(m_surface.Dc(), &r, brush);
    DeleteObject(brush);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    const HDC dc = m_surface.Dc();
    Selected pen(dc, MakePen(Pen));
    Selected brush(dc, CreateSolidBrush(ToColorRef(Brush.Color)));
    ::Ellipse(dc, left, top, right, bottom);
}

void TCanvas::LineTo(int x, int y) {
    const HDC dc = m_surface.Dc();
    Selected pen(dc, MakePen(Pen));
    MoveToEx(dc, m_penX, m_penY, nullptr);
    ::LineTo(dc, x, y);
    m_penX = x;
    m_penY = y;
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    if (text.IsEmpty()) return;
    const HDC dc = m_surface.Dc();
    // The em height (a negative height), normal weight, the default width, precisions,
    // quality and pitch.
    Selected font(dc, CreateFontA(-FontPixelHeight(), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                  SystemCharset(), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH, Font.Name.Bytes().c_str()));
    SetTextColor(dc, ToColorRef(Font.Color));
    SetBkColor(dc, ToColorRef(Brush.Color));
    SetBkMode(dc, OPAQUE);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TextOutA(dc, x, y, text.Bytes().data(), static_cast<int>(text.Length()));
}

}  // namespace marupo
