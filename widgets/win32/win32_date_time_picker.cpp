// The date picker as the common controls' SysDateTimePick32.
#include "widgets/win32/win32_form.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "widgets/date_time_picker.h"

namespace marupo {
namespace win32 {
namespace {

// The common-controls date picker, in the short date format, with the hand pointer. Its
// field takes no text colour from any message, so the field's date is recoloured after the
// control has drawn it: in a picture of the control's own drawing, each grey pixel of the
// field (black text on white and the shades between) becomes the same shade of the ink,
// and the rest (the selected part's highlight, the drop-down button) stays as drawn.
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
        m_ink = font.color;
        InvalidateRect(m_hwnd, nullptr, TRUE);
    }
    bool Intercept(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
        if (message == WM_SETCURSOR && LOWORD(l) == HTCLIENT) {
            SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
            result = TRUE;
            return true;
        }
        if (message == WM_PAINT && w == 0 && m_ink) {
            PaintInInk();
            result = 0;
            return true;
        }
        return false;
    }

  private:
    using Picker = Subclass<Win32DateTimePicker>;

    void PaintInInk() {
        PAINTSTRUCT paint;
        const HDC screen = BeginPaint(m_hwnd, &paint);
        RECT client;
        GetClientRect(m_hwnd, &client);
        std::optional<Surface> picture;
        try {
            if (client.right > 0 && client.bottom > 0) picture.emplace(client.right, client.bottom);
        } catch (const Exception&) {
        }
        if (!picture) {  // no memory for the picture: the control's own colours
            EndPaint(m_hwnd, &paint);
            InvalidateRect(m_hwnd, nullptr, FALSE);
            Picker::System(m_hwnd, WM_PAINT, 0, 0);
            return;
        }
        const auto dc = reinterpret_cast<WPARAM>(picture->Dc());
        Picker::System(m_hwnd, WM_ERASEBKGND, dc, 0);
        Picker::System(m_hwnd, WM_PAINT, dc, 0);
        Recolour(picture->Pixels(), client.right, client.bottom, FieldRight(client.right));
        BitBlt(screen, 0, 0, client.right, client.bottom, picture->Dc(), 0, 0, SRCCOPY);
        EndPaint(m_hwnd, &paint);
    }

    // Where the field ends and the drop-down button begins.
    int FieldRight(int width) const {
        DATETIMEPICKERINFO parts{};
        parts.cbSize = sizeof parts;
        if (SendMessageW(m_hwnd, DTM_GETDATETIMEPICKERINFO, 0, reinterpret_cast<LPARAM>(&parts)) &&
            parts.rcButton.right > parts.rcButton.left) {
            return parts.rcButton.left;
        }
        return width - GetSystemMetrics(SM_CXVSCROLL);
    }

    void Recolour(std::uint32_t* pixels, int width, int height, int fieldRight) const {
        const TColor ink = *m_ink;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < std::min(fieldRight, width); ++x) {
                std::uint32_t& pixel = pixels[y * width + x];
                const int blue = pixel & 0xFF, green = (pixel >> 8) & 0xFF, red = (pixel >> 16) & 0xFF;
                if (std::max({red, green, blue}) - std::min({red, green, blue}) > 8) continue;
                const int shade = (red + green + blue) / 3;  // 0 the text's own, 255 the paper
                const auto mix = [&](int c) { return (c * (255 - shade) + 255 * shade) / 255; };
                pixel = static_cast<std::uint32_t>(mix(ink.red) << 16 | mix(ink.green) << 8 | mix(ink.blue));
            }
        }
    }

    std::optional<TColor> m_ink;
    Picker m_subclass{m_hwnd, this};
};

}  // namespace
}  // namespace win32

using namespace win32;

std::unique_ptr<DateTimePickerHandle> NewDateTimePickerHandle(TDateTimePicker&,
                                                              FormHandle& parent) {
    return std::make_unique<Win32DateTimePicker>(FormOf(parent));
}

}  // namespace marupo
