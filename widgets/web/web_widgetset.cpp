// The components on a web page's elements, through the JavaScript side (web_widgets.js):
// the form a positioned block of the page, the fields inputs, the date picker the
// browser's own date input with its calendar, the picture a canvas. Events come back
// through marupo_web_event, to the handle of the element.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "system/cp932.h"
#include "widgets/application.h"
#include "widgets/button.h"
#include "widgets/clipboard.h"
#include "widgets/date_time_picker.h"
#include "widgets/edit.h"
#include "widgets/edit_insertion.h"
#include "widgets/form.h"
#include "widgets/image.h"
#include "widgets/popup_menu.h"
#include "widgets/widgetset.h"

extern "C" {
// Returns the id that the other calls and the page's events use for the new element.
int marupo_dom_make(const char* kind, int parent);
void marupo_dom_set_bounds(int id, int left, int top, int width, int height);
void marupo_dom_set_text(int id, const char* utf8);
// Callers free the returned UTF-8 string with std::free.
char* marupo_dom_text(int id);
void marupo_dom_set_font(int id, const char* family, int pixels, int color);
void marupo_dom_focus(int id);
int marupo_dom_focused(int id);
void marupo_dom_set_tab_index(int id, int index);
void marupo_dom_show(int id, int shown);
int marupo_dom_shown(int id);
// OnEvent asks with before set to 1 for the text and selection ahead of the edit and with 0 for
// the text after it; the returned count of UTF-16 units goes with the buffer to TakeUnits, which
// frees it.
int marupo_dom_edit_text(int id, int before, char16_t** units, int* start, int* end);
// Puts the kept text and the cursor position, in UTF-16 units, back into the field.
void marupo_dom_edit_keep(int id, const char16_t* units, int length, int cursor);
void marupo_dom_put_pixels(int id, const std::uint8_t* pixels, int width, int height);
void marupo_dom_menu_add(int id, const char* caption);
void marupo_dom_menu_show(int id, int x, int y);
void marupo_dom_alert(const char* text);
void marupo_dom_status(const char* text);
void marupo_dom_copy_picture(const std::uint8_t* pixels, int width, int height);
}

namespace marupo {
namespace {

// The kinds of event that the JavaScript side sends.
enum EventKind { kClick = 1, kContextMenu = 2, kMenuChoice = 3, kEdited = 4, kSettingChanged = 5 };

// An element of the page and what its events do.
class Element {
  public:
    // Registers the element under its id, so that marupo_web_event can route the page's events to
    // it.
    explicit Element(const char* kind, int parent = 0) : m_id(marupo_dom_make(kind, parent)) {
        Elements()[m_id] = this;
    }
    // Unregistering here means a later event for this id is dropped by marupo_web_event.
    virtual ~Element() { Elements().erase(m_id); }
    // A copy would share the id, and its destructor would unregister the original.
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    int Id() const { return m_id; }
    virtual void OnEvent(int /*kind*/, int /*a*/, int /*b*/) {}

    // The map is built on first use, so it exists whenever the first element is made.
    static std::map<int, Element*>& Elements() {
        static std::map<int, Element*> elements;
        return elements;
    }

