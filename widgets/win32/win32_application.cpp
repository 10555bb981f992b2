// The message loop and the error box.
#include "widgets/win32/win32_form.h"

#include <string>

#include "system/cp932.h"
#include "system/win32/wide_text.h"

namespace marupo {
namespace win32 {
namespace {

// The application's window, of no size: the taskbar entry with the program's title. It
// owns the main window; minimising the main window minimises it, which hides the main
// window, and restoring it from the taskbar shows the main window again. Its close request
// is the main window's.
LRESULT CALLBACK ApplicationProcedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_SYSCOMMAND:
            if ((w & 0xFFF0) == SC_RESTORE && IsIconic(hwnd)) {
                DefWindowProcW(hwnd, message, w, l);
                if (g_mainWindow) {
                    ShowWindow(g_mainWindow, SW_SHOW);
                    SetForegroundWindow(g_mainWindow);
                }
                return 0;
            }
            break;
        case WM_CLOSE:  // also the system's answer to the entry's close command
            if (g_mainWindow) PostMessageA(g_mainWindow, WM_CLOSE, 0, 0);
            return 0;
        case WM_SETFOCUS:  // restored from the taskbar: the main window takes the focus
            if (g_mainWindow && IsWindowVisible(g_mainWindow)) SetFocus(g_mainWindow);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, w, l);
}

HWND MakeApplicationWindow(const std::string& title) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ApplicationProcedure;
    windowClass.hInstance = Instance();
    windowClass.hIcon = ProgramIcon(SM_CXICON);
    windowClass.hIconSm = ProgramIcon(SM_CXSMICON);
    windowClass.lpszClassName = L"TApplication";
    if (!RegisterClassExW(&windowClass)) return nullptr;
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    return CreateWindowExW(0, L"TApplication", WideOf(title).c_str(),
                           WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                           x, y, 0, 0, nullptr, nullptr, Instance(), nullptr);
}

// The message loop: Unicode, so that typed double-byte characters reach the ANSI windows
// whole; the dialog manager's keys (Tab, Enter on the focused button) on the main window.
class Win32Application : public ApplicationHandle {
  public:
    // The program's manifest makes it aware of the system's density, before any window.
    explicit Win32Application(const std::string& title) {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        g_applicationWindow = MakeApplicationWindow(title);
        if (!g_applicationWindow) throw EOutOfResources();
    }
    ~Win32Application() override {
        DestroyWindow(g_applicationWindow);
        g_applicationWindow = nullptr;
    }
    Win32Application(const Win32Application&) = delete;
    Win32Application& operator=(const Win32Application&) = delete;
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
}  // namespace win32

using namespace win32;

std::unique_ptr<ApplicationHandle> NewApplicationHandle(int&, char**, const std::string&,
                                                        const std::string& title) {
    return std::make_unique<Win32Application>(title);
}

std::unique_ptr<ErrorBox> NewSystemErrorBox() { return std::make_unique<Win32ErrorBox>(); }

void ShowStartupFailure(const std::string& message) {
    MessageBoxA(nullptr, ToAnsiReplacing(message).Bytes().c_str(),
                ToAnsiReplacing("アプリケーション エラー").Bytes().c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
}


}  // namespace marupo
