#include "ui/marupo_main.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include "platform/application.h"
#include "platform/cp932.h"
#include "platform/font.h"
#include "platform/qt/qt_date_time_picker.h"
#include "platform/qt/qt_edit.h"
#include "platform/qt/qt_image.h"
#include "settings/settings_file.h"
#include "stamp/draw_stamp.h"

namespace marupo {

TForm1* Form1 = nullptr;

namespace {

// The window's design density: positions, sizes and font pixel heights are given for it,
// and Qt scales all of them on other screens. The stamp picture is drawn at it as well, so
// it stays the 76 x 76 design at every density.
constexpr int kDesignDensity = 96;

QFont FaceFont(const AnsiString& face, int pixelHeight) {
    QFont font(QString::fromStdString(FamilyForFace(face)));
    font.setPixelSize(pixelHeight);
    return font;
}

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::Base, Qt::white);
    widget->setPalette(palette);
}

TEdit* MakeEdit(QWidget* parent, const QRect& geometry, const char* text, const QColor& color) {
    auto* edit = new TEdit(parent);
    edit->setGeometry(geometry);
    edit->setFrame(false);
    edit->setFont(FaceFont(MsMinchoFace(), 13));
    edit->SetFontSize(PixelsToPoints(13, kDesignDensity));
    SetTextColor(edit, color);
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

TForm1::TForm1(FormServices services)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_services(std::move(services)) {
    Form1 = this;
    setWindowTitle("Marupo");
    setFont(FaceFont(MsPGothicFace(), 12));

    // Made in this order, each one above the ones before it.
    Image1 = new TImage(this);
    Image1->setGeometry(104, 0, 76, 76);
    Shape1 = new TShape(this);
    Shape1->setGeometry(0, 0, 76, 76);
    Edit1 = MakeEdit(this, {12, 13, 53, 16}, "○○支部", Qt::black);
    Button1 = new QPushButton(QString::fromUtf8("ﾏﾙﾎﾟ作成"), this);
    Button1->setGeometry(3, 78, 177, 25);
    Button1->setAutoDefault(true);  // Enter presses it while it has the focus, and only then
    DateTimePicker1 = new TDateTimePicker(this);
    DateTimePicker1->setGeometry(1, 27, 96, 21);
    DateTimePicker1->setFont(FaceFont(MsPGothicFace(), 13));
    SetTextColor(DateTimePicker1, Qt::red);
    DateTimePicker1->setCursor(Qt::PointingHandCursor);
    Edit2 = MakeEdit(this, {12, 50, 53, 14}, "見本花子", palette().color(QPalette::WindowText));

    PopupMenu1 = new QMenu(this);
    const auto presets = SizePresets();
    N1 = PopupMenu1->addAction(QString::fromUtf8(presets[0].caption));
    N2 = PopupMenu1->addAction(QString::fromUtf8(presets[1].caption));
    N3 = PopupMenu1->addAction(QString::fromUtf8(presets[2].caption));
    Edit1->SetPopupMenu(PopupMenu1);
    Edit2->SetPopupMenu(PopupMenu1);

    Image1->setFocusPolicy(Qt::NoFocus);
    Shape1->setFocusPolicy(Qt::NoFocus);
    setTabOrder(DateTimePicker1, Button1);
    setTabOrder(Button1, Edit1);
    setTabOrder(Edit1, Edit2);

    const auto guarded = [](void (TForm1::*handler)()) {
        return [handler] { Application->Guard([handler] { (Form1->*handler)(); }); };
    };
    connect(Button1, &QPushButton::clicked, this, guarded(&TForm1::Button1Click));
    connect(N1, &QAction::triggered, this, guarded(&TForm1::N1Click));
    connect(N2, &QAction::triggered, this, guarded(&TForm1::N2Click));
    connect(N3, &QAction::triggered, this, guarded(&TForm1::N3Click));

    // The window is always exactly the box of its controls.
    const QRect controls = childrenRect();
    setFixedSize(controls.right() + 1, controls.bottom() + 1);

    m_fields = std::make_unique<FormFields>(*this);
    ReadDateSeparator();
    Application->Guard([this] { FormCreate(); });
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate() {
    DateTimePicker1->SetDateTime(m_services.now());
    LoadSettings(*m_fields, m_services.settingsPath);
}

void TForm1::Button1Click() {
    DrawStamp(Image1->Picture(), {Image1->width(), Image1->height(), kDesignDensity},
              {Edit1->Text(), Edit2->Text(), DateTimePicker1->DateTime(), Edit1->FontSize()},
              m_dateSeparator);
    Image1->update();
    CopyStampToClipboard(*m_services.clipboard, *Image1->Picture());
    SaveSettings(*m_fields, m_services.settingsPath);
}

void TForm1::N1Click() { ApplyPreset(SizePresets()[0]); }
void TForm1::N2Click() { ApplyPreset(SizePresets()[1]); }
void TForm1::N3Click() { ApplyPreset(SizePresets()[2]); }

void TForm1::ApplyPreset(const SizePreset& preset) {
    for (auto [edit, top] : {std::pair{Edit1, preset.topOfEdit1}, {Edit2, preset.topOfEdit2}}) {
        edit->resize(preset.width, preset.height);
        edit->SetFontSize(preset.fontSize);
        edit->move(preset.left, top);
        edit->SetMaxLength(preset.maxLength);
    }
}

void TForm1::Show() {
    if (!m_centred) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move(screen.center() - QPoint(width() / 2, height() / 2));
        m_centred = true;
    }
    DateTimePicker1->setFocus(Qt::OtherFocusReason);
    show();
    activateWindow();
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) ReadDateSeparator();
    QWidget::changeEvent(event);
}

void TForm1::ReadDateSeparator() {
    m_dateSeparator = DateSeparatorFrom(m_services.dateSeparatorSetting());
}

void CopyStampToClipboard(TClipboard& clipboard, const TBitmap& picture) {
    clipboard.Assign(picture);
}

}  // namespace marupo
