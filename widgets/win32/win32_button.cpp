// The button as a BUTTON.
#include "widgets/win32/win32_form.h"

#include "widgets/button.h"

namespace marupo {
namespace win32 {
namespace {

// A push BUTTON child of the form, whose clicks reach the owner's Click through the form's
// WM_COMMAND handling.
class Win32Button : public Win32Control<ButtonHandle>, public NotifiedControl {
  public:
    Win32Button(TButton& owner, Win32Form& form)
        : Win32Control(form, "BUTTON", BS_PUSHBUTTON), m_owner(owner) {
        // The form reads this back with NotifiedOf as a NotifiedControl*, so the base pointer is
        // stored rather than this, whose address differs under multiple inheritance.
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(
                                                     static_cast<NotifiedControl*>(this)));
    }
    void SetCaption(const AnsiString& caption) override {
        SetWindowTextA(m_hwnd, caption.Bytes().c_str());
    }
    void Command(WORD notification) override {
        // Enter on the focused button also arrives here as BN_CLICKED, rewritten by the form from
        // IDOK.
        if (notification == BN_CLICKED) FromWindowProcedure([this] { m_owner.Click(); });
    }

  private:
    TButton& m_owner;
};

}  // namespace
}  // namespace win32

using namespace win32;

std::unique_ptr<ButtonHandle> NewButtonHandle(TButton& owner, FormHandle& parent) {
    return std::make_unique<Win32Button>(owner, FormOf(parent));
}

}  // namespace marupo
