// The real Windows program under Wine, on an X server of the test's own: worked with the
// mouse and the keyboard through xdotool, read from outside by a helper under the same Wine
// server (window texts and places, the error box, the clipboard's formats), and the
// clipboard read back through xclip as a Linux program would. Runs where the Windows build
// is given (MARUPO_WIN32_BUILD, as scripts/test does); skips with the reason elsewhere.
#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <filesystem>
#include <map>

#include "file_testing.h"
#include "process_testing.h"
#include "system/cp932.h"
#include "widgets/qt/qt_surface.h"
#include "stamp/draw_stamp.h"
#include "x_testing.h"

namespace marupo {
namespace {

const std::string kFirstRunFile =
    "[Marupo]\r\nGC=\x81\x9B\x81\x9B\x8E\x78\x95\x94\r\nName=\x8C\xA9\x96\x7B\x89\xD4\x8E\x71\r\n"
    "FontSize=10\r\n";

QString Win32Build() { return QString::fromLocal8Bit(std::getenv("MARUPO_WIN32_BUILD")); }

// Wine shows the Linux file system as drive Z:.
std::string OnDriveZ(const std::string& path) {
    std::string windows = "Z:" + path;
    for (char& c : windows) c = c == '/' ? '\\' : c;
    return windows;
}

// One X server, one Wine server on it and one idle Wine program for the whole suite: the X
// clipboard of Windows programs is served by Wine's desktop process, which would otherwise
// end, and take the picture with it, when the program ends.
class WineSession {
  public:
    static WineSession& Get() {
        static WineSession session;
        return session;
    }
    bool Ready() const { return !m_server.Display().isEmpty() && m_idle.state() == QProcess::Running; }
    const QString& Display() const { return m_server.Display(); }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_server.Display());
        return environment;
    }
    // Runs a Windows program to its end; its exit status and what it printed.
    Output Run(const QString& exe, const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start("sh", QStringList{QStringLiteral(MARUPO_WINE_RUN), exe} + arguments);
        process.waitForFinished(30000);
        // A console program of Windows ends its lines in CR LF.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().replace("\r\n", "\n")};
    }
    // The screen density of Wine's programs, a setting of the prefix.
    static QStringList DensityKey() {
        return {"HKCU\\Control Panel\\Desktop", "/v", "LogPixels"};
    }
    void ResetDensity() const { Run("reg", QStringList{"delete"} + DensityKey() + QStringList{"/f"}); }

    Output Probe(const QStringList& arguments) const {
        return Run(QDir(Win32Build()).filePath("tests/wine_probe.exe"), arguments);
    }

    ~WineSession() {
        m_idle.kill();
        m_idle.waitForFinished(5000);
        StopWineServer();
    }

  private:
    WineSession() {
        // A server already running belongs to another display: start one for this one.
        StopWineServer();
        if (m_server.Display().isEmpty()) return;
        m_idle.setProcessEnvironment(Environment());
        m_idle.start("sh", {QStringLiteral(MARUPO_WINE_RUN),
                            QDir(Win32Build()).filePath("tests/wine_probe.exe"), "idle"});
        m_idle.waitForStarted(5000);
        ResetDensity();  // whatever a run that was cut short left set
    }
    static void StopWineServer() {
        QProcess::execute("sh", {QStringLiteral(MARUPO_WINE_STOP)});
    }

    XServer m_server;
    QProcess m_idle;
};

struct Control {
    std::string windowClass;
    int left, top, width, height;
    std::string text;
};

class WineEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        if (Win32Build().isEmpty())
            GTEST_SKIP() << "MARUPO_WIN32_BUILD names no Windows build; scripts/test sets it";
        for (const char* tool : {"Xvfb", "xdotool", "xclip", "xmodmap", "wine"}) {
            if (!Installed(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        }
        if (!Wine().Ready()) GTEST_SKIP() << "no X display or Wine session could be started";
        // The program's texts are code page 932 bytes, as on our users' systems.
        const QByteArray codePage = Wine().Probe({"acp"}).out.trimmed();
        ASSERT_EQ(codePage, "932") << "Wine's ANSI code page is " << codePage.toStdString()
                                   << ", not 932: run under LC_ALL=ja_JP.UTF-8 with that "
                                      "locale generated (scripts/wine/run and scripts/setup)";
        std::filesystem::copy_file(QDir(Win32Build()).filePath("ui/marupo.exe").toStdString(),
                                   m_folder.Path("marupo.exe"));
    }
    void TearDown() override {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }

    static WineSession& Wine() { return WineSession::Get(); }
    std::string Ini() const { return m_folder.Path("marupo.ini"); }

    // Starts the copy of the program in the scratch folder, or the one named, and waits for
    // a window with this title.
    bool StartProgram(const QString& title = "Marupo", std::string exe = {}) {
        if (exe.empty()) exe = m_folder.Path("marupo.exe");
        m_program.setProcessEnvironment(Wine().Environment());
        m_program.setWorkingDirectory(QString::fromStdString(m_folder.Path()));
        m_program.start("sh", {QStringLiteral(MARUPO_WINE_RUN), QString::fromStdString(exe)});
        return m_program.waitForStarted(5000) && !FindWindow(title).isEmpty();
    }

    QByteArray FindWindow(const QString& title, int milliseconds = 30000) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const QByteArray window =
                RunTool("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"},
                        Wine().Display())
                    .out.split('\n')
                    .value(0)
                    .trimmed();
            if (!window.isEmpty() || clock.elapsed() > milliseconds) return window;
            if (m_program.state() == QProcess::NotRunning) return {};
            QThread::msleep(20);
        }
    }

    std::vector<Control> Controls() {
        std::vector<Control> controls;
        for (const QByteArray& line : Wine().Probe({"controls"}).out.split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() < 5 || parts[0] == "client") continue;
            controls.push_back({parts[0].toStdString(), parts[1].toInt(), parts[2].toInt(),
                                parts[3].toInt(), parts[4].toInt(),
                                parts.mid(5).join(' ').toStdString()});
        }
        return controls;
    }
    const Control* ControlOfClass(const std::vector<Control>& controls, const char* windowClass,
                                  int index = 0) {
        for (const Control& c : controls) {
            if (c.windowClass == windowClass && index-- == 0) return &c;
        }
        return nullptr;
    }

    // A click at a point of the window's client area, with the pointer moved there first.
    void Click(int x, int y, int button = 1) {
        const QList<QByteArray> origin = Wine().Probe({"origin"}).out.trimmed().split(' ');
        ASSERT_EQ(origin.size(), 2);
        RunTool("xdotool",
                {"mousemove", QString::number(origin[0].toInt() + x),
                 QString::number(origin[1].toInt() + y), "click", QString::number(button)},
                Wine().Display());
    }
    void Keys(const QStringList& keys) {
        RunTool("xdotool", QStringList{"key", "--delay", "60"} + keys, Wine().Display());
    }
    // Types characters that the keyboard map lacks: each gets a spare key code first.
    void TypeJapanese(const QString& text) {
        static const int kSpareKeycodes[] = {93, 97, 103, 120, 132, 149, 154};
        std::map<char32_t, int> keycodes;
        for (const char32_t c : text.toUcs4()) {
            if (keycodes.count(c)) continue;
            const int keycode = kSpareKeycodes[keycodes.size()];
            keycodes[c] = keycode;
            RunTool("xmodmap",
                    {"-e", QString("keycode %1 = U%2").arg(keycode).arg(c, 4, 16, QChar('0'))},
                    Wine().Display());
        }
        QThread::msleep(300);
        QStringList keys;
        for (const char32_t c : text.toUcs4()) keys << QString::number(keycodes[c]);
        for (const QString& key : keys) {
            RunTool("xdotool", {"key", key}, Wine().Display());
            QThread::msleep(60);
        }
    }

    // Closes the window through its system menu and expects the program to end with 0.
    void CloseAndExpectExitZero() {
        Wine().Probe({"close"});
        ASSERT_TRUE(m_program.waitForFinished(15000)) << "closing did not end the program";
        EXPECT_EQ(m_program.exitCode(), 0);
    }

    // The picture on the X clipboard, as the image/bmp that Wine offers for CF_BITMAP.
    QImage ClipboardPicture() {
        for (int i = 0; i < 100; ++i) {
            if (Clipboard(Wine().Display(), "TARGETS").contains("image/bmp")) {
                const QImage image =
                    QImage::fromData(Clipboard(Wine().Display(), "image/bmp"), "BMP");
                if (!image.isNull()) return image.convertToFormat(QImage::Format_RGB32);
            }
            QThread::msleep(50);
        }
        return {};
    }

    static QImage Expected(const char* top, const char* bottom, int fontSize,
                           TDateTime date = Now()) {
        std::unique_ptr<TBitmap> picture;
        DrawStamp(picture, {}, {ToAnsi(top), ToAnsi(bottom), date, fontSize}, AnsiString("/"));
        return ImageOf(*picture).copy();
    }

    ScratchFolder m_folder;
    QProcess m_program;
};

