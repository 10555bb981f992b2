// The real program under a real X server: Xvfb, started by the test, with the clipboard
// read back through xclip as another program would.
#include <gtest/gtest.h>

#include <QImage>
#include <QThread>
#include <filesystem>

#include "file_testing.h"
#include "x_testing.h"
#include "system/cp932.h"
#include "widgets/qt/qt_surface.h"
#include "stamp/draw_stamp.h"

namespace marupo {
namespace {

class EndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xclip"}) {
            if (!Installed(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        }
        m_server = std::make_unique<XServer>();
        if (m_server->Display().isEmpty()) GTEST_SKIP() << "no free X display for Xvfb";
        std::filesystem::copy_file(MARUPO_PROGRAM_PATH, m_folder.Path("marupo"));
    }

    // Starts the copy of the program in the scratch folder on the test's display, in the
    // C locale, and returns its first window with that title once it is on screen.
    QByteArray StartProgram(const QString& firstWindowTitle = "Marupo") {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_server->Display());
        environment.insert("LC_ALL", "C.UTF-8");
        environment.remove("QT_QPA_PLATFORM");
        // Under the sanitizers: leaks in system libraries that Qt loads are not ours.
        environment.insert("LSAN_OPTIONS", "print_suppressions=0:suppressions=" MARUPO_LSAN_SUPPRESSIONS);
        m_program.setProcessEnvironment(environment);
        m_program.setWorkingDirectory(QString::fromStdString(m_folder.Path()));
        m_program.start(QString::fromStdString(m_folder.Path("marupo")), {});
        if (!m_program.waitForStarted(5000)) return {};
        return FindWindow(firstWindowTitle);
    }

    QByteArray FindWindow(const QString& title, bool wait = true) {
        return marupo::FindWindow(m_server->Display(), title, m_program, wait);
    }

    // Closes the window and expects the program to end at once with status 0.
    void CloseAndExpectExitZero(const QByteArray& window) {
        CloseWindow(m_server->Display(), window.toUInt());
        ASSERT_TRUE(m_program.waitForFinished(10000))
            << "closing the window did not end the program";
        EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_program.exitCode(), 0) << m_program.readAllStandardError().toStdString();
    }

    std::unique_ptr<XServer> m_server;
    ScratchFolder m_folder;
    QProcess m_program;
};

TEST_F(EndToEnd, ButtonPutsTheStampOnTheClipboardAndSavesTheSettings) {
    const QString display = m_server->Display();
    WriteBytes(m_folder.Path("marupo.ini"),
               "[Marupo]\r\nGC=\x8E\x78\r\nName=\x89\xD4\r\nFontSize=16\r\n");
    RunTool("xclip", {"-selection", "clipboard"}, display, "text from another program");
    ASSERT_EQ(Clipboard(display, "UTF8_STRING"), "text from another program");

    const QByteArray window = StartProgram();
    ASSERT_FALSE(window.isEmpty()) << "the window did not appear";
    RunTool("xdotool", {"mousemove", "--window", window, "91", "90", "click", "1"}, display);
    const QByteArray png = ClipboardPng(display);
    ASSERT_FALSE(png.isEmpty()) << "no picture on the clipboard";

    std::unique_ptr<TBitmap> expected;
    DrawStamp(expected, {}, {ToAnsi("支"), ToAnsi("花"), Now(), 16}, AnsiString("/"));
    const QImage pasted = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(pasted.size(), QSize(76, 76));
    EXPECT_EQ(pasted, ImageOf(*expected)) << "the clipboard's picture differs from the stamp";

    const QList<QByteArray> targets = Clipboard(display, "TARGETS").split('\n');
    for (const char* text : {"UTF8_STRING", "STRING", "TEXT", "text/plain"}) {
        EXPECT_FALSE(targets.contains(text)) << "the clipboard still offers " << text;
    }
    EXPECT_EQ(ReadBytes(m_folder.Path("marupo.ini")),
              "[Marupo]\r\nGC=\x8E\x78\r\nName=\x89\xD4\r\nFontSize=16\r\n");
    CloseAndExpectExitZero(window);
}

TEST_F(EndToEnd, FirstRunWritesTheSettingsBesideTheProgram) {
    const QByteArray window = StartProgram();
    ASSERT_FALSE(window.isEmpty()) << "the window did not appear";
    EXPECT_EQ(ReadBytes(m_folder.Path("marupo.ini")),
              "[Marupo]\r\nGC=\x81\x9B\x81\x9B\x8E\x78\x95\x94\r\nName="
              "\x8C\xA9\x96\x7B\x89\xD4\x8E\x71\r\n"
              "FontSize=10\r\n");
    CloseAndExpectExitZero(window);
}

// A session manager or a quick user closes the window the moment it appears: each close
// ends the program with status 0.
TEST_F(EndToEnd, CloseTheMomentTheWindowAppearsEndsTheProgram) {
    for (int start = 1; start <= 30; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const QByteArray window = StartProgram();
        ASSERT_FALSE(window.isEmpty()) << "the window did not appear";
        CloseAndExpectExitZero(window);
    }
}

// A settings file that cannot be written: the error box of the program itself, titled
// with the application's title, comes before the window, which opens when it is closed.
TEST_F(EndToEnd, RefusedFirstRunWriteIsReportedBeforeTheWindowOpens) {
    std::filesystem::create_directory(m_folder.Path("marupo.ini"));
    const QByteArray box = StartProgram("マルポ");
    ASSERT_FALSE(box.isEmpty()) << "no error box";
    EXPECT_TRUE(FindWindow("Marupo", /*wait=*/false).isEmpty())
        << "the window opened before the report was closed";
    // The box may not have taken the focus yet when the first key arrives: press OK again
    // until the window is there.
    QByteArray window;
    for (int i = 0; i < 50 && window.isEmpty(); ++i) {
        RunTool("xdotool", {"windowfocus", box}, m_server->Display());
        RunTool("xdotool", {"key", "Return"}, m_server->Display());
        QThread::msleep(100);
        window = FindWindow("Marupo", /*wait=*/false);
    }
    ASSERT_FALSE(window.isEmpty()) << "the window did not open after the report";
    CloseAndExpectExitZero(window);
}

}  // namespace
}  // namespace marupo
