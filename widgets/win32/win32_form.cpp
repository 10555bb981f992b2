// The form: a top-level window with a caption and the system menu, that scales its layout
// once, paints the image and the circle, hands its children's notifications to them and keeps
// the focused control across activation.
#include "widgets/win32/win32_form.h"

#include <algorithm>

#include "widgets/win32/win32_clipboard.h"

namespace marupo {
namespace win32 {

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
                             CW_USEDEFAULT, CW_USEDEFAULT, 100, 100,
                             g_mainWindow ? nullptr : g_applicationWindow, nullptr, Instance(), this);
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
            if ((w & 0xFFF0) == SC_MINIMIZE) {
                NoteFocus();  // minimising drops the focus first
                // The program minimises to its taskbar entry, which hides the window it owns.
                if (m_hwnd == g_mainWindow && g_applicationWindow) {
                    ShowWindow(m_hwnd, SW_HIDE);
                    ShowWindow(g_applicationWindow, SW_MINIMIZE);
                    return 0;
                }
            }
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

}  // namespace win32

std::unique_ptr<FormHandle> NewFormHandle(TForm& owner) {
    return std::make_unique<win32::Win32Form>(owner);
}

}  // namespace marupo