TEST_F(WineEndToEnd, FirstRunShowsTheDesignAtItsPixelsAndStoresIt) {
    ASSERT_TRUE(StartProgram()) << "the window did not appear";
    EXPECT_EQ(ReadBytes(Ini()), kFirstRunFile);
    const Output controls = Wine().Probe({"controls"});
    EXPECT_TRUE(controls.out.startsWith("client 180 103\n")) << controls.out.toStdString();
    const std::vector<Control> all = Controls();
    const Control* edit1 = ControlOfClass(all, "Edit", 0);
    const Control* edit2 = ControlOfClass(all, "Edit", 1);
    const Control* picker = ControlOfClass(all, "SysDateTimePick32");
    const Control* button = ControlOfClass(all, "Button");
    ASSERT_TRUE(edit1 && edit2 && picker && button) << controls.out.toStdString();
    EXPECT_EQ(std::tie(edit1->left, edit1->top, edit1->width, edit1->height, edit1->text),
              std::make_tuple(12, 13, 53, 16, std::string("○○支部")));
    EXPECT_EQ(std::tie(edit2->left, edit2->top, edit2->width, edit2->height, edit2->text),
              std::make_tuple(12, 50, 53, 14, std::string("見本花子")));
    EXPECT_EQ(std::tie(picker->left, picker->top, picker->width, picker->height),
              std::make_tuple(1, 27, 96, 21));
    EXPECT_EQ(std::tie(button->left, button->top, button->width, button->height, button->text),
              std::make_tuple(3, 78, 177, 25, std::string("ﾏﾙﾎﾟ作成")));
    CloseAndExpectExitZero();
    EXPECT_EQ(ReadBytes(Ini()), kFirstRunFile) << "closing saves nothing";
}

// The borderless fields start their text at their edge after every font change, and a
// field that had to scroll shows its text from the start again once a preset makes it fit.
TEST_F(WineEndToEnd, EditFieldsShowTheirWholeTextFromTheirEdge) {
    ASSERT_TRUE(StartProgram()) << "the window did not appear";
    const auto edits = [&] {
        return QString::fromUtf8(Wine().Probe({"edits"}).out).split('\n', Qt::SkipEmptyParts);
    };
    EXPECT_EQ(edits(), (QStringList{"edit 0 0 0 ○○支部", "edit 0 0 0 見本花子"}));
    // The top field's first glyph on the screen where the Linux field has it: column 13, one
    // pixel into the field at 12, the ring's bearing. (The picker has the focus: no caret.)
    const QByteArray seen = Wine().Probe({"pixels", "12", "14", "20", "14"}).out;
    EXPECT_TRUE(seen.contains("first dark column 13\n")) << seen.toStdString();

    // Four characters fill the normal field, whose caret at the end scrolls it by one.
    Click(30, 56);
    Keys({"End", "shift+Home", "BackSpace"});
    TypeJapanese("一二三四");
    QThread::msleep(300);
    const QStringList typed = edits();
    ASSERT_EQ(typed.size(), 2);
    EXPECT_TRUE(typed[1].startsWith("edit 0 0 ") && typed[1].endsWith(" 一二三四"))
        << typed[1].toStdString();
    std::cout << "  typed: " << typed[1].toStdString() << "\n";

    Click(30, 56, 3);  // the small size, wide enough for five
    QThread::msleep(300);
    Keys({"Down", "Down", "Down", "Return"});
    QThread::msleep(300);
    EXPECT_EQ(edits(), (QStringList{"edit 0 0 0 ○○支部", "edit 0 0 0 一二三四"}));
    CloseAndExpectExitZero();
}

