// The components as native Windows controls. The windows are ANSI windows, so that their
// texts are CP932 bytes as the program's are; the message loop is Unicode, so that typed
// double-byte characters arrive whole. The image and the circle have no window of their
// own: the form paints them on its own surface, beneath its child windows.
#include "platform/win32/windows_api.h"
// after windows.h
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/application.h"
#include "platform/button.h"
#include "platform/cp932.h"
#include "platform/edit_insertion.h"
#include "platform/date_time_picker.h"
#include "platform/edit.h"
#include "platform/form.h"
#include "platform/image.h"
#include "platform/popup_menu.h"
#include "platform/win32/win32_clipboard.h"
#include "platform/win32/win32_surface.h"

namespace marupo {
namespace {

constexpr int kDesignDensity = 96;
constexpr char kFormClass[] = "TForm1";

HWND g_mainWindow = nullptr;  // the first form: owner of the error box and the clipboard

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// The screen's density, read once: the layout is scaled once, when the window is made.
int ScreenDensity() {
    static const int density = [] {
        const HDC screen = GetDC(nullptr);
        const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDensity;
        if (screen) ReleaseDC(nullptr, screen);
        return dpi > 0 ? dpi : kDesignDensity;
    }();
    return density;
}

int Scaled(int designPixels) { return MulDiv(designPixels, ScreenDensity(), kDesignDensity); }

COLORREF ToColorRef(const TColor& c) { return RGB(c.red, c.green, c.blue); }

// A font of the design's pixel height, scaled; the character set of the system's code page.
HFONT MakeFont(const FontStyle& font) {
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

NotifiedControl* NotifiedOf(HWND child) {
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
HICON ProgramIcon(int sizeMetric) {
    const int size = GetSystemMetrics(sizeMetric);
    return static_cast<HICON>(
        LoadImageA(Instance(), MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, LR_SHARED));
}

// The window of a control; none for one that the form paints.
HWND Win32Form::HwndOf(ControlHandle* control) {
    const auto* child = dynamic_cast<const Win32Child*>(control);
    return child ? child->Hwnd() : nullptr;
}

Win32Form::Win32Form(TForm& owner) : m_owner(owner) {
    static const ATOM registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = Instance();
        windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.hIcon = ProgramIcon(SM_CXICON);
        windowClass.hIconSm = ProgramIcon(SM_CXSMICON);
        windowClass.lpszClassName = kFormClass;
        return RegisterClassExA(&windowClass);
    }();
    if (!registered) throw EOutOfResources();
    // A caption, a sizing border whose drags change nothing, the system menu and the
    // minimise box; no maximise box.
    m_hwnd = CreateWindowExA(WS_EX_CONTROLPARENT, kFormClass, "",
                             WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME |
                                 WS_CLIPCHILDREN,
                             CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr, Instance(),
                             this);
    if (!m_hwnd) throw EOutOfResources();
    // The window's own icons as well as its class's, which the caption, the taskbar and the
    // task switcher show, each at the size it needs.
    SendMessageA(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ProgramIcon(SM_CXICON)));
    SendMessageA(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ProgramIcon(SM_CXSMICON)));
    if (!g_mainWindow) {
        g_mainWindow = m_hwnd;
        SetClipboardOwner(m_hwnd);
    }
}

LRESULT CALLBACK Win32Form::Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams);
        form->m_hwnd = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!form) return DefWindowProcA(hwnd, message, w, l);
    return form->Handle(message, w, l);
}