  private:
    int m_id;
};

// The page's fonts for the system's faces: the Windows face where the machine has it, else
// the IPA face that stands in for it on Linux.
std::string CssFamily(const AnsiString& face) {
    // The CSS list tries the face's own name, then the family FamilyForFace gives, then a generic
    // family: sans-serif when that family's name contains "Gothic", else serif.
    const std::string family = FamilyForFace(face);
    return "\"" + FromAnsi(face) + "\", \"" + family + "\", " +
           (family.find("Gothic") != std::string::npos ? "sans-serif" : "serif");
}

int CssColour(const std::optional<TColor>& colour) {
    // Packs the colour as 0xRRGGBB: red 255, green 128, blue 0 gives 16744448; -1 for no colour
    // cannot clash, as packed colours are never negative.
    return colour ? colour->red << 16 | colour->green << 8 | colour->blue : -1;
}

// A control on a page element; the bounds are kept here, so Bounds never asks the page.
template <class Interface>
class WebControl : public Interface, public Element {
  public:
    WebControl(const char* kind, int parent) : Element(kind, parent) {}
    void SetBounds(const TRect& r) override {
        m_bounds = r;
        // {10, 20, 110, 45} becomes left 10, top 20, width 100, height 25.
        marupo_dom_set_bounds(Id(), r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    }
    TRect Bounds() const override { return m_bounds; }
    void SetFocus() override { marupo_dom_focus(Id()); }
    bool Focused() const override { return marupo_dom_focused(Id()) != 0; }

  private:
    TRect m_bounds{};
};

// The reference cast throws std::bad_cast for a form handle not made by this backend.
int ParentId(FormHandle& parent) { return dynamic_cast<Element&>(parent).Id(); }

class WebForm : public WebControl<FormHandle> {
  public:
    // A form is made with parent 0, unlike its controls, which take the form's id.
    explicit WebForm(TForm& owner) : WebControl("form", 0), m_owner(owner) {}
    void SetCaption(const AnsiString& caption) override {
        marupo_dom_set_text(Id(), FromAnsi(caption).c_str());
    }
    void SetFont(const FontStyle& font) override {
        marupo_dom_set_font(Id(), CssFamily(font.face).c_str(), font.pixelHeight,
                            CssColour(font.color));
    }
    void SetFixedClientSize(int width, int height) override {
        // Only the size matters here: the form's bounds start at 0, 0.
        marupo_dom_set_bounds(Id(), 0, 0, width, height);
    }
    void SetTabOrder(const std::vector<ControlHandle*>& order) override {
        // Indices count from 1 in the given order, so three controls get 1, 2 and 3.
        int index = 1;
        for (ControlHandle* control : order)
            marupo_dom_set_tab_index(dynamic_cast<Element&>(*control).Id(), index++);
    }
    void CentreOnScreen() override {}  // the page places the form
    void Show() override { marupo_dom_show(Id(), 1); }
    bool Visible() const override { return marupo_dom_shown(Id()) != 0; }
    void Close() override { marupo_dom_show(Id(), 0); }
    void OnEvent(int kind, int, int) override {
        // A kSettingChanged event from the page runs the form's SettingChanged through RunHandler;
        // other kinds are ignored.
        if (kind == kSettingChanged) RunHandler([this] { m_owner.SettingChanged(); });
    }

