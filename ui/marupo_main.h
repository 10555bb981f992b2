#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "system/ansi_string.h"
#include "widgets/clipboard.h"
#include "system/date_text.h"
#include "widgets/form.h"
#include "stamp/size_presets.h"

namespace marupo {

class TButton;
class TDateTimePicker;
class TEdit;
class TImage;
class TMenuItem;
class TPopupMenu;
class TShape;
class StampFields;

// What the window takes from the system, passed in so that tests can set each one.
struct FormServices {
    std::string settingsPath;
    std::function<TDateTime()> now = Now;
    std::function<std::optional<std::string>()> dateSeparatorSetting = LocaleDateSeparatorSetting;
    TClipboard* clipboard = nullptr;
};

// The main window: a life-size mock-up of the stamp (a circle with the two edit fields and
// the date picker over it), the finished stamp beside it, the one button that makes it, and
// the popup menu of the fields with the three sizes.
class TForm1 : public TForm {
  public:
    // Makes the components and runs FormCreate; a failure in it is reported through
    // Application, and the window is completed all the same.
    explicit TForm1(FormServices services);
    ~TForm1() override;

    TImage* Image1;
    TShape* Shape1;
    TEdit* Edit1;
    TButton* Button1;
    TDateTimePicker* DateTimePicker1;
    TEdit* Edit2;
    TPopupMenu* PopupMenu1;
    TMenuItem* N1;
    TMenuItem* N2;
    TMenuItem* N3;

    // Makes the stamp: draws it, puts a copy on the clipboard, saves the settings; the
    // first step that fails ends it.
    void Button1Click();
    // Sets today's date and loads the settings.
    void FormCreate();
    // The large, normal and small sizes, for both fields.
    void N1Click();
    void N2Click();
    void N3Click();

    // The date separator is read again when the user changes the regional settings.
    void SettingChanged() override;

  private:
    void ApplyPreset(const SizePreset& preset);
    void ReadDateSeparator();

    FormServices m_services;
    std::unique_ptr<StampFields> m_fields;
    AnsiString m_dateSeparator;
};

// The main window, set as soon as it is being made.
extern TForm1* Form1;

// Replaces the clipboard's contents with a copy of the stamp picture.
void CopyStampToClipboard(TClipboard& clipboard, const TBitmap& picture);

}  // namespace marupo