LRESULT Win32Form::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_GETMINMAXINFO: {
            if (m_windowWidth > 0) {
                auto* limits = reinterpret_cast<MINMAXINFO*>(l);
                limits->ptMinTrackSize = limits->ptMaxTrackSize = {m_windowWidth, m_windowHeight};
            }
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(m_hwnd, &paint);
            for (const GraphicControl* graphic : m_graphics) graphic->Paint(dc);
            EndPaint(m_hwnd, &paint);
            return 0;
        }
        case WM_CTLCOLOREDIT: {
            const HWND child = reinterpret_cast<HWND>(l);
            const HDC dc = reinterpret_cast<HDC>(w);
            const auto colour = m_textColours.find(child);
            SetTextColor(dc, colour != m_textColours.end() ? colour->second
                                                            : GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        // No button is the default: Enter presses a button only while it has the focus, and
        // does nothing in a field or the picker. The dialog manager, finding no default,
        // reports Enter as IDOK and Escape as IDCANCEL, from no control.
        case DM_GETDEFID:
            return 0;
        case WM_COMMAND: {
            HWND child = reinterpret_cast<HWND>(l);
            if (!child && LOWORD(w) == IDOK) {
                const HWND focus = GetFocus();
                char windowClass[16] = {};
                if (focus && IsChild(m_hwnd, focus) && GetClassNameA(focus, windowClass, sizeof windowClass) &&
                    lstrcmpiA(windowClass, "BUTTON") == 0) {
                    child = focus;
                    w = MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED);
                }
            }
            if (child) {
                if (NotifiedControl* control = NotifiedOf(child)) control->Command(HIWORD(w));
            }
            return 0;
        }
        // The focused control is kept across deactivation, as the dialog manager keeps it:
        // noted when the window loses the activation (to another program, to the error box,
        // to the taskbar when minimised), given back when the focus comes to the window.
        case WM_ACTIVATE:
            if (LOWORD(w) == WA_INACTIVE) NoteFocus();
            break;
        case WM_SYSCOMMAND:
            if ((w & 0xFFF0) == SC_MINIMIZE) NoteFocus();  // minimising drops the focus first
            break;
        case WM_SETFOCUS:
            if (m_lastFocus && IsWindow(m_lastFocus) && IsChild(m_hwnd, m_lastFocus)) {
                ::SetFocus(m_lastFocus);
                return 0;
            }
            break;
        case WM_NOTIFY: {
            // The picker's drop-down calendar gives the focus back to the picker it belongs to.
            const auto* header = reinterpret_cast<const NMHDR*>(l);
            if (header->code == static_cast<UINT>(DTN_CLOSEUP)) ::SetFocus(header->hwndFrom);
            break;
        }
        case WM_SETTINGCHANGE:
            FromWindowProcedure([this] { m_owner.SettingChanged(); });
            break;
        case WM_CLOSE:
            DestroyWindow(m_hwnd);
            return 0;
        case WM_DESTROY:
            if (m_hwnd == g_mainWindow) PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(m_hwnd, message, w, l);
}

Win32Form& FormOf(FormHandle& parent) { return static_cast<Win32Form&>(parent); }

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

std::wstring WindowTextW(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(),
                                                        static_cast<int>(text.size()))));
    return text;
}

// The edit field: a borderless EDIT whose insertions are cut to what CP932 and the byte
// limit allow, found from the text and the selection before the edit.
class Win32Edit : public Win32Control<EditHandle>, public NotifiedControl {
  public:
    Win32Edit(TEdit& owner, Win32Form& form)
        : Win32Control(form, "EDIT", ES_AUTOHSCROLL | ES_LEFT), m_owner(owner) {
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(
                                                     static_cast<NotifiedControl*>(this)));
        // The text starts at the field's edge, as the design's borderless field.
        SendMessageA(m_hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    }

