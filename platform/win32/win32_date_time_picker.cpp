// The date picker as the common controls' SysDateTimePick32.
#include "platform/win32/win32_form.h"

#include "platform/date_time_picker.h"

namespace marupo {
namespace win32 {
namespace {

// The common-controls date picker, in the short date format, with the hand pointer.
class Win32DateTimePicker : public Win32Control<DateTimePickerHandle> {
  public:
    // The base class makes the child window, so m_subclass, a member, is set up only after m_hwnd
    // exists.
    explicit Win32DateTimePicker(Win32Form& form)
        : Win32Control(form, DATETIMEPICK_CLASSA, DTS_SHORTDATEFORMAT) {}
    std::chrono::year_month_day Date() const override {
        SYSTEMTIME time{};
        SendMessageA(m_hwnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
        // The control always holds a date, being made without DTS_SHOWNONE; for example, wYear
        // 2024, wMonth 3 and wDay 9 give 2024-03-09.
        return std::chrono::year{time.wYear} / time.wMonth / time.wDay;
    }
    void SetDate(std::chrono::year_month_day date) override {
        SYSTEMTIME time{};
        time.wYear = static_cast<WORD>(static_cast<int>(date.year()));
        time.wMonth = static_cast<WORD>(unsigned{date.month()});
        time.wDay = static_cast<WORD>(unsigned{date.day()});
        // GDT_VALID sets this date rather than clearing the field.
        SendMessageA(m_hwnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    }
    void SetFont(const FontStyle& font) override {
        ApplyFont(font);
        if (font.color) {
            // This colours the drop-down calendar's text; with no colour given, the calendar keeps
            // its own.
            SendMessageA(m_hwnd, DTM_SETMCCOLOR, MCSC_TEXT,
                         static_cast<LPARAM>(ToColorRef(*font.color)));
        }
    }
    bool Intercept(UINT message, WPARAM, LPARAM l, LRESULT& result) {
        // Only over the client area; the other hit codes go on to the system's procedure, which
        // sets its own pointer.
        if (message == WM_SETCURSOR && LOWORD(l) == HTCLIENT) {
            SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
            result = TRUE;
            return true;
        }
        return false;
    }

  private:
    // As the last member, it is undone before the base destroys the window, putting the original
    // procedure back first.
    Subclass<Win32DateTimePicker> m_subclass{m_hwnd, this};
};

}  // namespace
}  // namespace win32

using namespace win32;

std::unique_ptr<DateTimePickerHandle> NewDateTimePickerHandle(TDateTimePicker&,
                                                              FormHandle& parent) {
    // The picker's owner is not kept: the picker calls nothing back.
    return std::make_unique<Win32DateTimePicker>(FormOf(parent));
}

}  // namespace marupo
