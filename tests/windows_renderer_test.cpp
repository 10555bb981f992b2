// The Windows renderer under Wine beside the Linux one: the same stamps must come out
// pixel for pixel the same, since both draw the system's pixels. Runs where the Windows
// build is given (MARUPO_WIN32_BUILD, as scripts/test does); skips with the reason elsewhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "file_testing.h"
#include "process_testing.h"
#include "system/cp932.h"

namespace marupo {
namespace {

// The density that a PNG file's pHYs chunk gives, in pixels per metre, or 0 where it has
// none (a reader would then guess one).
int WrittenDensity(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf("pHYs");
    if (at < 0 || at + 8 > bytes.size()) return 0;
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + 4 + i]); };
    return static_cast<int>(byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
}

class WindowsRenderer : public testing::Test {
  protected:
    void SetUp() override {
        const char* build = std::getenv("MARUPO_WIN32_BUILD");
        if (!build || !*build)
            GTEST_SKIP() << "MARUPO_WIN32_BUILD names no Windows build; scripts/test sets it";
        m_exe = QDir(QString::fromLocal8Bit(build)).filePath("cli/marupo-render.exe");
        if (!QFile::exists(m_exe)) GTEST_SKIP() << m_exe.toStdString() << " is not built";
    }

    Finished Windows(const QStringList& arguments) {
        return RunToEnd("sh", QStringList{QStringLiteral(MARUPO_WINE_RUN), m_exe} + arguments);
    }
    Finished Linux(const QStringList& arguments) {
        return RunToEnd(QStringLiteral(MARUPO_RENDER_PATH), arguments);
    }
    // Wine shows the Linux file system as drive Z:.
    static QString OnDriveZ(const QString& path) { return "Z:" + QString(path).replace('/', '\\'); }

    QString m_exe;
    QTemporaryDir m_dir;
};

