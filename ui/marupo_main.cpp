/*
 * Builds the main window and carries the user's actions to the stamp code. The constructor makes
 * the controls, hooks the button and the three menu items to their handlers, then runs FormCreate
 * to set the date and load the settings. Button1Click draws the stamp from Edit1, Edit2 and the
 * date picker into Image1, copies it to the clipboard and saves the settings. FormFields lets the
 * settings code read and set the two edits, and apply a size preset through the global Form1. The
 * cached date separator is filled at construction and again on each SettingChanged.
 */
#include "ui/marupo_main.h"

#include "widgets/application.h"
#include "widgets/button.h"
#include "system/cp932.h"
#include "widgets/date_time_picker.h"
#include "widgets/edit.h"
#include "graphics/font.h"
#include "widgets/image.h"
#include "widgets/popup_menu.h"
#include "settings/settings_file.h"
#include "stamp/draw_stamp.h"

namespace marupo {

TForm1* Form1 = nullptr;

namespace {

// The window's design density: positions, sizes and font pixel heights are given for it,
// and the backend scales all of them on other screens. The stamp picture is drawn at it as
// well, so it stays the 76 x 76 design at every density.
constexpr int kDesignDensity = 96;

struct Place {
    int left, top, width, height;
};

// The font's height is 13 pixels at the design density, turned into points. The text is converted
// with ToAnsi before it is set.
TEdit* MakeEdit(TForm& form, Place at, const char* text, std::optional<TColor> color) {
    auto* edit = form.Make<TEdit>();
    edit->SetBounds(at.left, at.top, at.width, at.height);
    edit->SetFont(MsMinchoFace(), color);
    edit->SetFontSize(PixelsToPoints(13, kDesignDensity));
    edit->SetText(ToAnsi(text));
    return edit;
}

// The window's two edit fields, for the settings.
class FormFields : public StampFields {
  public:
    explicit FormFields(TForm1& form) : m_form(form) {}
    AnsiString TopText() const override { return m_form.Edit1->Text(); }
    AnsiString BottomText() const override { return m_form.Edit2->Text(); }
    int TopFontSize() const override { return m_form.Edit1->FontSize(); }
    void SetTopText(const AnsiString& text) override { m_form.Edit1->SetText(text); }
    void SetBottomText(const AnsiString& text) override { m_form.Edit2->SetText(text); }
    void SetTopFontSize(int points) override { m_form.Edit1->SetFontSize(points); }
    void SetBottomFontSize(int points) override { m_form.Edit2->SetFontSize(points); }
    // Through the menu's handlers of the main window, as a choice in the menu would.
    void ApplyPreset(const SizePreset& preset) override {
        const auto presets = SizePresets();
        if (&preset == &presets[0]) Form1->N1Click();
        if (&preset == &presets[1]) Form1->N2Click();
        if (&preset == &presets[2]) Form1->N3Click();
    }

  private:
    TForm1& m_form;
};

}  // namespace

TForm1::TForm1(FormServices services) : m_services(std::move(services)) {
    Form1 = this;
    SetCaption(AnsiString("Marupo"));
    SetFont({MsPGothicFace(), 12, std::nullopt});

    // Made in this order, each one above the ones before it.
    Image1 = Make<TImage>();
    Image1->SetBounds(104, 0, 76, 76);
    Shape1 = Make<TShape>();
    Shape1->SetBounds(0, 0, 76, 76);
    // Edit1 gets an explicit black font colour; Edit2 below keeps the default colour (nullopt).
    Edit1 = MakeEdit(*this, {12, 13, 53, 16}, "○○支部", clBlack);
    Button1 = Make<TButton>();
    Button1->SetCaption(ToAnsi("ﾏﾙﾎﾟ作成"));
    Button1->SetBounds(3, 78, 177, 25);
    DateTimePicker1 = Make<TDateTimePicker>();
    DateTimePicker1->SetBounds(1, 27, 96, 21);
    DateTimePicker1->SetFont({MsPGothicFace(), 13, clRed});
    Edit2 = MakeEdit(*this, {12, 50, 53, 14}, "見本花子", std::nullopt);

    PopupMenu1 = Make<TPopupMenu>();
    const auto presets = SizePresets();
    N1 = PopupMenu1->Add(ToAnsi(presets[0].caption));
    N2 = PopupMenu1->Add(ToAnsi(presets[1].caption));
    N3 = PopupMenu1->Add(ToAnsi(presets[2].caption));
    Edit1->PopupMenu = PopupMenu1;
    Edit2->PopupMenu = PopupMenu1;

    // The date picker is first in the tab order and is also the control that starts with the
    // focus.
    SetTabOrder({DateTimePicker1, Button1, Edit1, Edit2});
    ActiveControl = DateTimePicker1;
    Button1->OnClick = [this] { Button1Click(); };
    N1->OnClick = [this] { N1Click(); };
    N2->OnClick = [this] { N2Click(); };
    N3->OnClick = [this] { N3Click(); };

    // Runs after every control has its bounds; the popup menu has no place on screen, so it is not
    // listed.
    FitClientToControls({Image1, Shape1, Edit1, Button1, DateTimePicker1, Edit2});

    // FormCreate loads the settings through m_fields, so m_fields must exist before FormCreate
    // runs.
    m_fields = std::make_unique<FormFields>(*this);
    ReadDateSeparator();
    Application->Guard([this] { FormCreate(); });
}

TForm1::~TForm1() {
    // Form1 is cleared only while it still points at this window, so destroying one window does
    // not clear another window's pointer.
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate() {
    DateTimePicker1->SetDateTime(m_services.now());
    LoadSettings(*m_fields, m_services.settingsPath);
}

void TForm1::Button1Click() {
    // The picture is drawn at Image1's own size at the design density, so with the 76 x 76 bounds
    // set above it comes out 76 x 76.
    DrawStamp(Image1->Picture(), {Image1->Width(), Image1->Height(), kDesignDensity},
              {Edit1->Text(), Edit2->Text(), DateTimePicker1->DateTime(), Edit1->FontSize()},
              m_dateSeparator);
    // The picture was redrawn in place, so Image1 is marked for repainting to show the new stamp.
    Image1->Invalidate();
    CopyStampToClipboard(*m_services.clipboard, *Image1->Picture());
    SaveSettings(*m_fields, m_services.settingsPath);
}

void TForm1::N1Click() { ApplyPreset(SizePresets()[0]); }
void TForm1::N2Click() { ApplyPreset(SizePresets()[1]); }
void TForm1::N3Click() { ApplyPreset(SizePresets()[2]); }

void TForm1::ApplyPreset(const SizePreset& preset) {
    // Both edits get the same size, font size, left edge and maximum length; only their tops
    // differ, Edit1 taking topOfEdit1 and Edit2 topOfEdit2.
    for (auto [edit, top] : {std::pair{Edit1, preset.topOfEdit1}, {Edit2, preset.topOfEdit2}}) {
        edit->SetSize(preset.width, preset.height);
        edit->SetFontSize(preset.fontSize);
        edit->SetPosition(preset.left, top);
        edit->SetMaxLength(preset.maxLength);
    }
}

void TForm1::SettingChanged() { ReadDateSeparator(); }

void TForm1::ReadDateSeparator() {
    // The setting comes from the services, so a test can replace it. The result is kept for
    // Button1Click to use when it draws the date.
    m_dateSeparator = DateSeparatorFrom(m_services.dateSeparatorSetting());
}

void CopyStampToClipboard(TClipboard& clipboard, const TBitmap& picture) {
    clipboard.Assign(picture);
}

}  // namespace marupo