TEST_F(WineEndToEnd, ButtonReplacesTheClipboardWithTheStampAndSaves) {
    WriteBytes(Ini(), "[Marupo]\r\nGC=\x8E\x78\r\nName=\x89\xD4\r\nFontSize=+16\r\n");
    RunTool("xclip", {"-selection", "clipboard"}, Wine().Display(), "text from another program");
    ASSERT_TRUE(StartProgram()) << "the window did not appear";
    Click(90, 90);
    const QImage pasted = ClipboardPicture();
    ASSERT_EQ(pasted.size(), QSize(76, 76)) << "no picture on the clipboard";
    EXPECT_EQ(pasted, Expected("支", "花", 16)) << "the clipboard's picture is not the stamp";
    const QList<QByteArray> targets = Clipboard(Wine().Display(), "TARGETS").split('\n');
    for (const char* text : {"UTF8_STRING", "STRING", "TEXT", "text/plain"})
        EXPECT_FALSE(targets.contains(text)) << "the clipboard still offers " << text;
    // CF_BITMAP, and the device-independent forms that the system makes of it.
    for (const QByteArray& format : Wine().Probe({"formats"}).out.trimmed().split('\n')) {
        EXPECT_TRUE(format == "2" || format == "8" || format == "17") << format.toStdString();
    }
    EXPECT_EQ(ReadBytes(Ini()), "[Marupo]\r\nGC=\x8E\x78\r\nName=\x89\xD4\r\nFontSize=16\r\n");
    CloseAndExpectExitZero();
}

TEST_F(WineEndToEnd, PresetsFromThePopupMenuAndTypedJapaneseWithinTheLimit) {
    ASSERT_TRUE(StartProgram()) << "the window did not appear";
    Click(30, 56, 3);  // the bottom field's menu
    QThread::msleep(300);
    Keys({"Down", "Return"});  // the first item: the large size
    QThread::msleep(300);
    std::vector<Control> all = Controls();
    const Control* edit1 = ControlOfClass(all, "Edit", 0);
    const Control* edit2 = ControlOfClass(all, "Edit", 1);
    ASSERT_TRUE(edit1 && edit2);
    EXPECT_EQ(std::tie(edit1->left, edit1->top, edit1->width, edit1->height),
              std::make_tuple(26, 5, 24, 20));
    EXPECT_EQ(std::tie(edit2->left, edit2->top, edit2->width, edit2->height),
              std::make_tuple(26, 50, 24, 20));
    EXPECT_EQ(edit1->text, "○○支部") << "a longer text stays whole";

    // The large size takes two bytes: one full-width character.
    Click(30, 60);
    Keys({"End", "shift+Home", "BackSpace"});
    TypeJapanese("山田");
    QThread::msleep(300);
    all = Controls();
    EXPECT_EQ(ControlOfClass(all, "Edit", 1)->text, "山");
    Click(90, 90);
    EXPECT_EQ(ClipboardPicture(), Expected("○○支部", "山", 16));
    EXPECT_EQ(ReadBytes(Ini()),
              "[Marupo]\r\nGC=\x81\x9B\x81\x9B\x8E\x78\x95\x94\r\nName=\x8E\x52\r\nFontSize=16\r\n");
    CloseAndExpectExitZero();
}