TEST_F(WindowsRenderer, DrawsTheSamePixelsAsTheLinuxRenderer) {
    struct Case {
        const char* name;
        QStringList stamp;
    };
    const Case cases[] = {
        {"large preset", {"--top", "支", "--bottom", "花", "--font-size", "16"}},
        {"normal preset", {"--top", "○○支部", "--bottom", "見本花子", "--font-size", "10"}},
        {"small preset", {"--top", "東京本社", "--bottom", "山田太郎", "--font-size", "8"}},
        {"empty texts", {"--top", "", "--bottom", "", "--font-size", "10"}},
        {"font size without preset",
         {"--top", "○○支部", "--bottom", "見本花子", "--font-size", "12"}},
        {"text off the right edge",
         {"--top", "○○支部", "--bottom", "見本花子", "--font-size", "16"}},
        {"half-width and Latin",
         {"--top", "ﾏﾙﾎﾟ作成ABC", "--bottom", "郎部山", "--font-size", "10"}},
        {"another year", {"--top", "営業部", "--bottom", "髙橋", "--date", "1999-12-31"}},
        {"era date and ink",
         {"--top", "営業部", "--bottom", "山田", "--date", "2019-05-01", "--date-format",
          "gge年m月d日", "--color", "藍"}},
        {"transparent", {"--top", "○○支部", "--bottom", "見本花子", "--transparent"}},
        {"scale 4", {"--top", "○○支部", "--bottom", "見本花子", "--scale", "4"}},
        {"300 dpi, large", {"--top", "支", "--bottom", "花", "--font-size", "16", "--dpi", "300"}},
        {"scale 7, small",
         {"--top", "東京本社", "--bottom", "山田太郎", "--font-size", "8", "--scale", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList stamp = c.stamp;
        if (!stamp.contains("--date"))
            stamp << "--date"
                  << "2024-05-01";
        const QString linuxPng = m_dir.filePath("linux.png");
        const QString windowsPng = m_dir.filePath("windows.png");
        const Finished linux = Linux(stamp + QStringList{"-o", linuxPng});
        ASSERT_EQ(linux.status, 0) << linux.errors.toStdString();
        const Finished windows = Windows(stamp + QStringList{"-o", OnDriveZ(windowsPng)});
        ASSERT_EQ(windows.status, 0) << windows.errors.toStdString();

        const QImage a = QImage(linuxPng).convertToFormat(QImage::Format_ARGB32);
        const QImage b = QImage(windowsPng).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(a.size(), b.size());
        int differing = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
        }
        std::cout << "  " << c.name << ": " << differing << " of " << a.width() * a.height()
                  << " pixels differ\n";
        EXPECT_GT(WrittenDensity(linuxPng), 0);
        EXPECT_EQ(WrittenDensity(windowsPng), WrittenDensity(linuxPng));
        EXPECT_EQ(differing, 0);
    }
}

// Vectors from both builds: the shapes are the same canvas operations, and the glyphs'
// outlines are the face's own units from FreeType on Linux and from GDI on Windows, each
// implied point of a curve reckoned the same way, so the files are the same byte for byte.
TEST_F(WindowsRenderer, WritesTheSameVectorsAsTheLinuxRenderer) {
    const QStringList cases[] = {
        {"--top", "○○支部", "--bottom", "見本花子"},
        {"--top", "支", "--bottom", "花", "--font-size", "16", "--scale", "7"},
        {"--top", "経理課ＡＢＣ", "--bottom", "鈴木一郎", "--font-size", "8", "--date-format",
         "gge年m月d日", "--color", "藍", "--transparent"},
        {"--top", "ﾏﾙﾎﾟ(株)", "--bottom", "髙橋", "--scale", "16", "--date", "1989-01-08",
         "--date-format", "gg.ee.mm.dd"},
        {"--top", "○○支部○○支部○○支部○○支部", "--bottom", "", "--color", "#ffffff",
         "--transparent"},
    };
    for (const QStringList& stamp : cases) {
        for (const char* format : {"svg", "pdf"}) {
            SCOPED_TRACE(stamp.join(' ').toStdString() + " as " + format);
            QStringList arguments = stamp;
            if (!arguments.contains("--date"))
                arguments << "--date"
                          << "2024-05-01";
            const QString linux = m_dir.filePath(QString("linux.") + format);
            const QString windows = m_dir.filePath(QString("windows.") + format);
            const Finished l = Linux(arguments + QStringList{"-o", linux});
            ASSERT_EQ(l.status, 0) << l.errors.toStdString();
            const Finished w = Windows(arguments + QStringList{"-o", OnDriveZ(windows)});
            ASSERT_EQ(w.status, 0) << w.errors.toStdString();
            const std::string a = ReadBytes(linux.toStdString());
            const std::string b = ReadBytes(windows.toStdString());
            EXPECT_GT(a.size(), 1000u);
            EXPECT_TRUE(a == b) << "the files differ from byte "
                                << std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                                       a.begin();
        }
    }
}

// A batch under Windows: the same pictures under the same names, Japanese ones included.
TEST_F(WindowsRenderer, BatchWritesTheSameFilesAsTheLinuxRenderer) {
    const QString csv = m_dir.filePath("members.csv");
    WriteBytes(csv.toStdString(),
               "top,bottom,date,size\n○○支部,山田太郎,2024-05-01,10\n営業部,../花子,2019-05-01,16\n"
               "a,😀\n");
    // The same rows as Excel saves them in code page 932.
    const QString cp932 = m_dir.filePath("members-cp932.csv");
    WriteBytes(
        cp932.toStdString(),
        "top,bottom,date,size\r\n\x81\x9B\x81\x9B\x8E\x78\x95\x94,\x8E\x52\x93\x63\x91\xBE"
        "\x98\x59,2024-05-01,10\r\n\x89\x63\x8B\xC6\x95\x94,../\x89\xD4\x8E\x71,2019-05-01,16\r\n");
    struct Case {
        const char* name;
        QString csv;
        int status;
    };
    for (const Case& c : {Case{"UTF-8", csv, 2}, Case{"code page 932", cp932, 0}}) {
        SCOPED_TRACE(c.name);
        const QString linux = m_dir.filePath(QString("linux-") + c.name);
        const QString windows = m_dir.filePath(QString("windows-") + c.name);
        EXPECT_EQ(Linux({"--batch", c.csv, "--out-dir", linux}).status, c.status);
        EXPECT_EQ(Windows({"--batch", OnDriveZ(c.csv), "--out-dir", OnDriveZ(windows)}).status,
                  c.status);
        const QStringList names = QDir(linux).entryList(QDir::Files);
        EXPECT_EQ(names, (QStringList{QString::fromUtf8("0001-山田太郎.png"),
                                      QString::fromUtf8("0002-_._花子.png")}));
        ASSERT_EQ(QDir(windows).entryList(QDir::Files), names);
        for (const QString& name : names) {
            EXPECT_EQ(QImage(QDir(windows).filePath(name)).convertToFormat(QImage::Format_RGB32),
                      QImage(QDir(linux).filePath(name)).convertToFormat(QImage::Format_RGB32))
                << name.toStdString();
        }
    }
}

// The command line's contract holds on Windows too: statuses, one line per complaint.
TEST_F(WindowsRenderer, KeepsTheCommandLinesStatuses) {
    struct Case {
        const char* name;
        QStringList arguments;
        int status;
    };
    const QString folder = OnDriveZ(m_dir.path());
    const Case cases[] = {
        {"written", {"--top", "a", "--bottom", "b", "-o", folder + "\\ok.png"}, 0},
        {"bad date", {"--top", "a", "--bottom", "b", "--date", "2024-13-01", "-o", "x.png"}, 2},
        {"no CP932 form", {"--top", "😀", "--bottom", "b", "-o", "x.png"}, 2},
        {"missing folder", {"--top", "a", "--bottom", "b", "-o", folder + "\\no\\x.png"}, 1},
        {"stamping a PDF file that is not there",
         {"--top", "a", "--bottom", "b", "--into", folder + "\\in.pdf", "-o", folder + "\\x.pdf"},
         2},
        {"the NUL device", {"--top", "a", "--bottom", "b", "-o", "NUL"}, 0},
        {"the NUL device in a folder", {"--top", "a", "--bottom", "b", "-o", folder + "\\nul"}, 0},
        {"a batch with -o", {"--batch", "a.csv", "--out-dir", folder, "-o", "x.png"}, 2},
    };
    const std::string notes = m_dir.filePath("ok.png.tmp").toStdString();
    WriteBytes(notes, "notes\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Finished run = Windows(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.errors.toStdString();
        EXPECT_EQ(run.errors.count('\n'), c.status == 0 ? 0 : 1) << run.errors.toStdString();
    }
    EXPECT_EQ(QImage(m_dir.filePath("ok.png")).size(), QSize(76, 76));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("x.pdf")));
    EXPECT_EQ(ReadBytes(notes), "notes\r\n") << "a file of the user's was overwritten";
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), (QStringList{"ok.png", "ok.png.tmp"}));

    // The picture through the standard output, a pipe here.
    const Finished piped = Windows({"--top", "a", "--bottom", "b", "-o", "-"});
    EXPECT_EQ(piped.status, 0) << piped.errors.toStdString();
    EXPECT_EQ(QImage::fromData(piped.outBytes, "PNG").size(), QSize(76, 76));
}

