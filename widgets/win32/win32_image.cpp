// The image and the circle, painted by the form on its own surface beneath its child
// windows: they have no window of their own.
#include "widgets/win32/win32_form.h"

#include "widgets/image.h"

namespace marupo {
namespace win32 {
namespace {

// A control drawn by its form: where it is, in design pixels.
template <class Interface>
class Win32Graphic : public Interface, public GraphicControl {
  public:
    explicit Win32Graphic(Win32Form& form) : m_form(form) { m_form.AddGraphic(this); }
    ~Win32Graphic() override { m_form.RemoveGraphic(this); }
    void SetBounds(const TRect& r) override {
        Invalidate();
        m_bounds = r;
        Invalidate();
    }
    TRect Bounds() const override { return m_bounds; }
    void SetFocus() override {}
    bool Focused() const override { return false; }

  protected:
    RECT ScreenRect() const {
        return {Scaled(m_bounds.Left), Scaled(m_bounds.Top), Scaled(m_bounds.Right),
                Scaled(m_bounds.Bottom)};
    }
    void Invalidate() {
        const RECT r = ScreenRect();
        InvalidateRect(m_form.Hwnd(), &r, TRUE);
    }
    Win32Form& m_form;
    TRect m_bounds;
};

class Win32Image : public Win32Graphic<ImageHandle> {
  public:
    Win32Image(TImage& owner, Win32Form& form) : Win32Graphic(form), m_owner(owner) {}
    void Invalidate() override { Win32Graphic::Invalidate(); }
    // The picture stretched to the control's size; nothing before there is one.
    void Paint(HDC dc) const override {
        const TBitmap* picture = std::as_const(m_owner).Picture();
        if (!picture) return;
        const RECT r = ScreenRect();
        const Surface& surface = SurfaceOf(*picture);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, surface.Dc(), 0, 0,
                   surface.Width(), surface.Height(), SRCCOPY);
    }

  private:
    TImage& m_owner;
};

class Win32Shape : public Win32Graphic<ControlHandle> {
  public:
    using Win32Graphic::Win32Graphic;
    // A circle filling the square: a 1-pixel black outline, filled white.
    void Paint(HDC dc) const override {
        const RECT r = ScreenRect();
        const HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
        const HGDIOBJ brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, brush);
        SelectObject(dc, pen);
    }
};

}  // namespace
}  // namespace win32

using namespace win32;

std::unique_ptr<ImageHandle> NewImageHandle(TImage& owner, FormHandle& parent) {
    return std::make_unique<Win32Image>(owner, FormOf(parent));
}

std::unique_ptr<ControlHandle> NewShapeHandle(TShape&, FormHandle& parent) {
    return std::make_unique<Win32Shape>(FormOf(parent));
}

}  // namespace marupo
