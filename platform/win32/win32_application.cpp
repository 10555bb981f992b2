// The message loop and the error box.
#include "platform/win32/win32_form.h"

#include "platform/cp932.h"

namespace marupo {
namespace win32 {
namespace {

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
}  // namespace win32

using namespace win32;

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
