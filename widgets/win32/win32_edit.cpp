// The edit field as a borderless EDIT.
#include "widgets/win32/win32_form.h"

#include <algorithm>
#include <optional>

#include "system/cp932.h"
#include "widgets/edit.h"
#include "widgets/edit_insertion.h"

namespace marupo {
namespace win32 {
namespace {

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

}  // namespace
}  // namespace win32

using namespace win32;

std::unique_ptr<EditHandle> NewEditHandle(TEdit& owner, FormHandle& parent) {
    return std::make_unique<Win32Edit>(owner, FormOf(parent));
}

}  // namespace marupo
