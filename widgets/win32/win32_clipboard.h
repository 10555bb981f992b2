#pragma once

#include "system/win32/windows_api.h"

#include "widgets/clipboard.h"

namespace marupo {

// The system clipboard through the user32 functions, the picture as CF_BITMAP alone.
class Win32Clipboard : public TClipboard {
  public:
    void Assign(const TBitmap& picture) override;
};

// The window that owns the clipboard while the program opens it: the main window, once
// there is one.
void SetClipboardOwner(HWND owner);

}  // namespace marupo
