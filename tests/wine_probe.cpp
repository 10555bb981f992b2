// A helper for the Windows end-to-end tests, run under the same Wine server as the program:
// it reads from outside what a user sees (window texts, places, the clipboard's formats,
// the error box) and does what another program would (hold the clipboard open).
//   wine_probe controls | edits | ids | focus | minimise | restore | close-entry | entry |
//              elsewhere MILLISECONDS |
//              version EXE | pixels X Y WIDTH HEIGHT | origin | box | ok | formats | close | acp | idle |
//              hold-clipboard MILLISECONDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

// The text of a window of another process: WM_GETTEXT, since GetWindowText across processes
// returns only a stored caption.
std::string TextOf(HWND window) {
    wchar_t buffer[512] = {};
    SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer));
    return Utf8(buffer);
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::wstring Wide(const char* utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), size);
    return wide;
}

HWND MainWindow() { return FindWindowA("TForm1", "Marupo"); }

BOOL CALLBACK PrintChild(HWND child, LPARAM parent) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, reinterpret_cast<HWND>(parent), reinterpret_cast<POINT*>(&r), 2);
    std::printf("%s %ld %ld %ld %ld %s\n", ClassOf(child).c_str(), r.left, r.top,
                r.right - r.left, r.bottom - r.top, TextOf(child).c_str());
    return TRUE;
}

// The error box: a dialog of the program's process.
BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    if (ClassOf(window) == "#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND Box() {
    HWND box = nullptr;
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
    return box;
}