    AnsiString Text() const override {
        const std::wstring shown = WindowTextW(m_hwnd);
        if (shown == m_loadedShown) return m_loaded;
        const int length = GetWindowTextLengthA(m_hwnd);
        std::string bytes(static_cast<std::size_t>(length) + 1, '\0');
        bytes.resize(static_cast<std::size_t>(
            GetWindowTextA(m_hwnd, bytes.data(), static_cast<int>(bytes.size()))));
        return AnsiString(bytes);
    }
    void SetText(const AnsiString& text) override {
        m_loaded = text;
        m_setting = true;
        SetWindowTextA(m_hwnd, text.Bytes().c_str());
        m_setting = false;
        m_loadedShown = WindowTextW(m_hwnd);
        NoteState();
    }
    void SetMaxLength(int bytes) override { m_maxLength = bytes; }
    void SetFont(const FontStyle& font) override {
        m_form.SetTextColour(m_hwnd, font.color ? ToColorRef(*font.color)
                                                : GetSysColor(COLOR_WINDOWTEXT));
        ApplyFont(font);
        // Each font resets the margins to the font's own; the design's field has none.
        SendMessageA(m_hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        ShowFromTheStart();
    }
    void SetBounds(const TRect& r) override {
        Win32Control::SetBounds(r);
        ShowFromTheStart();
    }

    void Command(WORD notification) override {
        if (notification == EN_UPDATE && !m_setting) CutInsertion();
    }

    bool Intercept(UINT message, WPARAM, LPARAM l, LRESULT& result) {
        switch (message) {
            case WM_CONTEXTMENU: {
                POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
                if (at.x == -1 && at.y == -1) {  // from the keyboard: at the field
                    at = {0, 0};
                    ClientToScreen(m_hwnd, &at);
                }
                FromWindowProcedure([&] { m_owner.ContextPopup(at.x, at.y); });
                result = 0;
                return true;
            }
            case WM_CHAR:
            case WM_IME_CHAR:
            case WM_PASTE:
            case WM_KEYDOWN:
            case WM_IME_COMPOSITION:
            case WM_UNDO:
            case EM_UNDO:
                NoteState();  // where this edit starts
                break;
            default:
                break;
        }
        return false;
    }

  private:
    static int GET_X_LPARAM(LPARAM l) { return static_cast<short>(LOWORD(l)); }

    // A field that scrolled while it was narrower shows its text from the start after a
    // change of font or size: the field scrolls to the start, and the selection is put back
    // as it was without scrolling to it.
    void ShowFromTheStart() {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(m_hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        SendMessageW(m_hwnd, EM_SETSEL, 0, 0);
        SendMessageW(m_hwnd, EM_SCROLLCARET, 0, 0);
        SendMessageW(m_hwnd, EM_SETSEL, start, static_cast<LPARAM>(end));
    }
    static int GET_Y_LPARAM(LPARAM l) { return static_cast<short>(HIWORD(l)); }

    void NoteState() {
        m_last = WindowTextW(m_hwnd);
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(m_hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        m_lastStart = std::min<std::size_t>(start, m_last.size());
        m_lastEnd = std::clamp<std::size_t>(end, m_lastStart, m_last.size());
    }

    // What the field keeps of the edit that was just made (edit_insertion.h).
    void CutInsertion() {
        const std::wstring now = WindowTextW(m_hwnd);
        const std::optional<KeptEdit> kept =
            marupo::CutInsertion(Units(m_last), m_lastStart, m_lastEnd, Units(now), m_maxLength);
        if (kept) {
            const std::wstring text(kept->text.begin(), kept->text.end());
            m_setting = true;
            SetWindowTextW(m_hwnd, text.c_str());
            m_setting = false;
            SendMessageW(m_hwnd, EM_SETSEL, kept->cursor, static_cast<LPARAM>(kept->cursor));
        }
        NoteState();
    }

    // Windows' wide characters are UTF-16 units.
    static std::u16string_view Units(const std::wstring& text) {
        return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
    }

    TEdit& m_owner;
    int m_maxLength = 0;
    bool m_setting = false;
    AnsiString m_loaded;
    std::wstring m_loadedShown;
    std::wstring m_last;
    std::size_t m_lastStart = 0;
    std::size_t m_lastEnd = 0;
    Subclass<Win32Edit> m_subclass{m_hwnd, this};
};

// The common-controls date picker, in the short date format, with the hand pointer.
class Win32DateTimePicker : public Win32Control<DateTimePickerHandle> {
  public:
    explicit Win32DateTimePicker(Win32Form& form)
        : Win32Control(form, DATETIMEPICK_CLASSA, DTS_SHORTDATEFORMAT) {}
    std::chrono::year_month_day Date() const override {
        SYSTEMTIME time{};
        SendMessageA(m_hwnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
        return std::chrono::year{time.wYear} / time.wMonth / time.wDay;
    }
    void SetDate(std::chrono::year_month_day date) override {
        SYSTEMTIME time{};
        time.wYear = static_cast<WORD>(static_cast<int>(date.year()));
        time.wMonth = static_cast<WORD>(unsigned{date.month()});
        time.wDay = static_cast<WORD>(unsigned{date.day()});
        SendMessageA(m_hwnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    }
    void SetFont(const FontStyle& font) override {
        ApplyFont(font);
        if (font.color) {
            SendMessageA(m_hwnd, DTM_SETMCCOLOR, MCSC_TEXT,
                         static_cast<LPARAM>(ToColorRef(*font.color)));
        }
    }
    bool Intercept(UINT message, WPARAM, LPARAM l, LRESULT& result) {
        if (message == WM_SETCURSOR && LOWORD(l) == HTCLIENT) {
            SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
            result = TRUE;
            return true;
        }
        return false;
    }

  private:
    Subclass<Win32DateTimePicker> m_subclass{m_hwnd, this};
};

class Win32Button : public Win32Control<ButtonHandle>, public NotifiedControl {
  public:
    Win32Button(TButton& owner, Win32Form& form)
        : Win32Control(form, "BUTTON", BS_PUSHBUTTON), m_owner(owner) {
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(
                                                     static_cast<NotifiedControl*>(this)));
    }
    void SetCaption(const AnsiString& caption) override {
        SetWindowTextA(m_hwnd, caption.Bytes().c_str());
    }
    void Command(WORD notification) override {
        if (notification == BN_CLICKED) FromWindowProcedure([this] { m_owner.Click(); });
    }

  private:
    TButton& m_owner;
};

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

class Win32PopupMenu : public PopupMenuHandle {
  public:
    explicit Win32PopupMenu(Win32Form& form) : m_form(form), m_menu(CreatePopupMenu()) {
        if (!m_menu) throw EOutOfResources();
    }
    ~Win32PopupMenu() override { DestroyMenu(m_menu); }
    void AddItem(const AnsiString& caption) override {
        AppendMenuA(m_menu, MF_STRING, static_cast<UINT_PTR>(++m_items), caption.Bytes().c_str());
    }
    std::optional<int> Popup(int screenX, int screenY) override {
        const BOOL chosen = TrackPopupMenu(m_menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                           screenX, screenY, 0, m_form.Hwnd(), nullptr);
        if (chosen <= 0) return std::nullopt;
        return static_cast<int>(chosen) - 1;
    }

  private:
    Win32Form& m_form;
    HMENU m_menu;
    int m_items = 0;
};

// The message loop: Unicode, so that typed double-byte characters reach the ANSI windows
// whole; the dialog manager's keys (Tab, Enter on the focused button) on the main window.
class Win32Application : public ApplicationHandle {
  public:
    // The program's manifest makes it aware of the system's density, before any window.
    Win32Application() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
    }
    int Run() override {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (g_mainWindow && IsDialogMessageW(g_mainWindow, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return static_cast<int>(message.wParam);
    }
};

// The error report: owned by the main window, the stop icon, one OK button; the other
// windows are disabled while it shows.
class Win32ErrorBox : public ErrorBox {
  public:
    void Show(const std::string& text, const std::string& caption) override {
        if (const HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
        const HWND owner = g_mainWindow && IsWindowVisible(g_mainWindow) ? g_mainWindow : nullptr;
        MessageBoxA(owner, ToAnsiReplacing(text).Bytes().c_str(),
                    ToAnsiReplacing(caption).Bytes().c_str(),
                    MB_OK | MB_ICONERROR | (owner ? 0 : MB_TASKMODAL));
    }
};

}  // namespace

std::unique_ptr<FormHandle> NewFormHandle(TForm& owner) {
    return std::make_unique<Win32Form>(owner);
}

std::unique_ptr<EditHandle> NewEditHandle(TEdit& owner, FormHandle& parent) {
    return std::make_unique<Win32Edit>(owner, FormOf(parent));
}

std::unique_ptr<DateTimePickerHandle> NewDateTimePickerHandle(TDateTimePicker&,
                                                              FormHandle& parent) {
    return std::make_unique<Win32DateTimePicker>(FormOf(parent));
}

std::unique_ptr<ImageHandle> NewImageHandle(TImage& owner, FormHandle& parent) {
    return std::make_unique<Win32Image>(owner, FormOf(parent));
}

std::unique_ptr<ControlHandle> NewShapeHandle(TShape&, FormHandle& parent) {
    return std::make_unique<Win32Shape>(FormOf(parent));
}

std::unique_ptr<ButtonHandle> NewButtonHandle(TButton& owner, FormHandle& parent) {
    return std::make_unique<Win32Button>(owner, FormOf(parent));
}

std::unique_ptr<PopupMenuHandle> NewPopupMenuHandle(TPopupMenu&, FormHandle& parent) {
    return std::make_unique<Win32PopupMenu>(FormOf(parent));
}

std::unique_ptr<ApplicationHandle> NewApplicationHandle(int&, char**, const std::string&) {
    return std::make_unique<Win32Application>();
}

std::unique_ptr<ErrorBox> NewSystemErrorBox() { return std::make_unique<Win32ErrorBox>(); }

void ShowStartupFailure(const std::string& message) {
    MessageBoxA(nullptr, ToAnsiReplacing(message).Bytes().c_str(),
                ToAnsiReplacing("アプリケーション エラー").Bytes().c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace marupo