// The focused control stays focused when the window is minimised and restored, and when
// the user goes to another program and comes back, as in any Windows program.
TEST_F(WineEndToEnd, FocusComesBackAfterMinimisingAndAnotherProgram) {
    ASSERT_TRUE(StartProgram()) << "the window did not appear";
    const auto focus = [&] { return Wine().Probe({"focus"}).out.trimmed().toStdString(); };
    EXPECT_EQ(focus(), "SysDateTimePick32 1 27") << "the picker has the focus at the start";

    Click(30, 20);
    QThread::msleep(200);
    ASSERT_EQ(focus(), "Edit 12 13");
    Wine().Probe({"minimise"});
    QThread::msleep(500);
    Wine().Probe({"restore"});
    QThread::msleep(500);
    EXPECT_EQ(focus(), "Edit 12 13") << "after minimising and restoring";

    Click(30, 56);
    QThread::msleep(200);
    ASSERT_EQ(focus(), "Edit 12 50");
    const Output elsewhere = Wine().Probe({"elsewhere", "600"});
    EXPECT_TRUE(elsewhere.out.contains("active here")) << elsewhere.out.toStdString();
    QThread::msleep(300);
    EXPECT_EQ(focus(), "Edit 12 50") << "after another program";
    Keys({"End", "shift+Home", "BackSpace", "x"});  // typing reaches the field
    QThread::msleep(300);
    EXPECT_EQ(ControlOfClass(Controls(), "Edit", 1)->text, "x");

    // A day picked in the drop-down calendar: the picker has the focus again.
    Click(88, 37);  // the drop-down button
    QList<QByteArray> calendar;
    for (int i = 0; i < 50 && calendar.size() != 4; ++i) {
        QThread::msleep(100);
        calendar = Wine().Probe({"calendar"}).out.trimmed().split(' ');
    }
    ASSERT_EQ(calendar.size(), 4) << "the calendar did not open";
    Click(calendar[0].toInt() + 80, calendar[1].toInt() + 110);  // a day in the month's grid
    for (int i = 0; i < 50 && Wine().Probe({"calendar"}).status == 0; ++i) QThread::msleep(100);
    QThread::msleep(300);
    EXPECT_EQ(focus(), "SysDateTimePick32 1 27") << "after a day was picked in the calendar";
    CloseAndExpectExitZero();
}

// Every control has an ID of its own and no button is the default: Enter presses the button
// only while it has the focus, and Enter in a field or the picker, or Escape, does nothing.
TEST_F(WineEndToEnd, EnterPressesTheButtonOnlyWhileItHasTheFocus) {
    ASSERT_TRUE(StartProgram()) << "the window did not appear";
    const QList<QByteArray> ids = Wine().Probe({"ids"}).out.trimmed().split('\n');
    ASSERT_EQ(ids.size(), 5) << ids.join('\n').toStdString();
    std::set<int> distinct;
    for (int i = 0; i < 4; ++i) {
        const int id = ids[i].split(' ').value(1).toInt();
        EXPECT_GT(id, 11) << ids[i].toStdString() << ": an ID that the dialog manager gives a meaning (IDOK to IDCONTINUE)";
        distinct.insert(id);
    }
    EXPECT_EQ(distinct.size(), 4u);
    EXPECT_EQ(ids[4], "defid 0");

    const auto focus = [&] { return Wine().Probe({"focus"}).out.trimmed().toStdString(); };
    const std::string stored = ReadBytes(Ini());
    Click(30, 56);
    Keys({"End", "shift+Home", "BackSpace", "x", "Return", "Escape"});
    QThread::msleep(300);
    ASSERT_EQ(ControlOfClass(Controls(), "Edit", 1)->text, "x");
    EXPECT_EQ(ReadBytes(Ini()), stored) << "Enter in a field pressed the button";
    Keys({"Tab"});  // to the picker
    QThread::msleep(200);
    ASSERT_EQ(focus(), "SysDateTimePick32 1 27");
    Keys({"Return", "Escape"});
    QThread::msleep(300);
    EXPECT_EQ(ReadBytes(Ini()), stored) << "Enter in the picker pressed the button";
    Keys({"Tab"});  // to the button
    QThread::msleep(200);
    ASSERT_EQ(focus(), "Button 3 78");
    Keys({"Return"});
    EXPECT_EQ(ClipboardPicture(), Expected("○○支部", "x", 10));
    EXPECT_EQ(ReadBytes(Ini()), "[Marupo]\r\nGC=\x81\x9B\x81\x9B\x8E\x78\x95\x94\r\nName=x\r\nFontSize=10\r\n");
    CloseAndExpectExitZero();
}

// The picker's date is in the design's red, as the field's font asks, read from the screen:
// red pixels in the field and no black ones, focused (its first part highlighted) or not.
TEST_F(WineEndToEnd, PickerShowsItsDateInRed) {
    ASSERT_TRUE(StartProgram()) << "the window did not appear";
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        if (!focused) {
            Click(30, 56);  // the bottom field takes the focus
            QThread::msleep(300);
        }
        const QList<QByteArray> counts = Wine().Probe({"pixels", "3", "29", "70", "17"}).out.split('\n').value(0).split(' ');
        ASSERT_EQ(counts.size(), 8) << counts.join(' ').toStdString();
        EXPECT_GT(counts[1].toInt(), 40) << counts.join(' ').toStdString();
        EXPECT_EQ(counts[3].toInt(), 0) << counts.join(' ').toStdString();
    }
    CloseAndExpectExitZero();
}

