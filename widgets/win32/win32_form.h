#pragma once

// What the native Windows components share: the form, the base of the controls with a
// window of their own and of those that the form paints, fonts at the screen's density,
// the subclassing of a control's window, and the way from a window procedure into the
// program's handlers. The windows are ANSI windows, so that their texts are CP932 bytes
// as the program's are; the message loop is Unicode, so that typed double-byte characters
// arrive whole.
#include "system/win32/windows_api.h"
// after windows.h
#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "widgets/application.h"
#include "system/exception.h"
#include "widgets/form.h"
#include "widgets/widgetset.h"
#include "graphics/gdi/win32_surface.h"

namespace marupo::win32 {

inline constexpr int kDesignDensity = 96;
inline constexpr char kFormClass[] = "TForm1";

inline HWND g_mainWindow = nullptr;  // the first form: owner of the error box and the clipboard
// The application's window: the program's taskbar entry, titled with the program's title,
// which owns the main window, so that the main window has no entry of its own.
inline HWND g_applicationWindow = nullptr;

inline HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// The screen's density, read once: the layout is scaled once, when the window is made.
inline int ScreenDensity() {
    static const int density = [] {
        const HDC screen = GetDC(nullptr);
        const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDensity;
        if (screen) ReleaseDC(nullptr, screen);
        return dpi > 0 ? dpi : kDesignDensity;
    }();
    return density;
}

inline int Scaled(int designPixels) { return MulDiv(designPixels, ScreenDensity(), kDesignDensity); }

inline COLORREF ToColorRef(const TColor& c) { return RGB(c.red, c.green, c.blue); }

// A font of the design's pixel height, scaled; the character set of the system's code page.
inline HFONT MakeFont(const FontStyle& font) {
    return CreateFontA(-Scaled(font.pixelHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       GetACP() == 932 ? SHIFTJIS_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       font.face.Bytes().c_str());
}

// A GDI font that the handle owns and replaces.
class OwnedFont {
  public:
    ~OwnedFont() {
        if (m_font) DeleteObject(m_font);
    }
    HFONT Set(const FontStyle& style) {
        if (m_font) DeleteObject(m_font);
        m_font = MakeFont(style);
        return m_font;
    }
    HFONT Get() const { return m_font; }

  private:
    HFONT m_font = nullptr;
};

// Runs a handler of the program from a window procedure. No exception may cross the
// system's frames: a failure goes to the error report, as the message loop would send it,
// and one that the report itself cannot show ends there.
template <class Work>
void FromWindowProcedure(Work&& work) {
    try {
        RunHandler(std::forward<Work>(work));
    } catch (...) {
    }
}

class Win32Form;

// A child window of the form, whichever control it is.
class Win32Child {
  public:
    virtual ~Win32Child() = default;
    virtual HWND Hwnd() const = 0;
};

// A control with a window of its own, a child of the form.
template <class Interface>
class Win32Control : public Interface, public Win32Child {
  public:
    Win32Control(Win32Form& form, const char* windowClass, DWORD style, DWORD exStyle = 0);
    ~Win32Control() override {
        if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
    }
    void SetBounds(const TRect& r) override {
        m_bounds = r;
        MoveWindow(m_hwnd, Scaled(r.Left), Scaled(r.Top), Scaled(r.Right) - Scaled(r.Left),
                   Scaled(r.Bottom) - Scaled(r.Top), TRUE);
    }
    TRect Bounds() const override { return m_bounds; }
    void SetFocus() override;
    bool Focused() const override { return GetFocus() == m_hwnd; }
    HWND Hwnd() const override { return m_hwnd; }

  protected:
    void ApplyFont(const FontStyle& style) {
        SendMessageA(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()), FALSE);
        SendMessageA(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Set(style)), TRUE);
    }
    Win32Form& m_form;
    HWND m_hwnd;
    TRect m_bounds;
    OwnedFont m_font;
};

// Drawn by the form on its own surface: the image and the circle.
class GraphicControl {
  public:
    virtual ~GraphicControl() = default;
    virtual void Paint(HDC dc) const = 0;
};

class Win32Form : public FormHandle {
  public:
    explicit Win32Form(TForm& owner);
    ~Win32Form() override {
        if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
        if (g_mainWindow == m_hwnd) g_mainWindow = nullptr;
    }

    void SetBounds(const TRect&) override {}
    TRect Bounds() const override { return {0, 0, m_clientWidth, m_clientHeight}; }
    void SetFocus() override { ::SetFocus(m_hwnd); }
    bool Focused() const override { return GetFocus() == m_hwnd; }

