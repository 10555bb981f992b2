#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/ansi_string.h"
#include "graphics/canvas.h"

// The interface between the toolkit-neutral components (form.h, edit.h, ...) and the
// toolkit that shows them. Each backend folder (qt/, win32/, web/) implements these handles and
// the New...Handle functions; the build compiles exactly one backend. Positions and sizes
// are in the window's design pixels (96 pixels per inch); a backend scales them where the
// screen is denser.

namespace marupo {

class TButton;
class TDateTimePicker;
class TEdit;
class TForm;
class TImage;
class TPopupMenu;
class TShape;

// A face, a pixel height at the design density and a text colour; no colour stands for the
// system's colour of window text.
struct FontStyle {
    AnsiString face;
    int pixelHeight = 12;
    std::optional<TColor> color;
};

class ControlHandle {
  public:
    virtual ~ControlHandle() = default;
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual TRect Bounds() const = 0;
    virtual void SetFocus() = 0;
    virtual bool Focused() const = 0;
};

class FormHandle : public ControlHandle {
  public:
    virtual void SetCaption(const AnsiString& caption) = 0;
    // The font that the form's controls take unless they set their own.
    virtual void SetFont(const FontStyle& font) = 0;
    // The client area's size, which the user cannot change; the window cannot be maximised.
    virtual void SetFixedClientSize(int width, int height) = 0;
    // Tab moves through these controls in this order; no other control takes the focus.
    virtual void SetTabOrder(const std::vector<ControlHandle*>& order) = 0;
    virtual void CentreOnScreen() = 0;
    // Shows the window, restored and active.
    virtual void Show() = 0;
    virtual bool Visible() const = 0;
    virtual void Close() = 0;
};

class EditHandle : public ControlHandle {
  public:
    virtual AnsiString Text() const = 0;
    virtual void SetText(const AnsiString& text) = 0;
    // Bytes of CP932 the field takes; 0 for no limit.
    virtual void SetMaxLength(int bytes) = 0;
    virtual void SetFont(const FontStyle& font) = 0;
};

class DateTimePickerHandle : public ControlHandle {
  public:
    virtual std::chrono::year_month_day Date() const = 0;
    virtual void SetDate(std::chrono::year_month_day date) = 0;
    virtual void SetFont(const FontStyle& font) = 0;
};

class ImageHandle : public ControlHandle {
  public:
    // Shows the owner's picture again, after it was drawn.
    virtual void Invalidate() = 0;
};

class ButtonHandle : public ControlHandle {
  public:
    virtual void SetCaption(const AnsiString& caption) = 0;
};

class PopupMenuHandle {
  public:
    virtual ~PopupMenuHandle() = default;
    virtual void AddItem(const AnsiString& caption) = 0;
    // Shows the menu at a point of the screen until the user chooses or closes it; the
    // index of the chosen item, or no value. A menu that cannot hold the program until then
    // (a web page's) returns no value and calls TPopupMenu::Choose when the user chooses.
    virtual std::optional<int> Popup(int screenX, int screenY) = 0;
};

// The toolkit's application: its event loop, and the ways the program reports.
// The toolkit's application: named for the system, titled for the user (on Windows the
// title is the program's taskbar entry, which owns the main window).
class ApplicationHandle {
  public:
    virtual ~ApplicationHandle() = default;
    // Runs events until the last window closes; the program's exit status.
    virtual int Run() = 0;
};

std::unique_ptr<FormHandle> NewFormHandle(TForm& owner);
std::unique_ptr<EditHandle> NewEditHandle(TEdit& owner, FormHandle& parent);
std::unique_ptr<DateTimePickerHandle> NewDateTimePickerHandle(TDateTimePicker& owner,
                                                              FormHandle& parent);
std::unique_ptr<ImageHandle> NewImageHandle(TImage& owner, FormHandle& parent);
std::unique_ptr<ControlHandle> NewShapeHandle(TShape& owner, FormHandle& parent);
std::unique_ptr<ButtonHandle> NewButtonHandle(TButton& owner, FormHandle& parent);
std::unique_ptr<PopupMenuHandle> NewPopupMenuHandle(TPopupMenu& owner, FormHandle& parent);

// The toolkit's application, made before any window; name is the program's file name.
std::unique_ptr<ApplicationHandle> NewApplicationHandle(int& argc, char** argv,
                                                        const std::string& name,
                                                        const std::string& title);

class ErrorBox;
// The error report's box on this system (application.h).
std::unique_ptr<ErrorBox> NewSystemErrorBox();
// A failure that keeps the program from starting, in a box of its own.
void ShowStartupFailure(const std::string& message);

}  // namespace marupo
