// The popup menu through TrackPopupMenu.
#include "widgets/win32/win32_form.h"

#include <optional>

#include "widgets/popup_menu.h"

namespace marupo {
namespace win32 {
namespace {

class Win32PopupMenu : public PopupMenuHandle {
  public:
    explicit Win32PopupMenu(Win32Form& form) : m_form(form), m_menu(CreatePopupMenu()) {
        if (!m_menu) throw EOutOfResources();
    }
    ~Win32PopupMenu() override { DestroyMenu(m_menu); }
    void AddItem(const AnsiString& caption) override {
        // Ids come from a pre-increment, so they start at 1 and follow the order items are added:
        // the third item added gets id 3.
        AppendMenuA(m_menu, MF_STRING, static_cast<UINT_PTR>(++m_items), caption.Bytes().c_str());
    }
    // With TPM_RETURNCMD the call blocks until the menu closes and returns the chosen id instead
    // of posting a command message to the form's window.
    std::optional<int> Popup(int screenX, int screenY) override {
        const BOOL chosen = TrackPopupMenu(m_menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                           screenX, screenY, 0, m_form.Hwnd(), nullptr);
        // Zero means the menu was dismissed without a choice or the call failed; otherwise id 3
        // becomes index 2.
        if (chosen <= 0) return std::nullopt;
        return static_cast<int>(chosen) - 1;
    }

  private:
    Win32Form& m_form;
    HMENU m_menu;
    int m_items = 0;
};

}  // namespace
}  // namespace win32

using namespace win32;

std::unique_ptr<PopupMenuHandle> NewPopupMenuHandle(TPopupMenu&, FormHandle& parent) {
    return std::make_unique<Win32PopupMenu>(FormOf(parent));
}

}  // namespace marupo