// The program's taskbar entry is a window of its own, titled マルポ, that owns the main
// window "Marupo": minimising goes to the entry and hides the window, restoring from the
// entry shows it again as it was, and the entry's close request ends the program with 0
// and nothing saved.
TEST_F(WineEndToEnd, TaskbarEntryIsTitledMarupoAndOwnsTheWindow) {
    ASSERT_TRUE(StartProgram()) << "the window did not appear";
    const auto entry = [&] { return QString::fromUtf8(Wine().Probe({"entry"}).out); };
    EXPECT_EQ(entry(), "owner TApplication マルポ\nowner shown entry\nmain visible Marupo\n");
    const std::string stored = ReadBytes(Ini());

    Wine().Probe({"minimise"});
    QThread::msleep(500);
    EXPECT_EQ(entry(), "owner TApplication マルポ\nowner minimised entry\nmain hidden Marupo\n");
    Wine().Probe({"restore"});
    QThread::msleep(500);
    EXPECT_EQ(entry(), "owner TApplication マルポ\nowner shown entry\nmain visible Marupo\n");
    const std::vector<Control> all = Controls();
    ASSERT_NE(ControlOfClass(all, "Edit", 0), nullptr);
    EXPECT_EQ(ControlOfClass(all, "Edit", 0)->text, "○○支部") << "restored as it was";

    Wine().Probe({"close-entry"});
    ASSERT_TRUE(m_program.waitForFinished(15000)) << "the entry's close request did not end the program";
    EXPECT_EQ(m_program.exitCode(), 0);
    EXPECT_EQ(ReadBytes(Ini()), stored) << "closing saves nothing";
}

// A change made with the keyboard in the date picker reaches the stamp with no other step:
// a click on the day selects it, the arrow key changes it, the button is pressed at once.
TEST_F(WineEndToEnd, DateChangedInThePickerReachesTheStamp) {
    ASSERT_TRUE(StartProgram()) << "the window did not appear";
    Click(60, 37);
    Keys({"Up"});
    QThread::msleep(300);
    const std::vector<Control> all = Controls();
    const Control* picker = ControlOfClass(all, "SysDateTimePick32");
    ASSERT_NE(picker, nullptr);
    int y = 0, m = 0, d = 0;
    ASSERT_EQ(std::sscanf(picker->text.c_str(), "%d/%d/%d", &y, &m, &d), 3) << picker->text;
    const TDateTime chosen = EncodeDate(y, m, d);
    EXPECT_NE(FormatStampDate(chosen, AnsiString("/")), FormatStampDate(Now(), AnsiString("/")));
    Click(90, 90);
    EXPECT_EQ(ClipboardPicture(), Expected("○○支部", "見本花子", 10, chosen));
    CloseAndExpectExitZero();
}

// Wine's screen density set to 120 pixels per inch: the window is scaled once, when it is
// made, and the stamp is still the 76 x 76 design.
TEST_F(WineEndToEnd, At120DpiTheWindowIsScaledAndTheStampStaysTheDesign) {
    ASSERT_EQ(Wine().Run("reg", QStringList{"add"} + WineSession::DensityKey() +
                                    QStringList{"/t", "REG_DWORD", "/d", "120", "/f"})
                  .status,
              0);
    struct Restore {
        ~Restore() { Wine().ResetDensity(); }
    } restore;
    ASSERT_TRUE(StartProgram()) << "the window did not appear";
    const Output controls = Wine().Probe({"controls"});
    EXPECT_TRUE(controls.out.startsWith("client 225 129\n")) << controls.out.toStdString();
    EXPECT_EQ(Wine().Probe({"edits"}).out, "edit 0 0 0 ○○支部\nedit 0 0 0 見本花子\n")
        << "the fields' text starts at their edge at this density too";
    const std::vector<Control> all = Controls();
    const Control* edit1 = ControlOfClass(all, "Edit", 0);
    ASSERT_NE(edit1, nullptr);
    EXPECT_EQ(std::tie(edit1->left, edit1->top, edit1->width, edit1->height),
              std::make_tuple(15, 16, 66, 20));
    Click(112, 112);
    EXPECT_EQ(ClipboardPicture(), Expected("○○支部", "見本花子", 10));
    CloseAndExpectExitZero();
}