  private:
    TForm& m_owner;
};

// Copies the length units, then frees the buffer the page's side allocated.
std::u16string TakeUnits(char16_t* units, int length) {
    std::u16string text(units, static_cast<std::size_t>(length));
    std::free(units);
    return text;
}

std::string Utf8Of(std::u16string_view units) {
    std::string bytes;
    for (const char16_t unit : units) {
        // Lays each unit out low byte first, as UTF-16LE: the unit 0x0041 becomes the bytes 0x41,
        // 0x00.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    // A failed conversion gives an empty string, which WithoutCp932Form skips.
    return Utf16leToUtf8(bytes).value_or("");
}

// The characters of what an edit put in that code page 932 cannot hold, in their order:
// what stands between the texts' common start and common end.
std::string WithoutCp932Form(std::u16string_view before, std::u16string_view after) {
    // Before "abc" and after "aXYc": the common start stops at 1, where b and X differ.
    std::size_t start = 0;
    while (start < before.size() && start < after.size() && before[start] == after[start]) ++start;
    std::size_t end = 0;
    // The common end is bounded by what the start left over, so the two never overlap; in the
    // example only the final c matches, giving 1.
    while (end < before.size() - start && end < after.size() - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    // In the example this is after.substr(1, 2), the "XY" that the edit put in.
    const std::u16string_view inserted = after.substr(start, after.size() - start - end);
    std::string missing;
    for (std::size_t i = 0; i < inserted.size(); ++i) {
        // A high surrogate with a unit after it is read as one character of two units.
        const bool pair = inserted[i] >= 0xD800 && inserted[i] < 0xDC00 && i + 1 < inserted.size();
        const std::string character = Utf8Of(inserted.substr(i, pair ? 2 : 1));
        if (pair) ++i;
        // Each character that TryToAnsi rejects is listed once, at its first place.
        if (!character.empty() && !TryToAnsi(character) &&
            missing.find(character) == std::string::npos)
            missing += character;
    }
    return missing;
}

// An input that keeps what the field can take of each edit (edit_insertion.h): typed,
// pasted, dropped, or an input method's whole composition.
class WebEdit : public WebControl<EditHandle> {
  public:
    WebEdit(TEdit& owner, int parent) : WebControl("edit", parent), m_owner(owner) {}
    AnsiString Text() const override {
        const std::unique_ptr<char, decltype(&std::free)> shown(marupo_dom_text(Id()), &std::free);
        // While the field still shows what SetText loaded, the loaded bytes themselves come back
        // instead of a conversion of the page's text.
        if (shown.get() == FromAnsi(m_loaded)) return m_loaded;
        return ToAnsi(shown.get());
    }
    void SetText(const AnsiString& text) override {
        m_loaded = text;
        marupo_dom_set_text(Id(), FromAnsi(text).c_str());
    }
    // Stored only here; OnEvent hands it to CutInsertion with each edit.
    void SetMaxLength(int bytes) override { m_maxLength = bytes; }
    void SetFont(const FontStyle& font) override {
        marupo_dom_set_font(Id(), CssFamily(font.face).c_str(), font.pixelHeight,
                            CssColour(font.color));
    }
    void OnEvent(int kind, int a, int b) override {
        // For a context menu, a and b are the position passed on to ContextPopup.
        if (kind == kContextMenu) m_owner.ContextPopup(a, b);
        if (kind != kEdited) return;
        char16_t* units = nullptr;
        int start = 0, end = 0;
        // The text ahead of the edit comes with its selection, which CutInsertion needs to know
        // what the edit replaced.
        int length = marupo_dom_edit_text(Id(), 1, &units, &start, &end);
        const std::u16string before = TakeUnits(units, length);
        length = marupo_dom_edit_text(Id(), 0, &units, nullptr, nullptr);
        const std::u16string after = TakeUnits(units, length);
        const std::optional<KeptEdit> kept =
            CutInsertion(before, static_cast<std::size_t>(start), static_cast<std::size_t>(end),
                         after, m_maxLength);
        // With no value from CutInsertion, the field keeps the edit as it is.
        if (!kept) return;
        marupo_dom_edit_keep(Id(), kept->text.data(), static_cast<int>(kept->text.size()),
                             static_cast<int>(kept->cursor));
        // The window leaves such characters out without a word, as the system's field does;
        // a page can say why.
        const std::string missing = WithoutCp932Form(before, after);
        if (!missing.empty())
            marupo_dom_status(
                ("「" + missing +
                 "」はコード ページ 932 (シフト JIS) にない文字なので、入力できません。")
                    .c_str());
    }

  private:
    TEdit& m_owner;
    AnsiString m_loaded;
    int m_maxLength = 0;
};

class WebDateTimePicker : public WebControl<DateTimePickerHandle> {
  public:
    explicit WebDateTimePicker(int parent) : WebControl("date", parent) {}
    // The date shown; a field that the user emptied keeps the last date it had.
    std::chrono::year_month_day Date() const override {
        const std::unique_ptr<char, decltype(&std::free)> value(marupo_dom_text(Id()), &std::free);
        int y = 0;
        unsigned m = 0, d = 0;
        // The field's value reads as year-month-day; an emptied field or other text fails the scan
        // and leaves the last date.
        if (std::sscanf(value.get(), "%d-%u-%u", &y, &m, &d) == 3) {
            const std::chrono::year_month_day date{std::chrono::year{y} / m / d};
            // A parsed but impossible date, such as day 31 of a 30-day month, fails ok() and is
            // not kept.
            if (date.ok()) m_date = date;
        }
        return m_date;
    }
    void SetDate(std::chrono::year_month_day date) override {
        m_date = date;
        // Sixteen bytes hold the ten characters of a four-digit year's date and the terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        marupo_dom_set_text(Id(), text);
    }
    void SetFont(const FontStyle& font) override {
        marupo_dom_set_font(Id(), CssFamily(font.face).c_str(), font.pixelHeight,
                            CssColour(font.color));
    }

  private:
    // Mutable because the const Date() keeps the last valid date it read; this value is returned
    // until a date is set or read.
    mutable std::chrono::year_month_day m_date{std::chrono::year{2000} / 1 / 1};
};

class WebImage : public WebControl<ImageHandle> {
  public:
    WebImage(TImage& owner, int parent) : WebControl("image", parent), m_owner(owner) {}
    void Invalidate() override {
        const TBitmap* picture = std::as_const(m_owner).Picture();
        // Without a picture nothing is sent, and the canvas keeps what it last showed.
        if (!picture) return;
        // Each call copies the whole picture as RGBA bytes and sends it.
        const std::vector<std::uint8_t> rgba = RgbaOf(*picture);
        marupo_dom_put_pixels(Id(), rgba.data(), picture->Width(), picture->Height());
    }

  private:
    TImage& m_owner;
};

class WebButton : public WebControl<ButtonHandle> {
  public:
    WebButton(TButton& owner, int parent) : WebControl("button", parent), m_owner(owner) {}
    void SetCaption(const AnsiString& caption) override {
        marupo_dom_set_text(Id(), FromAnsi(caption).c_str());
    }
    void OnEvent(int kind, int, int) override {
        if (kind == kClick) m_owner.Click();
    }

  private:
    TButton& m_owner;
};

// A menu that stays open while the page goes on, as a page's must: the choice comes later,
// as an event, and runs the item as a choice in a blocking menu would.
class WebPopupMenu : public PopupMenuHandle, public Element {
  public:
    // Made with parent 0, since the menu shows at a point and not inside a form.
    explicit WebPopupMenu(TPopupMenu& owner) : Element("menu"), m_owner(owner) {}
    void AddItem(const AnsiString& caption) override {
        marupo_dom_menu_add(Id(), FromAnsi(caption).c_str());
    }
    std::optional<int> Popup(int x, int y) override {
        marupo_dom_menu_show(Id(), x, y);
        // Returns at once with no value; the choice arrives later as a kMenuChoice event.
        return std::nullopt;
    }
    void OnEvent(int kind, int index, int) override {
        // index is the chosen item's position, passed to TPopupMenu::Choose.
        if (kind == kMenuChoice) m_owner.Choose(index);
    }

  private:
    TPopupMenu& m_owner;
};

// The page goes on after main: the components stay as they are, and events reach them.
class WebApplication : public ApplicationHandle {
  public:
    int Run() override {
        // Leaves main without ending the runtime and does not return here, so the program's
        // objects live on for later events.
        emscripten_exit_with_live_runtime();
        return 0;
    }
};

class WebErrorBox : public ErrorBox {
  public:
    void Show(const std::string& text, const std::string& caption) override {
        // One alert holds the caption, a blank line, then the text.
        marupo_dom_alert((caption + "\n\n" + text).c_str());
    }
};

class WebClipboard : public TClipboard {
  public:
    void Assign(const TBitmap& picture) override {
        // The picture is copied as RGBA bytes for the page's side to put on the clipboard.
        const std::vector<std::uint8_t> rgba = RgbaOf(picture);
        marupo_dom_copy_picture(rgba.data(), picture.Width(), picture.Height());
    }
};

}  // namespace

std::unique_ptr<FormHandle> NewFormHandle(TForm& owner) { return std::make_unique<WebForm>(owner); }

std::unique_ptr<EditHandle> NewEditHandle(TEdit& owner, FormHandle& parent) {
    return std::make_unique<WebEdit>(owner, ParentId(parent));
}

std::unique_ptr<DateTimePickerHandle> NewDateTimePickerHandle(TDateTimePicker&,
                                                              FormHandle& parent) {
    return std::make_unique<WebDateTimePicker>(ParentId(parent));
}

std::unique_ptr<ImageHandle> NewImageHandle(TImage& owner, FormHandle& parent) {
    return std::make_unique<WebImage>(owner, ParentId(parent));
}

std::unique_ptr<ControlHandle> NewShapeHandle(TShape&, FormHandle& parent) {
    return std::make_unique<WebControl<ControlHandle>>("shape", ParentId(parent));
}

std::unique_ptr<ButtonHandle> NewButtonHandle(TButton& owner, FormHandle& parent) {
    return std::make_unique<WebButton>(owner, ParentId(parent));
}

// The form goes unused, because a menu is not placed inside one.
std::unique_ptr<PopupMenuHandle> NewPopupMenuHandle(TPopupMenu& owner, FormHandle&) {
    return std::make_unique<WebPopupMenu>(owner);
}

std::unique_ptr<ApplicationHandle> NewApplicationHandle(int&, char**, const std::string&,
                                                        const std::string&) {
    // Neither the arguments, the name nor the title reach the page.
    return std::make_unique<WebApplication>();
}

std::unique_ptr<ErrorBox> NewSystemErrorBox() { return std::make_unique<WebErrorBox>(); }

void ShowStartupFailure(const std::string& message) {
    // One alert holds a fixed caption, a blank line, then the message.
    marupo_dom_alert(("アプリケーション エラー\n\n" + message).c_str());
}

std::unique_ptr<TClipboard> NewSystemClipboard() { return std::make_unique<WebClipboard>(); }

}  // namespace marupo

// An event of the page for the element it names.
extern "C" void marupo_web_event(int id, int kind, int a, int b) {
    const auto& elements = marupo::Element::Elements();
    const auto found = elements.find(id);
    // An event for an element already destroyed, or an unknown id, is ignored.
    if (found == elements.end()) return;
    // No exception leaves for the page's side: it goes to HandleException, or is dropped when no
    // Application exists.
    try {
        found->second->OnEvent(kind, a, b);
    } catch (...) {
        if (marupo::Application) marupo::Application->HandleException(std::current_exception());
    }
}
