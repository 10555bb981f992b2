/*
 * Builds the main form with test services and works its Qt widgets as a user would, then checks
 * geometry, texts, the stamp picture and the settings file. MakeForm gives every form the same
 * settings path, a clock fixed at kStart, a separator read from m_separatorSetting and the
 * fixture's FakeClipboard, so a second form reads what the first one wrote. Error boxes land in
 * the shared TestErrorBox list, and Expected draws the reference picture with DrawStamp.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "file_testing.h"
#include "system/cp932.h"
#include "widgets/button.h"
#include "widgets/date_time_picker.h"
#include "widgets/edit.h"
#include "widgets/image.h"
#include "widgets/qt/qt_surface.h"
#include "widgets/qt/qt_widgetset.h"
#include "stamp/draw_stamp.h"
#include "ui/marupo_main.h"
#include "ui_testing.h"

namespace marupo {
namespace {

const TDateTime kStart = EncodeDate(2024, 5, 1) + 9.5 / 24;  // 1 May 2024, 09:30

// The bytes a first run writes: the design's two texts in CP932, font size 10, and CRLF line ends.
// ClosingSavesNothing expects the file to stay exactly like this.
const std::string kFirstRunFile =
    "[Marupo]\r\nGC=\x81\x9B\x81\x9B\x8E\x78\x95\x94\r\nName=\x8C\xA9\x96\x7B\x89\xD4\x8E\x71\r\n"
    "FontSize=10\r\n";

// Turns a field's CP932 text into UTF-8 so it can be compared with the UTF-8 literals in these
// tests.
std::string Utf8(const AnsiString& text) { return FromAnsi(text); }

// Holds one edit's position, size, font size in points and byte limit, so all six are compared in
// a single expectation and printed together on failure.
struct Geometry {
    int left, top, width, height, fontSize, maxLength;
    friend bool operator==(const Geometry&, const Geometry&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Geometry& g) {
        return os << "(" << g.left << "," << g.top << " " << g.width << "x" << g.height << " "
                  << g.fontSize << "pt " << g.maxLength << "B)";
    }
};

Geometry GeometryOf(const TEdit* edit) {
    return {edit->Left(),   edit->Top(),      edit->Width(),
            edit->Height(), edit->FontSize(), edit->MaxLength()};
}

// The Qt widgets behind the window and its controls, worked as a user would.
QWidget* Window(const TForm1& form) { return QtWidgetOf(form); }
QWidget* Widget(const TControl* control) { return QtWidgetOf(*control); }
QPushButton* Button(const TForm1& form) { return qobject_cast<QPushButton*>(Widget(form.Button1)); }
QDateEdit* Picker(const TForm1& form) {
    return qobject_cast<QDateEdit*>(Widget(form.DateTimePicker1));
}
QLineEdit* Field(const TEdit* edit) { return qobject_cast<QLineEdit*>(Widget(edit)); }

// The first-run design: both fields at 10pt with MaxLength 0, the lower field 14 pixels high
// against 16 for the upper one.
const Geometry kDesignEdit1{12, 13, 53, 16, 10, 0};
const Geometry kDesignEdit2{12, 50, 53, 14, 10, 0};

// The picture that the renderer paints for these inputs.
QImage Expected(const char* top, const char* bottom, int fontSize, TDateTime date = kStart,
                const char* separator = "/") {
    // Draws with the same DrawStamp the program uses, then deep-copies the image because the
    // bitmap is freed on return.
    std::unique_ptr<TBitmap> picture;
    DrawStamp(picture, {}, {ToAnsi(top), ToAnsi(bottom), date, fontSize}, AnsiString(separator));
    return ImageOf(*picture).copy();
}

class MainWindow : public testing::Test {
  protected:
    // TestErrorBox outlives each test, so any reports left by an earlier test are dropped here.
    void SetUp() override { TestErrorBox().reports.clear(); }

    std::unique_ptr<TForm1> MakeForm() {
        FormServices services;
        // Every form made in one test shares m_settingsPath, so a later MakeForm reads what an
        // earlier one wrote.
        services.settingsPath = m_settingsPath;
        services.now = [] { return kStart; };
        // The lambda captures this, so a change to m_separatorSetting is seen whenever the form
        // reads the separator again.
        services.dateSeparatorSetting = [this] { return m_separatorSetting; };
        // The form keeps a pointer to the fixture's clipboard, which outlives every form made in a
        // test body.
        services.clipboard = &m_clipboard;
        return std::make_unique<TForm1>(std::move(services));
    }

    // Opens the popup menu of a field with the right mouse button and chooses an item
    // (0 to 2), or closes the menu without a choice (-1).
    static void ChooseFromPopupMenu(TEdit* field, int item) {
        // Queued with zero delay, the lambda runs once the menu opened by the event below is up.
        // The checks that follow ChooseFromPopupMenu rely on the choice having been made by then.
        QTimer::singleShot(0, [item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no popup menu open";
            if (item < 0) return QTest::keyClick(menu, Qt::Key_Escape);
            // The first Down highlights item 0, so item 2 takes three presses.
            for (int i = 0; i <= item; ++i) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 3),
                                Widget(field)->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(Widget(field), &click);
    }

    static QImage Shown(TForm1& form) {
        // std::as_const picks the const Picture(), which returns a raw pointer that is null before
        // any press. Shown then returns a null image.
        const TBitmap* picture = std::as_const(*form.Image1).Picture();
        return picture ? ImageOf(*picture).copy() : QImage();
    }

    std::string Reports() const {
        std::string all;
        for (const auto& r : TestErrorBox().reports) all += r.caption + ": " + r.text + "\n";
        return all;
    }

    ScratchFolder m_folder;
    std::string m_settingsPath = m_folder.Path("marupo.ini");
    std::optional<std::string> m_separatorSetting = "/";
    FakeClipboard m_clipboard;
};

TEST_F(MainWindow, FirstRunShowsTheDesignAndStoresIt) {
    const auto form = MakeForm();
    EXPECT_EQ(Form1, form.get());
    EXPECT_EQ(Window(*form)->windowTitle(), "Marupo");
    EXPECT_EQ(Window(*form)->size(), QSize(180, 103));
    EXPECT_EQ(Utf8(form->Edit1->Text()), "○○支部");
    EXPECT_EQ(Utf8(form->Edit2->Text()), "見本花子");
    EXPECT_EQ(GeometryOf(form->Edit1), kDesignEdit1);
    EXPECT_EQ(GeometryOf(form->Edit2), kDesignEdit2);
    // 10 points round to 13 pixels, as PointsToPixels gives at 96 pixels per inch.
    EXPECT_EQ(Widget(form->Edit1)->font().pixelSize(), 13);
    EXPECT_EQ(Widget(form->Image1)->geometry(), QRect(104, 0, 76, 76));
    EXPECT_EQ(Button(*form)->geometry(), QRect(3, 78, 177, 25));
    EXPECT_EQ(Button(*form)->text(), "ﾏﾙﾎﾟ作成");
    EXPECT_EQ(Picker(*form)->geometry(), QRect(1, 27, 96, 21));
    EXPECT_DOUBLE_EQ(form->DateTimePicker1->DateTime(), kStart);
    EXPECT_EQ(Picker(*form)->date(), QDate(2024, 5, 1));
    EXPECT_FALSE(form->Image1->Picture());
    // The constructor itself writes the first-run file, before any press.
    EXPECT_EQ(ReadBytes(m_settingsPath), kFirstRunFile);
    EXPECT_TRUE(TestErrorBox().reports.empty()) << Reports();
}

TEST_F(MainWindow, StoredSettingsComeBackAtTheNextStart) {
    MakeForm();
    const auto second = MakeForm();  // the stored size 10 now applies the normal preset
    // On the second start, the stored size 10 moves both fields up two pixels, makes them 16 high
    // and sets an 8-byte limit.
    EXPECT_EQ(GeometryOf(second->Edit1), (Geometry{12, 11, 53, 16, 10, 8}));
    EXPECT_EQ(GeometryOf(second->Edit2), (Geometry{12, 48, 53, 16, 10, 8}));

    WriteBytes(m_settingsPath, "[Marupo]\r\nGC=\x8E\x78\r\nName=\x89\xD4\r\nFontSize=12\r\n");
    const auto third = MakeForm();  // a size without a preset keeps the design geometry
    EXPECT_EQ(Utf8(third->Edit1->Text()), "支");
    EXPECT_EQ(Utf8(third->Edit2->Text()), "花");
    EXPECT_EQ(GeometryOf(third->Edit1), (Geometry{12, 13, 53, 16, 12, 0}));
    EXPECT_EQ(GeometryOf(third->Edit2), (Geometry{12, 50, 53, 14, 12, 0}));
    // 12 points at 96 pixels per inch come to exactly 16 pixels.
    EXPECT_EQ(Widget(third->Edit1)->font().pixelSize(), 16);
}

TEST_F(MainWindow, BadFontSizeIsReportedBeforeTheWindowShows) {
    WriteBytes(m_settingsPath, "[Marupo]\r\nGC=a\r\nName=b\r\nFontSize=abc\r\n");
    const auto form = MakeForm();
    ASSERT_EQ(TestErrorBox().reports.size(), 1u) << Reports();
    // The conversion's message about the bad value is reported under the application's title,
    // before the window has been shown.
    EXPECT_EQ(TestErrorBox().reports[0].text, "'abc' は整数ではありません.");
    EXPECT_EQ(TestErrorBox().reports[0].caption, "マルポ");
    EXPECT_FALSE(TestErrorBox().reports[0].windowShown);
    // When the size is unreadable, the texts still load and the geometry stays at the design.
    EXPECT_EQ(Utf8(form->Edit1->Text()), "a");
    EXPECT_EQ(Utf8(form->Edit2->Text()), "b");
    EXPECT_EQ(GeometryOf(form->Edit1), kDesignEdit1);
    EXPECT_DOUBLE_EQ(form->DateTimePicker1->DateTime(), kStart);
    form->Show();
    EXPECT_TRUE(form->Visible());
}

TEST_F(MainWindow, ShownCentredOnceWithTheFocusOnTheDatePicker) {
    const auto form = MakeForm();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window(*form)));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred to within 4 pixels of Manhattan distance, which leaves room for rounding.
    EXPECT_LE((Window(*form)->geometry().center() - screen.center()).manhattanLength(), 4);
    EXPECT_EQ(Window(*form)->focusWidget(), Picker(*form));

    Window(*form)->move(10, 10);
    Window(*form)->showMinimized();
    // A second Show restores the window at the place it was moved to, instead of centring it
    // again.
    form->Show();
    EXPECT_EQ(Window(*form)->pos(), QPoint(10, 10));

    Window(*form)->resize(300, 300);  // dragging the border changes nothing
    EXPECT_EQ(Window(*form)->size(), QSize(180, 103));
    EXPECT_FALSE(Window(*form)->windowFlags() & Qt::WindowMaximizeButtonHint);
}

struct PresetChoice {
    const char* name;
    bool fromBottomField;
    int item;
    Geometry edit1;
    Geometry edit2;
};

void PrintTo(const PresetChoice& c, std::ostream* os) { *os << c.name; }

// Adds parameters to the MainWindow fixture, so each choice gets its own form and its own settings
// folder.
class MainWindowPreset : public MainWindow, public testing::WithParamInterface<PresetChoice> {};

TEST_P(MainWindowPreset, MenuOfEitherFieldSetsBothFields) {
    const PresetChoice& c = GetParam();
    const auto form = MakeForm();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window(*form)));
    TEdit* field = c.fromBottomField ? form->Edit2 : form->Edit1;
    ChooseFromPopupMenu(field, c.item);
    // The right click first moves the focus to the field whose menu opens.
    EXPECT_EQ(Window(*form)->focusWidget(), Widget(field)) << "the field takes the focus first";
    EXPECT_EQ(GeometryOf(form->Edit1), c.edit1);
    EXPECT_EQ(GeometryOf(form->Edit2), c.edit2);
    EXPECT_EQ(Utf8(form->Edit1->Text()), "○○支部");  // a longer text stays whole
    EXPECT_EQ(Utf8(form->Edit2->Text()), "見本花子");
    if (c.item >= 0) {
        ChooseFromPopupMenu(field, c.item);  // the same choice again changes nothing
        EXPECT_EQ(GeometryOf(form->Edit1), c.edit1);
    }
    EXPECT_EQ(Window(*form)->size(), QSize(180, 103));
}

// Large gives 16pt fields 24 wide with a 2-byte limit. Normal gives 10pt with 8 bytes. Small gives
// 8pt fields 10 high with 10 bytes. The menu of either field sets both.
INSTANTIATE_TEST_SUITE_P(
    Choices, MainWindowPreset,
    testing::Values(
        PresetChoice{"LargeFromTop", false, 0, {26, 5, 24, 20, 16, 2}, {26, 50, 24, 20, 16, 2}},
        PresetChoice{"LargeFromBottom", true, 0, {26, 5, 24, 20, 16, 2}, {26, 50, 24, 20, 16, 2}},
        PresetChoice{"NormalFromBottom", true, 1, {12, 11, 53, 16, 10, 8}, {12, 48, 53, 16, 10, 8}},
        PresetChoice{"SmallFromTop", false, 2, {12, 13, 53, 10, 8, 10}, {12, 53, 53, 10, 8, 10}},
        PresetChoice{"ClosedWithoutChoice", true, -1, kDesignEdit1, kDesignEdit2}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MainWindow, KeyboardTabOrderAndEnter) {
    const auto form = MakeForm();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window(*form)));
    // Tab order: date picker, button, upper field, lower field.
    ASSERT_EQ(QApplication::focusWidget(), Picker(*form));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Button(*form));
    // Return on the focused button presses it, which puts one picture on the fake clipboard.
    QTest::keyClick(Button(*form), Qt::Key_Return);
    EXPECT_EQ(m_clipboard.pictures.size(), 1u) << "Enter on the button makes the stamp";

    QTest::keyClick(Button(*form), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Widget(form->Edit1));
    EXPECT_EQ(Field(form->Edit1)->selectedText(), "○○支部") << "entered from the keyboard: all selected";
    QTest::keyClick(Widget(form->Edit1), Qt::Key_Return);
    QTest::keyClick(Widget(form->Edit1), Qt::Key_Escape);
    EXPECT_EQ(m_clipboard.pictures.size(), 1u) << "Enter in a field makes no stamp";
    QTest::keyClick(Widget(form->Edit1), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Widget(form->Edit2));
    // Neither Return nor Escape in a field closes the window.
    EXPECT_TRUE(form->Visible());
}

TEST_F(MainWindow, ButtonDrawsCopiesAndSaves) {
    WriteBytes(m_settingsPath, "[Marupo]\r\nGC=\x8E\x78\r\nName=\x89\xD4\r\nFontSize=16\r\n");
    const auto form = MakeForm();
    // One press draws the stamp into Image1 and puts the same picture on the clipboard.
    Button(*form)->click();
    ASSERT_TRUE(TestErrorBox().reports.empty()) << Reports();
    const QImage expected = Expected("支", "花", 16);
    EXPECT_EQ(Shown(*form), expected);
    ASSERT_EQ(m_clipboard.pictures.size(), 1u);
    EXPECT_EQ(m_clipboard.pictures[0], expected);

    // Edits after a press change nothing until the next press.
    const TBitmap* picture = form->Image1->Picture().get();
    // The pointer kept above lets the next press show whether Image1 reuses its bitmap. The field
    // and date changes made here stay out of the picture until that press.
    form->Edit1->SetText(ToAnsi("東"));
    Picker(*form)->setDate(QDate(2025, 1, 2));
    EXPECT_EQ(Shown(*form), expected);
    Button(*form)->click();
    EXPECT_EQ(form->Image1->Picture().get(), picture) << "the same picture is repainted";
    EXPECT_EQ(Shown(*form), Expected("東", "花", 16, EncodeDate(2025, 1, 2)));
    EXPECT_EQ(m_clipboard.pictures.back(), Shown(*form));
    // The press also stores the texts: GC now holds the new upper text, while Name and FontSize
    // are unchanged.
    EXPECT_EQ(ReadBytes(m_settingsPath),
              "[Marupo]\r\nGC=\x93\x8C\r\nName=\x89\xD4\r\nFontSize=16\r\n");

    Button(*form)->click();  // a second press without a change gives the same picture
    EXPECT_EQ(m_clipboard.pictures[2], m_clipboard.pictures[1]);
}

TEST_F(MainWindow, FontSizeWithoutPresetStampsNoTextsAndIsStored) {
    WriteBytes(m_settingsPath, "[Marupo]\r\nGC=a\r\nName=b\r\nFontSize=12\r\n");
    const auto form = MakeForm();
    Button(*form)->click();
    ASSERT_EQ(m_clipboard.pictures.size(), 1u);
    // Size 12 has no preset, so the stamp comes out with empty texts at size 10, and the stored 12
    // is kept.
    EXPECT_EQ(m_clipboard.pictures[0], Expected("", "", 10));
    EXPECT_EQ(ReadBytes(m_settingsPath), "[Marupo]\r\nGC=a\r\nName=b\r\nFontSize=12\r\n");
}

TEST_F(MainWindow, FailuresStopTheCommandAtTheirStep) {
    struct Case {
        const char* name;
        FakeClipboard::Refusal refusal;
        bool settingsRefused;
        std::string message;
        std::size_t picturesOnClipboard;
    };
    const std::string folderAsSettings = m_folder.Path("taken.ini");
    // A folder at this path cannot be opened as a file, so writing the settings there fails.
    std::filesystem::create_directory(folderAsSettings);
    const Case cases[] = {
        {"clipboard cannot be opened", FakeClipboard::Refusal::CannotOpen, false,
         "クリップボードを開くことができません.", 0},
        {"copy cannot be made", FakeClipboard::Refusal::OutOfResources, false,
         "システム リソースが足りません.", 0},
        {"settings write refused", FakeClipboard::Refusal::None, true,
         folderAsSettings + " に書き込めません.", 1},
    };
    const std::string ini = m_settingsPath;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stored = "[Marupo]\r\nGC=a\r\nName=b\r\nFontSize=8\r\n";
        WriteBytes(ini, stored);
        // The path is switched before MakeForm because the form takes it at construction.
        m_settingsPath = c.settingsRefused ? folderAsSettings : ini;
        const auto form = MakeForm();
        // A fresh fake for each case, set after construction, so only this press's copies are
        // counted.
        m_clipboard = FakeClipboard{};
        m_clipboard.refusal = c.refusal;
        // Drops whatever construction reported, such as a refused first-run write, so only the
        // press's report is counted.
        TestErrorBox().reports.clear();
        form->Edit1->SetText(AnsiString("new"));
        Button(*form)->click();

        ASSERT_EQ(TestErrorBox().reports.size(), 1u) << Reports();
        EXPECT_EQ(TestErrorBox().reports[0].text, c.message);
        // A folder as the settings file reads as none: the window keeps its design.
        EXPECT_EQ(Shown(*form),
                  c.settingsRefused ? Expected("new", "見本花子", 10) : Expected("new", "b", 8))
            << "the new stamp is in the window";
        // The clipboard failures leave the clipboard empty. In the refused-write case the write
        // comes after the copy, so one picture is there.
        EXPECT_EQ(m_clipboard.pictures.size(), c.picturesOnClipboard);
        // In every case the file at ini keeps its bytes: the clipboard failures stop before
        // saving, and the refused case saves to another path.
        EXPECT_EQ(ReadBytes(ini), stored) << "the settings were written";
    }
}

TEST_F(MainWindow, DateSeparatorIsReadAgainOnALocaleChange) {
    const auto form = MakeForm();
    // Changed after construction, so the first press still uses the "/" read at start. Only the
    // LocaleChange event makes the form read the separator again.
    m_separatorSetting = ".";
    Button(*form)->click();
    EXPECT_EQ(Shown(*form), Expected("○○支部", "見本花子", 10)) << "read at start only";
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(Window(*form), &change);
    Button(*form)->click();
    EXPECT_EQ(Shown(*form), Expected("○○支部", "見本花子", 10, kStart, "."));
}

TEST_F(MainWindow, DateChangedWithTheKeyboardReachesTheStampAtOnce) {
    const auto form = MakeForm();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window(*form)));
    Picker(*form)->setSelectedSection(QDateTimeEdit::DaySection);
    // Up on the day section turns 1 May into 2 May.
    QTest::keyClick(Picker(*form), Qt::Key_Up);
    EXPECT_EQ(Picker(*form)->date(), QDate(2024, 5, 2));
    QTest::mouseClick(Button(*form), Qt::LeftButton);  // the focus moves only now
    EXPECT_EQ(Shown(*form), Expected("○○支部", "見本花子", 10, EncodeDate(2024, 5, 2)));
}

TEST_F(MainWindow, ClosingSavesNothing) {
    // The first form writes the first-run file and the second reads it. Neither closing nor
    // destroying the second form writes the file again.
    MakeForm();
    auto form = MakeForm();
    form->Show();
    form->Edit1->SetText(AnsiString("changed"));
    form->Close();
    form.reset();
    EXPECT_EQ(ReadBytes(m_settingsPath), kFirstRunFile);
    EXPECT_EQ(Form1, nullptr);
}

}  // namespace
}  // namespace marupo