// Another program holds the clipboard open: the message, with its ".", in a box owned by
// the window; the clipboard and the settings file stay as they were.
TEST_F(WineEndToEnd, ClipboardHeldByAnotherProgramIsReportedAndNothingSaved) {
    const std::string stored = "[Marupo]\r\nGC=a\r\nName=b\r\nFontSize=+10\r\n";
    WriteBytes(Ini(), stored);
    ASSERT_TRUE(StartProgram()) << "the window did not appear";
    QProcess holder;
    holder.setProcessEnvironment(Wine().Environment());
    holder.start("sh", {QStringLiteral(MARUPO_WINE_RUN),
                        QDir(Win32Build()).filePath("tests/wine_probe.exe"), "hold-clipboard",
                        "20000"});
    ASSERT_TRUE(holder.waitForReadyRead(20000) && holder.readAll().startsWith("held"));
    Click(90, 90);
    ASSERT_FALSE(FindWindow("マルポ", 10000).isEmpty()) << "no error box";
    const QString box = QString::fromUtf8(Wine().Probe({"box"}).out);
    EXPECT_TRUE(box.contains("caption マルポ\n")) << box.toStdString();
    EXPECT_TRUE(box.contains("text クリップボードを開くことができません.\n")) << box.toStdString();
    EXPECT_TRUE(box.contains("owner main")) << box.toStdString();
    EXPECT_EQ(ReadBytes(Ini()), stored);
    Wine().Probe({"ok"});
    holder.kill();
    holder.waitForFinished(5000);
    QThread::msleep(300);
    EXPECT_EQ(Wine().Probe({"focus"}).out.trimmed(), "Button 3 78")
        << "the button that was pressed has the focus again";
    CloseAndExpectExitZero();
}

// A folder where the settings file should be: the write error names the file, before the
// window opens; the window opens once the box is closed.
TEST_F(WineEndToEnd, RefusedSettingsWriteIsReportedBeforeTheWindowOpens) {
    std::filesystem::create_directory(Ini());
    ASSERT_TRUE(StartProgram("マルポ")) << "no error box";
    const QString box = QString::fromUtf8(Wine().Probe({"box"}).out);
    EXPECT_TRUE(box.contains(QString::fromStdString("text " + OnDriveZ(Ini()) +
                                                    " に書き込めません.\n")))
        << box.toStdString();
    EXPECT_TRUE(FindWindow("Marupo", 0).isEmpty()) << "the window opened before the report";
    Wine().Probe({"ok"});
    ASSERT_FALSE(FindWindow("Marupo").isEmpty()) << "the window did not open after the report";
    CloseAndExpectExitZero();
}

// The zip as a user gets it, unpacked into a folder with a Japanese name: the program runs
// from there and keeps its settings beside itself.
TEST_F(WineEndToEnd, ZipUnpackedIntoAJapaneseFolderKeepsTheSettingsBesideTheProgram) {
    const QString zip = QStringLiteral(MARUPO_DEFAULT_DIST "/marupo-" MARUPO_VERSION "-windows-x64.zip");
    if (!QFileInfo::exists(zip)) {
        if (!qEnvironmentVariableIsEmpty("MARUPO_REQUIRE_PACKAGES"))
            FAIL() << zip.toStdString() << " is missing: sh scripts/package makes it";
        GTEST_SKIP() << zip.toStdString() << " is missing: sh scripts/package makes it";
    }
    if (!Installed("unzip")) GTEST_SKIP() << "unzip is not installed (scripts/setup installs it)";
    const std::string folder = m_folder.Path("配布 マルポ");
    ASSERT_EQ(RunToEnd("unzip", {"-q", zip, "-d", QString::fromStdString(folder)}).status, 0);
    const std::string unpacked = folder + "/marupo-" MARUPO_VERSION "-windows-x64/";
    ASSERT_TRUE(StartProgram("Marupo", unpacked + "marupo.exe")) << "the window did not appear";
    EXPECT_EQ(ReadBytes(unpacked + "marupo.ini"), kFirstRunFile);
    Click(90, 90);
    EXPECT_EQ(ClipboardPicture(), Expected("○○支部", "見本花子", 10));
    CloseAndExpectExitZero();
    EXPECT_FALSE(std::filesystem::exists(Ini())) << "a settings file away from the program";
}