BOOL CALLBACK PrintBoxText(HWND child, LPARAM) {
    if (ClassOf(child) == "Static" && !TextOf(child).empty())
        std::printf("text %s\n", TextOf(child).c_str());
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string command = argv[1];
    if (command == "controls") {
        const HWND window = MainWindow();
        if (!window) return 1;
        RECT client;
        GetClientRect(window, &client);
        std::printf("client %ld %ld\n", client.right, client.bottom);
        EnumChildWindows(window, PrintChild, reinterpret_cast<LPARAM>(window));
        return 0;
    }
    if (command == "edits") {  // each field's margins and first character shown, and its text
        const HWND window = MainWindow();
        if (!window) return 1;
        for (HWND child = FindWindowExA(window, nullptr, "Edit", nullptr); child;
             child = FindWindowExA(window, child, "Edit", nullptr)) {
            const auto margins = static_cast<DWORD>(SendMessageW(child, EM_GETMARGINS, 0, 0));
            std::printf("edit %u %u %ld %s\n", LOWORD(margins), HIWORD(margins),
                        static_cast<long>(SendMessageW(child, EM_GETFIRSTVISIBLELINE, 0, 0)),
                        TextOf(child).c_str());
        }
        return 0;
    }
    if (command == "version" && argc > 2) {  // a program's version strings, in Japanese
        const std::wstring path = Wide(argv[2]);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        if (size == 0) return 1;
        std::string block(size, '\0');
        if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return 1;
        for (const wchar_t* name : {L"FileDescription", L"ProductName", L"FileVersion",
                                    L"ProductVersion", L"OriginalFilename", L"LegalCopyright"}) {
            const std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
            void* value = nullptr;
            UINT length = 0;
            const bool found = VerQueryValueW(block.data(), key.c_str(), &value, &length) && length > 0;
            std::printf("%s=%s\n", Utf8(name).c_str(),
                        found ? Utf8(static_cast<const wchar_t*>(value)).c_str() : "");
        }
        return 0;
    }
    if (command == "pixels" && argc > 5) {  // the colours on the screen in a rectangle of the
        const HWND window = MainWindow();    // client area: red, black, white and other pixels
        if (!window) return 1;
        POINT at{std::atoi(argv[2]), std::atoi(argv[3])};
        ClientToScreen(window, &at);
        const int width = std::atoi(argv[4]);
        const int height = std::atoi(argv[5]);
        const HDC screen = GetDC(nullptr);
        const HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const HBITMAP picture = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ old = SelectObject(memory, picture);
        BitBlt(memory, 0, 0, width, height, screen, at.x, at.y, SRCCOPY);
        GdiFlush();
        int red = 0, black = 0, white = 0, other = 0;
        for (int i = 0; i < width * height; ++i) {
            const DWORD pixel = static_cast<const DWORD*>(bits)[i] & 0xFFFFFF;
            red += pixel == 0xFF0000;
            black += pixel == 0x000000;
            white += pixel == 0xFFFFFF;
            other += pixel != 0xFF0000 && pixel != 0 && pixel != 0xFFFFFF;
        }
        std::printf("red %d black %d white %d other %d\n", red, black, white, other);
        // The first column, in client coordinates, that holds a dark pixel: where a text starts.
        int first = -1;
        for (int x = 0; x < width && first < 0; ++x) {
            for (int y = 0; y < height; ++y) {
                const DWORD pixel = static_cast<const DWORD*>(bits)[y * width + x];
                const int luma = ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3;
                if (luma < 128) {
                    first = x + std::atoi(argv[2]);
                    break;
                }
            }
        }
        std::printf("first dark column %d\n", first);
        SelectObject(memory, old);
        DeleteObject(picture);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return 0;
    }
    if (command == "calendar") {  // the picker's open calendar, in client coordinates
        const HWND window = MainWindow();
        const HWND calendar = FindWindowA("SysMonthCal32", nullptr);
        if (!window || !calendar || !IsWindowVisible(calendar)) return 1;
        RECT r;
        GetWindowRect(calendar, &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        return 0;
    }
    if (command == "ids") {  // each control's ID, and what the window says its default is
        const HWND window = MainWindow();
        if (!window) return 1;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            std::printf("%s %d\n", ClassOf(child).c_str(), GetDlgCtrlID(child));
        std::printf("defid %lx\n", static_cast<unsigned long>(SendMessageW(window, DM_GETDEFID, 0, 0)));
        return 0;
    }
    if (command == "focus") {  // the control with the focus in the program's thread
        const HWND window = MainWindow();
        if (!window) return 1;
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return 1;
        if (!info.hwndFocus) {
            std::printf("none\n");
        } else if (info.hwndFocus == window) {
            std::printf("form\n");
        } else {
            RECT r;
            GetWindowRect(info.hwndFocus, &r);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
            std::printf("%s %ld %ld\n", ClassOf(info.hwndFocus).c_str(), r.left, r.top);
        }
        return 0;
    }
    // Minimise from the window's own button; restore and close from the program's taskbar
    // entry, the window that owns the main window (the main window itself where none does).
    if (command == "minimise" || command == "restore" || command == "close-entry") {
        const HWND window = MainWindow();
        if (!window) return 1;
        const HWND entry = GetWindow(window, GW_OWNER) ? GetWindow(window, GW_OWNER) : window;
        const WPARAM what = command == "minimise" ? SC_MINIMIZE : command == "restore" ? SC_RESTORE : SC_CLOSE;
        PostMessageA(command == "minimise" ? window : entry, WM_SYSCOMMAND, what, 0);
        return 0;
    }
    if (command == "entry") {  // the taskbar entry: the main window's owner, and their states
        const HWND window = MainWindow();
        if (!window) return 1;
        const HWND owner = GetWindow(window, GW_OWNER);
        std::printf("owner %s %s\n", owner ? ClassOf(owner).c_str() : "none",
                    owner ? TextOf(owner).c_str() : "");
        std::printf("owner %s %s\n", owner && IsIconic(owner) ? "minimised" : "shown",
                    owner && (GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) ? "tool" : "entry");
        std::printf("main %s %s\n", IsWindowVisible(window) ? "visible" : "hidden", TextOf(window).c_str());
        return 0;
    }
    if (command == "elsewhere" && argc > 2) {  // another program's window in front for a while
        const HWND other = CreateWindowExA(0, "Static", "elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                           0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        if (!other) return 1;
        SetForegroundWindow(other);
        const DWORD until = GetTickCount() + static_cast<DWORD>(std::atoi(argv[2]));
        MSG message;
        while (GetTickCount() < until) {
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
            Sleep(10);
        }
        std::printf("active %s\n", GetForegroundWindow() == other ? "here" : "not here");
        DestroyWindow(other);
        SetForegroundWindow(MainWindow());
        return 0;
    }
    if (command == "box") {
        const HWND box = Box();
        if (!box) return 1;
        std::printf("caption %s\n", TextOf(box).c_str());
        EnumChildWindows(box, PrintBoxText, 0);
        std::printf("owner %s\n", GetWindow(box, GW_OWNER) == MainWindow() ? "main" : "other");
        return 0;
    }
    if (command == "ok") {
        const HWND box = Box();
        if (!box) return 1;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return 0;
    }
    if (command == "formats") {
        if (!OpenClipboard(nullptr)) return 1;
        for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format))
            std::printf("%u\n", format);
        CloseClipboard();
        return 0;
    }
    if (command == "origin") {  // the client area's top-left corner on the screen
        const HWND window = MainWindow();
        if (!window) return 1;
        POINT corner{0, 0};
        ClientToScreen(window, &corner);
        std::printf("%ld %ld\n", corner.x, corner.y);
        return 0;
    }
    if (command == "close") {  // the close entry of the system menu
        const HWND window = MainWindow();
        if (!window) return 1;
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    if (command == "hold-clipboard" && argc > 2) {
        if (!OpenClipboard(nullptr)) return 1;
        std::printf("held\n");
        std::fflush(stdout);
        Sleep(static_cast<DWORD>(std::atoi(argv[2])));
        CloseClipboard();
        return 0;
    }
    if (command == "acp") {
        std::printf("%u\n", GetACP());
        return 0;
    }
    if (command == "idle") {
        Sleep(INFINITE);
        return 0;
    }
    return 2;
}