    void SetCaption(const AnsiString& caption) override {
        SetWindowTextA(m_hwnd, caption.Bytes().c_str());
    }
    void SetFont(const FontStyle& font) override { m_font.Set(font); }
    void SetFixedClientSize(int width, int height) override {
        m_clientWidth = width;
        m_clientHeight = height;
        RECT frame{0, 0, Scaled(width), Scaled(height)};
        AdjustWindowRectEx(&frame, GetWindowLongA(m_hwnd, GWL_STYLE), FALSE,
                           GetWindowLongA(m_hwnd, GWL_EXSTYLE));
        m_windowWidth = frame.right - frame.left;
        m_windowHeight = frame.bottom - frame.top;
        SetWindowPos(m_hwnd, nullptr, 0, 0, m_windowWidth, m_windowHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The dialog manager moves the focus in the order of the child windows.
    void SetTabOrder(const std::vector<ControlHandle*>& order) override {
        HWND after = HWND_TOP;
        for (ControlHandle* control : order) {
            const HWND child = HwndOf(control);
            if (!child) continue;
            SetWindowLongA(child, GWL_STYLE, GetWindowLongA(child, GWL_STYLE) | WS_TABSTOP);
            SetWindowPos(child, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            after = child;
        }
    }
    void CentreOnScreen() override {
        const int x = (GetSystemMetrics(SM_CXSCREEN) - m_windowWidth) / 2;
        const int y = (GetSystemMetrics(SM_CYSCREEN) - m_windowHeight) / 2;
        SetWindowPos(m_hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void Show() override {
        if (m_hwnd == g_mainWindow && g_applicationWindow && !IsWindowVisible(g_applicationWindow))
            ShowWindow(g_applicationWindow, SW_SHOWNOACTIVATE);  // the taskbar entry
        ShowWindow(m_hwnd, IsIconic(m_hwnd) ? SW_RESTORE : SW_SHOW);
        SetForegroundWindow(m_hwnd);
        if (m_focusWanted && IsWindow(m_focusWanted)) ::SetFocus(m_focusWanted);
        m_focusWanted = nullptr;
    }
    bool Visible() const override { return IsWindowVisible(m_hwnd) != FALSE; }
    void Close() override { PostMessageA(m_hwnd, WM_CLOSE, 0, 0); }

    HWND Hwnd() const { return m_hwnd; }
    HFONT Font() const { return m_font.Get(); }
    // Each child's own ID, above those that the dialog manager gives a meaning (IDOK,
    // IDCANCEL and the like).
    INT_PTR NextControlId() { return m_nextControlId++; }
    // A child asked for the focus; a hidden window gives it when it is shown.
    void FocusWanted(HWND child) {
        if (Visible()) {
            ::SetFocus(child);
        } else {
            m_focusWanted = child;
        }
    }
    void AddGraphic(const GraphicControl* control) { m_graphics.push_back(control); }
    void RemoveGraphic(const GraphicControl* control) {
        m_graphics.erase(std::remove(m_graphics.begin(), m_graphics.end(), control),
                         m_graphics.end());
    }
    // Text colours of the edit fields, by window.
    void SetTextColour(HWND child, COLORREF colour) { m_textColours[child] = colour; }

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l);

  private:
    static HWND HwndOf(ControlHandle* control);
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);
    void NoteFocus() {
        const HWND focus = GetFocus();
        if (focus && IsChild(m_hwnd, focus)) m_lastFocus = focus;
    }

    TForm& m_owner;
    HWND m_hwnd = nullptr;
    OwnedFont m_font;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    HWND m_focusWanted = nullptr;
    HWND m_lastFocus = nullptr;
    INT_PTR m_nextControlId = 100;
    std::vector<const GraphicControl*> m_graphics;
    std::map<HWND, COLORREF> m_textColours;
};

// The child windows' notifications come to the form, which hands them to the control.
class NotifiedControl {
  public:
    virtual ~NotifiedControl() = default;
    virtual void Command(WORD) {}
};

inline NotifiedControl* NotifiedOf(HWND child) {
    return reinterpret_cast<NotifiedControl*>(GetWindowLongPtrA(child, GWLP_USERDATA));
}

template <class Interface>
Win32Control<Interface>::Win32Control(Win32Form& form, const char* windowClass, DWORD style,
                                      DWORD exStyle)
    : m_form(form),
      m_hwnd(CreateWindowExA(exStyle, windowClass, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                             form.Hwnd(), reinterpret_cast<HMENU>(form.NextControlId()), Instance(),
                             nullptr)) {
    if (!m_hwnd) throw EOutOfResources();
    SendMessageA(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(form.Font()), FALSE);
}

template <class Interface>
void Win32Control<Interface>::SetFocus() {
    m_form.FocusWanted(m_hwnd);
}

// The program's icon (resource 1) at the system's size for a metric, shared and never freed.
HICON ProgramIcon(int sizeMetric);

inline Win32Form& FormOf(FormHandle& parent) { return static_cast<Win32Form&>(parent); }

// What a control's window procedure adds to the system's: the control sees each message
// first. The procedure is a Unicode one and calls the system's through its Unicode entry,
// so that a typed double-byte character reaches the control whole (through the ANSI entry
// it would come as two bytes, and an ANSI edit control takes each for a character).
template <class Control>
class Subclass {
  public:
    Subclass(HWND hwnd, Control* control) : m_hwnd(hwnd) {
        SetPropA(hwnd, kProperty, control);
        m_original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)));
        SetPropA(hwnd, kOriginal, reinterpret_cast<HANDLE>(m_original));
    }
    ~Subclass() {
        if (!IsWindow(m_hwnd)) return;
        SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_original));
        RemovePropA(m_hwnd, kProperty);
        RemovePropA(m_hwnd, kOriginal);
    }
    Subclass(const Subclass&) = delete;
    Subclass& operator=(const Subclass&) = delete;

    // The system's own procedure of the control, for a control that does part of a
    // message's work itself.
    static LRESULT System(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        return CallWindowProcW(reinterpret_cast<WNDPROC>(GetPropA(hwnd, kOriginal)), hwnd, message, w, l);
    }

  private:
    static constexpr char kProperty[] = "marupo.control";
    static constexpr char kOriginal[] = "marupo.procedure";
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        auto* control = static_cast<Control*>(GetPropA(hwnd, kProperty));
        const auto original = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kOriginal));
        LRESULT result = 0;
        if (control && control->Intercept(message, w, l, result)) return result;
        return CallWindowProcW(original, hwnd, message, w, l);
    }
    HWND m_hwnd;
    WNDPROC m_original = nullptr;
};

inline std::wstring WindowTextW(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(),
                                                        static_cast<int>(text.size()))));
    return text;
}

}  // namespace marupo::win32