// What Windows and Explorer read from the programs: a manifest that runs them as the user
// on every supported system (the window also with Common Controls 6 and aware of the
// system's density), the window's icon in five sizes, and the version in Japanese.
TEST_F(WineEndToEnd, ProgramsCarryTheirManifestIconAndVersion) {
    for (const char* tool : {"wrestool", "icotool"}) {
        if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup installs icoutils)";
    }
    struct Case {
        const char* exe;
        bool window;
        const char* description;
    };
    for (const Case& c : {Case{"ui/marupo.exe", true, "マルポ"},
                          Case{"cli/marupo-render.exe", false, "マルポ (コマンドライン)"}}) {
        SCOPED_TRACE(c.exe);
        const QString exe = QDir(Win32Build()).filePath(c.exe);
        const Finished manifest = RunToEnd("wrestool", {"-x", "--raw", "--type=24", exe});
        ASSERT_EQ(manifest.status, 0) << manifest.errors.toStdString();
        QXmlStreamReader xml(manifest.outBytes.left(manifest.outBytes.lastIndexOf('>') + 1));
        std::map<QString, QString> seen;  // element, and the attribute or text that counts
        int systems = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            const QString name = xml.name().toString();
            if (name == "requestedExecutionLevel") seen[name] = xml.attributes().value("level").toString();
            if (name == "supportedOS") ++systems;
            if (name == "assemblyIdentity" && xml.attributes().value("name") == QLatin1String("Microsoft.Windows.Common-Controls"))
                seen["common controls"] = xml.attributes().value("version").toString();
            if (name == "dpiAware" || name == "activeCodePage") seen[name] = xml.readElementText();
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
        EXPECT_EQ(seen["requestedExecutionLevel"], "asInvoker");
        EXPECT_EQ(systems, 4) << "Windows 7, 8, 8.1 and 10/11";
        EXPECT_EQ(seen.count("activeCodePage"), 0u) << "the programs live in the system's code page";
        EXPECT_EQ(seen["common controls"], c.window ? "6.0.0.0" : "");
        EXPECT_EQ(seen["dpiAware"], c.window ? "true" : "");

        const QString version = QString::fromUtf8(
            Wine().Probe({"version", QString::fromStdString(OnDriveZ(exe.toStdString()))}).out);
        const QString name = QFileInfo(exe).fileName();
        for (const QString& line :
             {QString("FileDescription=") + QString::fromUtf8(c.description), QString("ProductName=マルポ"),
              QString("FileVersion=" MARUPO_VERSION), QString("ProductVersion=" MARUPO_VERSION),
              "OriginalFilename=" + name}) {
            EXPECT_TRUE(version.contains(line + "\n")) << line.toStdString() << " in\n" << version.toStdString();
        }
        EXPECT_TRUE(version.contains("LegalCopyright=Copyright")) << version.toStdString();
    }

    const QString icon = QString::fromStdString(m_folder.Path("marupo.ico"));
    ASSERT_EQ(RunToEnd("wrestool", {"-x", "--type=14", "-o", icon,
                                    QDir(Win32Build()).filePath("ui/marupo.exe")}).status, 0);
    const Finished sizes = RunToEnd("icotool", {"-l", icon});
    for (const char* size : {"16", "24", "32", "48", "256"})
        EXPECT_TRUE(sizes.out.contains(QString("--width=%1 --height=%1 ").arg(size))) << sizes.out.toStdString();
    EXPECT_EQ(sizes.out.count("--icon"), 5) << sizes.out.toStdString();

    // The window's icons as the desktop gets them from Wine: the large and the small one.
    // (Wine answers no other process's questions about a window's icons.)
    ASSERT_TRUE(StartProgram()) << "the window did not appear";
    const Output shown = RunTool("xprop", {"-id", QString::fromUtf8(FindWindow("Marupo")), "_NET_WM_ICON"},
                                 Wine().Display());
    EXPECT_TRUE(shown.out.contains("Icon (32 x 32)")) << shown.out.left(200).toStdString();
    EXPECT_TRUE(shown.out.contains("Icon (16 x 16)")) << shown.out.left(200).toStdString();
    CloseAndExpectExitZero();
}

}  // namespace
}  // namespace marupo
