#include "widgets/win32/win32_clipboard.h"

#include "system/exception.h"
#include "graphics/gdi/win32_surface.h"

namespace marupo {
namespace {

HWND g_owner = nullptr;

// The clipboard from a successful opening to its closing, on every path.
class OpenedClipboard {
  public:
    OpenedClipboard() {
        if (!OpenClipboard(g_owner)) throw Exception("クリップボードを開くことができません");
    }
    ~OpenedClipboard() { CloseClipboard(); }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
};

// A bitmap compatible with the screen, holding a plain copy of every pixel.
HBITMAP ScreenCopyOf(const Surface& surface) {
    const HDC screen = GetDC(nullptr);
    if (!screen) throw EOutOfResources();
    const HBITMAP copy = CreateCompatibleBitmap(screen, surface.Width(), surface.Height());
    const HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!copy || !dc) {
        if (copy) DeleteObject(copy);
        if (dc) DeleteDC(dc);
        throw EOutOfResources();
    }
    const HGDIOBJ previous = SelectObject(dc, copy);
    const BOOL copied =
        BitBlt(dc, 0, 0, surface.Width(), surface.Height(), surface.Dc(), 0, 0, SRCCOPY);
    SelectObject(dc, previous);
    DeleteDC(dc);
    if (!copied) {
        DeleteObject(copy);
        throw EOutOfResources();
    }
    return copy;
}

}  // namespace

void SetClipboardOwner(HWND owner) { g_owner = owner; }

void Win32Clipboard::Assign(const TBitmap& picture) {
    OpenedClipboard clipboard;
    EmptyClipboard();
    // The handle passes to the system; whether it took it is not looked at.
    SetClipboardData(CF_BITMAP, ScreenCopyOf(SurfaceOf(picture)));
}

std::unique_ptr<TClipboard> NewSystemClipboard() { return std::make_unique<Win32Clipboard>(); }

}  // namespace marupo