// The program unpacked into a folder with a Japanese name, as users do, and files with
// Japanese names, one of them a name that code page 932 cannot hold: every option that
// takes a path reaches its file, bare names from the current folder, and whatever is
// refused says so in a line, never ending the program without one.
TEST_F(WindowsRenderer, JapaneseNamesReachTheirFiles) {
    const QString folder = m_dir.filePath("配布 マルポ");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString exe = folder + "/marupo-render.exe";
    ASSERT_TRUE(QFile::copy(m_exe, exe));
    const auto settings = [](const char* top, const char* bottom) {
        return "[Marupo]\r\nGC=" + ToAnsi(top).Bytes() + "\r\nName=" + ToAnsi(bottom).Bytes() +
               "\r\nFontSize=10\r\n";
    };
    const auto at = [&](const QString& name) { return (folder + "/" + name).toStdString(); };
    WriteBytes(at("marupo.ini"), settings("○○支部", "見本花子"));
    WriteBytes(at("設定.ini"), settings("営業部", "山田"));
    WriteBytes(at("𠮷.ini"), settings("総務部", "吉田"));
    WriteBytes(at("名簿.csv"), "top,bottom\n営業部,山田\n総務部,吉田\n");
    ASSERT_TRUE(
        QFile::copy(QFileInfo(m_exe).path() + "/marupo-pdf.dll", folder + "/marupo-pdf.dll"));
    const QString document = folder + QString::fromUtf8("/稟議書（第2版）.pdf");
    {
        QPdfWriter writer(document);
        QPainter page(&writer);
        page.drawText(100, 100, "report");
    }
    const std::string unstamped = ReadBytes(document.toStdString());
    struct Case {
        const char* name;
        QStringList arguments;
        int status;
        QString written;    // the picture made, where one is
        QStringList stamp;  // what it shows
    };
    const Case cases[] = {
        {"the window's settings beside the program",
         {"--from-settings", "-o", "印影.png"},
         0,
         "印影.png",
         {"--top", "○○支部", "--bottom", "見本花子"}},
        {"settings by a Japanese name",
         {"--from-settings", "設定.ini", "-o", "a.png"},
         0,
         "a.png",
         {"--top", "営業部", "--bottom", "山田"}},
        {"settings by a bare name",
         {"--from-settings", "marupo.ini", "-o", "b.png"},
         0,
         "b.png",
         {"--top", "○○支部", "--bottom", "見本花子"}},
        {"settings by a name beyond code page 932",
         {"--from-settings", "𠮷.ini", "-o", "c.png"},
         0,
         "c.png",
         {"--top", "総務部", "--bottom", "吉田"}},
        {"a picture by a name beyond code page 932",
         {"--top", "営業部", "--bottom", "山田", "-o", "𠮷野家.png"},
         0,
         "𠮷野家.png",
         {"--top", "営業部", "--bottom", "山田"}},
        {"a batch into a Japanese folder",
         {"--batch", "名簿.csv", "--out-dir", "出力"},
         0,
         "出力/0002-吉田.png",
         {"--top", "総務部", "--bottom", "吉田"}},
        {"a PDF file by a Japanese name, stamped in place",
         {"--top", "a", "--bottom", "b", "--into", "稟議書（第2版）.pdf", "-o",
          "稟議書（第2版）.pdf"},
         0,
         "",
         {}},
        {"a PDF file by a name beyond code page 932",
         {"--top", "a", "--bottom", "b", "--into", "稟議書（第2版）.pdf", "-o", "𠮷田.pdf"},
         0,
         "",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Finished run =
            RunToEnd("sh", QStringList{"-c", "cd \"$1\" && shift && exec sh \"$0\" \"$@\"",
                                       QStringLiteral(MARUPO_WINE_RUN), folder, exe} +
                               c.arguments + QStringList{"--date", "2024-05-01"});
        EXPECT_EQ(run.status, c.status) << run.errors.toStdString();
        EXPECT_LE(run.errors.count('\n'), 1) << run.errors.toStdString();
        if (c.written.isEmpty()) continue;
        const QString linuxPng = m_dir.filePath("linux.png");
        ASSERT_EQ(Linux(c.stamp + QStringList{"--date", "2024-05-01", "-o", linuxPng}).status, 0);
        EXPECT_EQ(QImage(folder + "/" + c.written).convertToFormat(QImage::Format_RGB32),
                  QImage(linuxPng).convertToFormat(QImage::Format_RGB32))
            << c.written.toStdString();
    }
    // The document replaced whole by its stamped self, and a stamped copy beside it.
    for (const char* stamped : {"稟議書（第2版）.pdf", "𠮷田.pdf"}) {
        SCOPED_TRACE(stamped);
        const std::string bytes = ReadBytes(at(QString::fromUtf8(stamped)));
        EXPECT_TRUE(bytes.starts_with(unstamped)) << "not an update of the document";
        EXPECT_NE(bytes.find("/Subtype /Stamp"), std::string::npos);
    }
    QStringList pdfs = QDir(folder).entryList({"*.pdf"}, QDir::Files | QDir::Hidden);
    pdfs.sort();
    EXPECT_EQ(pdfs, (QStringList{QString::fromUtf8("稟議書（第2版）.pdf"),
                                 QString::fromUtf8("𠮷田.pdf")}))
        << "a file left beside them";
}

// What the program says comes in the language of the user's interface, Japanese under this
// Wine prefix and English where the interface is English, from the catalogs in "locale"
// beside the program, in a folder of any name. It reads right wherever it goes: on a
// console in UTF-16, whatever the console's code page (932 here, where UTF-8 bytes would
// come out as other characters), and into a pipe as UTF-8. The console is Wine's on a
// terminal of script's, which shows the console's characters to the terminal in UTF-8.
TEST_F(WindowsRenderer, HelpAndMessagesComeInTheUsersLanguageOnAConsoleAndThroughAPipe) {
    const QString date = QString::fromUtf8("令和6年12月17日");
    const QStringList cut = {"--top",
                             "a",
                             "--bottom",
                             "b",
                             "--date",
                             "2024-12-17",
                             "--date-format",
                             "gge年m月d日",
                             "-o",
                             OnDriveZ(m_dir.filePath("w.png"))};
    const auto inEnglish = [&](const QStringList& arguments) {
        return RunToEnd("env", QStringList{"MARUPO_WINE_MESSAGES=C.UTF-8", "sh",
                                           QStringLiteral(MARUPO_WINE_RUN), m_exe} +
                                   arguments);
    };
    const Finished english = inEnglish({"--help"});
    EXPECT_EQ(english.status, 0);
    EXPECT_TRUE(
        QString::fromUtf8(english.outBytes).contains(QString::fromUtf8("gge年m月d日 gives")));
    for (const char* group : {"The stamp:", "The output:", "Batches:", "The rest:", "Examples:"})
        EXPECT_TRUE(english.out.contains(group)) << group;
    EXPECT_TRUE(english.out.contains("--into FILE.pdf")) << "the PDF page is missing";
    EXPECT_TRUE(inEnglish(cut).errors.contains("warning: the date \"" + date + "\" does not fit"));

    const Finished japanese = Windows({"--help"});
    EXPECT_EQ(japanese.status, 0);
    for (const char* group : {"印影:", "出力:", "一覧から:", "そのほか:", "例:"})
        EXPECT_TRUE(japanese.out.contains(QString::fromUtf8(group))) << group;
    EXPECT_TRUE(japanese.out.contains("--into"));
    const Finished warned = Windows(cut);
    EXPECT_EQ(warned.status, 0);
    EXPECT_TRUE(warned.errors.contains(QString::fromUtf8("警告: 日付 \"") + date))
        << warned.errors.toStdString();

    // The program and its catalogs unpacked into a folder with a Japanese name.
    const QString folder = m_dir.filePath("配布 マルポ");
    ASSERT_TRUE(QDir().mkpath(folder + "/locale/ja/LC_MESSAGES"));
    ASSERT_TRUE(QFile::copy(m_exe, folder + "/marupo-render.exe"));
    ASSERT_TRUE(QFile::copy(QFileInfo(m_exe).path() + "/locale/ja/LC_MESSAGES/marupo.mo",
                            folder + "/locale/ja/LC_MESSAGES/marupo.mo"));
    const Finished unpacked = RunToEnd("sh", {QStringLiteral(MARUPO_WINE_RUN),
                                              folder + "/marupo-render.exe", "--font-size", "大"});
    EXPECT_TRUE(unpacked.errors.contains(QString::fromUtf8("は大きさではありません")))
        << "status " << unpacked.status << ", out: " << unpacked.out.toStdString()
        << ", errors: " << unpacked.errors.toStdString();

    if (!Installed("script")) GTEST_SKIP() << "script (util-linux) is not installed";
    const auto onConsole = [&](const QStringList& arguments) {
        QStringList command{QStringLiteral(MARUPO_WINE_RUN), m_exe};
        for (const QString& a : arguments) command << "'" + a + "'";
        return RunToEnd("env",
                        {"LANG=C.UTF-8", "script", "-qec", "sh " + command.join(' '), "/dev/null"});
    };
    const Finished help = onConsole({"--help"});
    EXPECT_EQ(help.status, 0) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QString::fromUtf8("gge年m月d日 で"))) << help.out.toStdString();
    const Finished console = onConsole(cut);
    EXPECT_TRUE(console.out.contains(date)) << console.out.toStdString();
}
}  // namespace
}  // namespace marupo
