// The command-line renderer, run as its own process the way a user runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <thread>

#include "file_testing.h"
#include "system/cp932.h"
#include "widgets/qt/qt_surface.h"
#include "process_testing.h"
#include "stamp/draw_stamp.h"

namespace marupo {
namespace {

// Runs the renderer; on a full disk, every write to a file fails: the file-size limit is
// 0, whose signal the renderer must not die of.
Finished Render(const QStringList& arguments, bool fullDisk = false) {
    if (!fullDisk) return RunToEnd(QStringLiteral(MARUPO_RENDER_PATH), arguments, 30000);
    return RunToEnd(
        "sh",
        QStringList{"-c", "ulimit -f 0; exec \"$0\" \"$@\"", QStringLiteral(MARUPO_RENDER_PATH)} +
            arguments,
        30000);
}

QByteArray Contents(const QString& path) {
    return QByteArray::fromStdString(ReadBytes(path.toStdString()));
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    WriteBytes(path.toStdString(), bytes.toStdString());
}

// A refusal: status 2 and one line that names what was refused.
void ExpectRefused(const Finished& run, const char* mentions) {
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.errors.contains(QString::fromUtf8(mentions))) << run.errors.toStdString();
    EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
}

class MarupoRender : public testing::Test {
  protected:
    QString Output(const char* name) { return m_dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir m_dir;
};

TEST_F(MarupoRender, WritesExactlyThePictureThatDrawStampPaints) {
    const QString out = Output("stamp.png");
    const Finished run = Render({"--top", "○○支部", "--bottom", "見本花子", "--date", "2024-05-01",
                                 "--font-size", "16", "-o", out});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    // Four characters at 16 points run past the ring: said, and drawn as the window draws them.
    EXPECT_EQ(run.errors.count("does not fit the stamp at 16 points"), 2) << run.errors.toStdString();
    EXPECT_EQ(run.errors.count('\n'), 2) << run.errors.toStdString();

    std::unique_ptr<TBitmap> expected;
    DrawStamp(expected, {}, {ToAnsi("○○支部"), ToAnsi("見本花子"), EncodeDate(2024, 5, 1), 16},
              DateSeparatorFrom(LocaleDateSeparatorSetting()));
    const QImage written(out);
    ASSERT_EQ(written.size(), QSize(76, 76));
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), ImageOf(*expected));
}

TEST_F(MarupoRender, BadInputIsOneLineAndStatusTwo) {
    struct Case {
        const char* name;
        QStringList arguments;
        const char* mentions;
    };
    QDir(m_dir.path()).mkdir("folder");
    const QString folder = Output("folder");
    const Case cases[] = {
        {"unknown option", {"--top", "a", "--bottom", "b", "--colour", "red"}, "--colour"},
        {"no date", {"--top", "a", "--bottom", "b", "--date", "2024-13-01"}, "2024-13-01"},
        {"not a date", {"--top", "a", "--bottom", "b", "--date", "May 1st"}, "May 1st"},
        {"negative year", {"--top", "a", "--bottom", "b", "--date", "-001-01-01"}, "-001-01-01"},
        {"year zero", {"--top", "a", "--bottom", "b", "--date", "0000-01-01"}, "0000-01-01"},
        {"year with a sign", {"--top", "a", "--bottom", "b", "--date", "+024-05-01"}, "+024-05-01"},
        {"year with a blank",
         {"--top", "a", "--bottom", "b", "--date", " 024-05-01"},
         " 024-05-01"},
        {"month of one digit",
         {"--top", "a", "--bottom", "b", "--date", "2024-5-011"},
         "2024-5-011"},
        {"not a number", {"--top", "a", "--bottom", "b", "--font-size", "big"}, "big"},
        {"no output", {"--top", "a", "--bottom", "b"}, "--output"},
        {"text without CP932 form", {"--top", "😀", "--bottom", "b"}, "U+1F600"},
        {"no top text", {"--bottom", "b"}, "--top"},
        {"no such ink", {"--top", "a", "--bottom", "b", "--color", "pink"}, "pink"},
        {"ink not hex", {"--top", "a", "--bottom", "b", "--color", "#12345G"}, "#12345G"},
        {"era before 1873",
         {"--top", "a", "--bottom", "b", "--date", "1872-12-31", "--date-format", "gge"},
         "1873"},
        // Control characters, which the stamp cannot show, in every text and the pattern.
        {"carriage return",
         {"--top", "a", "--bottom", "山田\r"},
         "--bottom: holds the control character U+000D"},
        {"line feed",
         {"--top", "a", "--bottom", "山\n田"},
         "--bottom: holds the control character U+000A"},
        {"tab", {"--top", "a\tb", "--bottom", "b"}, "--top: holds the control character U+0009"},
        {"line feed in a pattern",
         {"--top", "a", "--bottom", "b", "--date-format", "yyyy\nmm"},
         "--date-format: holds the control character U+000A"},
        // Patterns that the pattern language does not define.
        {"unclosed quote", {"--top", "a", "--bottom", "b", "--date-format", "\"yyyy"}, "quote"},
        {"unclosed single quote",
         {"--top", "a", "--bottom", "b", "--date-format", "'yyyy"},
         "quote"},
        {"dddd", {"--top", "a", "--bottom", "b", "--date-format", "dddd"}, "\"dddd\""},
        {"mmmm", {"--top", "a", "--bottom", "b", "--date-format", "yyyy/mmmm"}, "\"mmmm\""},
        {"yyy", {"--top", "a", "--bottom", "b", "--date-format", "yyy"}, "\"yyy\""},
        {"no date token", {"--top", "a", "--bottom", "b", "--date-format", "\"today\""}, "no year"},
        {"empty pattern", {"--top", "a", "--bottom", "b", "--date-format", ""}, "no year"},
        {"empty literal", {"--top", "a", "--bottom", "b", "--date-format", "''"}, "no year"},
        // Settings files that cannot be read.
        {"settings missing",
         {"--from-settings", "/nonexistent/marupo.ini"},
         "cannot read /nonexistent/marupo.ini: No such file or directory"},
        {"settings a folder", {"--from-settings", folder}, "Is a directory"},
        {"scale too large", {"--top", "a", "--bottom", "b", "--scale", "17"}, "--scale"},
        {"scale zero", {"--top", "a", "--bottom", "b", "--scale", "0"}, "--scale"},
        {"scale and dpi", {"--top", "a", "--bottom", "b", "--scale", "2", "--dpi", "300"}, "--dpi"},
        {"dpi too small", {"--top", "a", "--bottom", "b", "--dpi", "95"}, "--dpi"},
        {"dpi too large", {"--top", "a", "--bottom", "b", "--dpi", "1537"}, "--dpi"},
        // Options that do not go together, named as a pair.
        {"out-dir alone",
         {"--top", "a", "--bottom", "b", "--out-dir", folder},
         "--out-dir needs --batch"},
        {"csv-encoding alone",
         {"--top", "a", "--bottom", "b", "--csv-encoding", "cp932"},
         "--csv-encoding needs --batch"},
        {"format alone", {"--top", "a", "--bottom", "b", "--format", "svg"}, "--format needs --batch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = c.arguments;
        if (std::string(c.name) != "no output") arguments << "-o" << Output("bad.png");
        ExpectRefused(Render(arguments), c.mentions);
        EXPECT_FALSE(QFile::exists(Output("bad.png")));
    }
}

// A batch that is not one, or is given with the options of a single picture, makes nothing.
TEST_F(MarupoRender, BatchThatCannotRunSaysWhyAndMakesNothing) {
    struct Case {
        const char* name;
        QByteArray csv;  // the file's bytes, or nothing for the cases that name their own
        QStringList arguments;
        const char* mentions;
        const char* also = "";
    };
    const QString csv = Output("stamps.csv");
    const QString out = Output("out");
    const QByteArray good = "top,bottom\n総務,山田\n";
    const QStringList batch = {"--batch", csv, "--out-dir", out};
    QDir(m_dir.path()).mkdir("folder");
    const Case cases[] = {
        {"without a folder", good, {"--batch", csv}, "--out-dir"},
        // Either one of the pair may come first in the message.
        {"with -o", good, batch + QStringList{"-o", Output("x.png")}, "do not go together", "--output"},
        {"with --top", good, batch + QStringList{"--top", "a"}, "do not go together", "--top"},
        {"with --bottom", good, batch + QStringList{"--bottom", "a"}, "do not go together", "--bottom"},
        {"with --from-settings", good, batch + QStringList{"--from-settings", csv}, "do not go together",
         "--from-settings"},
        {"missing",
         {},
         {"--batch", "/nonexistent/a.csv", "--out-dir", out},
         "cannot read /nonexistent/a.csv: No such file or directory"},
        {"a folder", {}, {"--batch", Output("folder"), "--out-dir", out}, "Is a directory"},
        {"empty", "", batch, "no rows"},
        {"the header alone", "top,bottom,date,size\r\n", batch, "no rows"},
        {"nothing from /dev/null", {}, {"--batch", "/dev/null", "--out-dir", out}, "no rows"},
        {"no header", "総務,山田\n営業,鈴木\n", batch, "the first row is not the header",
         "上段,下段,日付,サイズ"},
        {"not text", "top,bottom\n\x81\x20,b\n", batch, "line 2, byte 12"},
        {"UTF-16 without its mark", QByteArray("t\0o\0p\0,\0b\0\n\0", 12), batch,
         "looks like UTF-16 text without a byte-order mark", "--csv-encoding utf-16"},
        {"unclosed quote", "top,bottom\n\"a,b\n", batch, "line 2"},
        {"bad pattern", good, batch + QStringList{"--date-format", "dddd"}, "\"dddd\""},
        {"unknown encoding", good, batch + QStringList{"--csv-encoding", "latin1"},
         "--csv-encoding"},
        {"unknown format", good, batch + QStringList{"--format", "jpg"}, "--format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.csv.isNull() ? good : c.csv);
        file.close();
        const Finished run = Render(c.arguments);
        ExpectRefused(run, c.mentions);
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.also))) << run.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out)) << "the folder was made";
        EXPECT_FALSE(QFileInfo::exists(Output("x.png")));
    }
}

// The picture that DrawStamp paints with a date text and an ink of the caller's.
QImage Painted(const char* top, const char* bottom, int fontSize, const char* dateText,
               TColor ink = clRed) {
    std::unique_ptr<TBitmap> picture;
    PictureFormat format;
    format.ink = ink;
    DrawStampWithDateText(picture, format, {ToAnsi(top), ToAnsi(bottom), 0, fontSize},
                          ToAnsi(dateText));
    return ImageOf(*picture).copy();
}

TEST_F(MarupoRender, EraDatesInksAndStoredSettings) {
    struct Case {
        const char* name;
        QStringList arguments;
        QImage expected;
    };
    const QString ini = Output("marupo.ini");
    const QByteArray stored = "[Marupo]\r\nGC=\x8E\x78\r\nName=\x89\xD4\r\nFontSize=16\r\n";
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stored);
    file.close();
    const Case cases[] = {
        {"era's first day",
         {"--top", "a", "--bottom", "b", "--date", "2019-05-01", "--date-format", "gge.m.d"},
         Painted("a", "b", 10, "令和元.5.1")},
        {"era's initial",
         {"--top", "a", "--bottom", "b", "--date", "1989-01-07", "--date-format", "gee/mm/dd"},
         Painted("a", "b", 10, "S64/01/07")},
        {"indigo",
         {"--top", "a", "--bottom", "b", "--date", "2024-05-01", "--color", "藍"},
         Painted("a", "b", 10, "2024/05/01", {0x16, 0x5E, 0x83})},
        {"hex ink",
         {"--top", "a", "--bottom", "b", "--date", "2024-05-01", "--color", "#1a2B3c"},
         Painted("a", "b", 10, "2024/05/01", {0x1A, 0x2B, 0x3C})},
        {"settings",
         {"--from-settings", ini, "--date", "2024-05-01"},
         Painted("支", "花", 16, "2024/05/01")},
        {"settings, top given",
         {"--from-settings", ini, "--top", "東", "--font-size", "8", "--date", "2024-05-01"},
         Painted("東", "花", 8, "2024/05/01")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = Output("stamp.png");
        const Finished run = Render(c.arguments + QStringList{"-o", out});
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGB32), c.expected);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), stored) << "the settings file is only read";
}

// The design K times larger: the same picture, every pixel a K × K block where the
// design has straight edges: the lines' rows, the texts' origins.
TEST_F(MarupoRender, ScaleDrawsTheDesignLargerAndDpiIsWrittenDown) {
    const QString out = Output("stamp.png");
    ASSERT_EQ(Render({"--top", "○○支部", "--bottom", "見本花子", "--date", "2024-05-01", "--scale",
                      "4", "-o", out})
                  .status,
              0);
    const QImage big = QImage(out).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(big.size(), QSize(304, 304));
    const auto red = [&](int x, int y) { return (big.pixel(x, y) & 0xFFFFFF) == 0xFF0000; };
    // The upper line: rows 116 to 123 (an 8-pixel pen up and left of row 120), x 0 to 292.
    for (int y = 112; y < 128; ++y) EXPECT_EQ(red(150, y), y >= 116 && y < 124) << "row " << y;
    EXPECT_TRUE(red(292, 120));
    // The date's cell starts at (8, 124), the bottom text's at row 200.
    int firstDateRow = 304, firstDateColumn = 304, firstBottomRow = 304;
    for (int y = 124; y < 304; ++y) {
        for (int x = 8; x < 280; ++x) {
            if (!red(x, y)) continue;
            if (y < 176) firstDateRow = std::min(firstDateRow, y);
            if (y < 176) firstDateColumn = std::min(firstDateColumn, x);
            if (y >= 188 && y < 280 && x > 40) firstBottomRow = std::min(firstBottomRow, y);
        }
    }
    EXPECT_GE(firstDateRow, 124);
    EXPECT_GE(firstDateColumn, 8);
    EXPECT_GE(firstBottomRow, 200);
}

// On paper the stamp is its own 20.1 mm at every scale and density asked for: the pixels
// are the system's at a whole scale, so the density is the nearest multiple of 96, and
// the program says so where that is not the one asked for.
TEST_F(MarupoRender, PngIsTheStampsOwnSizeOnPaper) {
    struct Case {
        QStringList arguments;
        int side;
        int dpi;  // written
        bool noted;
    };
    const Case cases[] = {
        {{}, 76, 96, false},
        {{"--scale", "4"}, 304, 384, false},
        {{"--dpi", "96"}, 76, 96, false},
        {{"--dpi", "143"}, 76, 96, true},
        {{"--dpi", "300"}, 228, 288, true},
        {{"--dpi", "600"}, 456, 576, true},
        {{"--dpi", "1200"}, 988, 1248, true},
        {{"--dpi", "1536"}, 1216, 1536, false},
    };
    const QString out = Output("stamp.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Finished run =
            Render(QStringList{"--top", "a", "--bottom", "b", "-o", out} + c.arguments);
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        EXPECT_EQ(run.errors.contains(QString("drawn at %1 dpi").arg(c.dpi)), c.noted)
            << run.errors.toStdString();
        const QImage picture(out);
        EXPECT_EQ(picture.size(), QSize(c.side, c.side));
        EXPECT_EQ(picture.dotsPerMeterX(), qRound(c.dpi / 0.0254));
        EXPECT_NEAR(1000.0 * picture.width() / picture.dotsPerMeterX(), 20.1, 0.1);
    }
}

// The transparent picture's alpha is exactly the mask of the ink.
TEST_F(MarupoRender, TransparentWhiteLeavesTheInkOpaque) {
    const QString out = Output("stamp.png");
    const Finished run = Render({"--top", "○○支部", "--bottom", "見本花子", "--date", "2024-05-01",
                                 "--transparent", "-o", out});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QImage written = QImage(out).convertToFormat(QImage::Format_ARGB32);
    const QImage plain = Painted("○○支部", "見本花子", 10, "2024/05/01");
    ASSERT_EQ(written.size(), plain.size());
    int opaque = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const bool ink = (plain.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            EXPECT_EQ(qAlpha(written.pixel(x, y)), ink ? 255 : 0) << x << "," << y;
            if (ink) {
                EXPECT_EQ(written.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
            }
            opaque += ink;
        }
    }
    EXPECT_GT(opaque, 500);
}

// The ink stays opaque whatever its colour, white among them.
TEST_F(MarupoRender, TransparentWhiteInkStaysOpaque) {
    const QString out = Output("stamp.png");
    const Finished run = Render({"--top", "○○支部", "--bottom", "見本花子", "--date", "2024-05-01",
                                 "--transparent", "--color", "#ffffff", "-o", out});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QImage written = QImage(out).convertToFormat(QImage::Format_ARGB32);
    const QImage plain = Painted("○○支部", "見本花子", 10, "2024/05/01");
    ASSERT_EQ(written.size(), plain.size());
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const bool ink = (plain.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            ASSERT_EQ(written.pixel(x, y), ink ? 0xFFFFFFFFu : 0x00FFFFFFu) << x << "," << y;
        }
    }
}

// With --font-size given, the file's font size is not read at all, good or bad.
TEST_F(MarupoRender, FontSizeGivenLeavesTheStoredOneUnread) {
    const QString ini = Output("marupo.ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Marupo]\r\nGC=\x8E\x78\r\nName=\x89\xD4\r\nFontSize=big\r\n");
    file.close();
    const QString out = Output("stamp.png");
    EXPECT_EQ(Render({"--from-settings", ini, "-o", out}).status, 2);
    const Finished run =
        Render({"--from-settings", ini, "--font-size", "16", "--date", "2024-05-01", "-o", out});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGB32),
              Painted("支", "花", 16, "2024/05/01"));
}

// Without a file name, the settings are the window's: in the zip and the package the two
// programs stand side by side, so the file is "marupo.ini" beside the renderer.
TEST_F(MarupoRender, SettingsWithoutANameAreTheWindowsFile) {
#ifdef MARUPO_SETTINGS_IN_CONFIG_HOME
    GTEST_SKIP() << "this build keeps the settings in the configuration folder";
#endif
    const QString renderer = Output("marupo-render");
    ASSERT_TRUE(QFile::copy(QStringLiteral(MARUPO_RENDER_PATH), renderer));
    WriteFile(Output("marupo.ini"), "[Marupo]\r\nGC=\x8E\x78\r\nName=\x89\xD4\r\nFontSize=16\r\n");
    const QString out = Output("stamp.png");
    struct Case {
        QStringList arguments;
        QImage expected;
    };
    const Case cases[] = {
        {{"--date", "2024-05-01", "-o", out, "--from-settings"},
         Painted("支", "花", 16, "2024/05/01")},
        {{"--from-settings", "--top", "東", "--date", "2024-05-01", "-o", out},
         Painted("東", "花", 16, "2024/05/01")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Finished run = RunToEnd(renderer, c.arguments, 30000);
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGB32), c.expected);
    }
    QFile::remove(Output("marupo.ini"));
    ExpectRefused(RunToEnd(renderer, {"--from-settings", "-o", out}, 30000),
                  QString("cannot read " + Output("marupo.ini")).toUtf8().constData());
}

TEST_F(MarupoRender, VersionIsTheProjectsOne) {
    const Finished run = Render({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "marupo-render " MARUPO_VERSION "\n");
}

// A department's stamps from one CSV file: one picture per good row, named from its number
// and its name; each bad row reported with its number and skipped; nothing written outside
// the folder, whatever the names hold.
TEST_F(MarupoRender, BatchWritesOnePicturePerRowAndReportsTheRest) {
    const QString csv = Output("members.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "top,bottom,date,size\n"
        "○○支部,山田太郎,2024-05-01,10\n"
        "営業部,../x,2019-05-01,16\n"
        "a,b,2024-13-01,\n"
        "😀,b\n"
        "x,/,,big\n"
        "q,\"line\nbreak\"\n"
        "総務,/,2024-05-01\n"
        "t,タブ\tあり\n");
    file.write(QByteArray("n,ヌル\0あり\n", 16));
    file.close();
    const QString folder = Output("stamps");
    const Finished run = Render(
        {"--batch", csv, "--out-dir", folder, "--date-format", "gge.m.d", "--date", "2024-06-01"});
    EXPECT_EQ(run.status, 2) << "some rows were skipped";
    // Each by the line it begins on: the header is line 1, and row 6 spans lines 7 and 8.
    for (const char* row : {"line 4: date: \"2024-13-01\" is no day of the calendar",
                            "line 5: top text", "line 6: size: \"big\" is no whole number",
                            "line 7: bottom text: holds the control character U+000A",
                            "line 10: bottom text: holds the control character U+0009",
                            "line 11: bottom text: holds the control character U+0000"}) {
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(row))) << row << "\n"
                                                                 << run.errors.toStdString();
    }
    EXPECT_TRUE(run.errors.contains("line 3: warning: the top text \"営業部\" does not fit"))
        << run.errors.toStdString();
    EXPECT_EQ(run.errors.count('\n'), 6 + 2) << "six rows skipped, two texts cut\n"
                                             << run.errors.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{QString::fromUtf8("0001-山田太郎.png"), "0002-_._x.png", "0007-_.png"}));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              (QStringList{"members.csv", "stamps"}))
        << "something was written beside the folder";
    EXPECT_EQ(
        QImage(folder + QString::fromUtf8("/0002-_._x.png")).convertToFormat(QImage::Format_RGB32),
        Painted("営業部", "../x", 16, "令和元.5.1"));
    EXPECT_EQ(QImage(folder + "/0007-_.png").convertToFormat(QImage::Format_RGB32),
              Painted("総務", "/", 10, "令和6.5.1"));
}

// The output's name says the format; a name whose extension is no format written is
// refused rather than given a PNG under it. An ink's name is read in any case.
TEST_F(MarupoRender, OutputNamesAndInkNames) {
    QDir(m_dir.path()).mkdir("dir.d");
    struct Case {
        const char* output;
        QStringList more;
        int status;
        const char* format;  // of the file written, where one is
    };
    const Case cases[] = {
        {"stamp.jpg", {}, 2, nullptr},
        {"stamp.JPEG", {}, 2, nullptr},
        {"stamp.png.bak", {}, 2, nullptr},
        {"stamp", {}, 0, "PNG"},
        {"dir.d/stamp", {}, 0, "PNG"},
        {".stamp", {}, 0, "PNG"},
        {"stamp.PNG", {"--color", "RED"}, 0, "PNG"},
        {"stamp.png", {"--color", "Vermilion"}, 0, "PNG"},
        {"stamp.Svg", {"--color", "#EB6101"}, 0, "SVG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const QString out = Output(c.output);
        const Finished run =
            Render(QStringList{"--top", "a", "--bottom", "b", "-o", out} + c.more);
        EXPECT_EQ(run.status, c.status) << run.errors.toStdString();
        if (!c.format) {
            EXPECT_TRUE(run.errors.contains("name the file .png, .svg or .pdf"))
                << run.errors.toStdString();
            EXPECT_FALSE(QFile::exists(out));
            continue;
        }
        const QByteArray bytes = Contents(out);
        EXPECT_TRUE(std::string(c.format) == "PNG" ? bytes.startsWith("\x89PNG")
                                                   : bytes.contains("<svg"));
        QFile::remove(out);
    }
    const QString red = Output("red.png");
    const QString vermilion = Output("vermilion.png");
    ASSERT_EQ(Render({"--top", "a", "--bottom", "b", "--color", "VERMILION", "-o", red}).status, 0);
    ASSERT_EQ(Render({"--top", "a", "--bottom", "b", "--color", "朱", "-o", vermilion}).status, 0);
    EXPECT_EQ(Contents(red), Contents(vermilion));
}

// Rows as Japanese Excel saves them: the header in Japanese, dates as a date cell shows
// them or in the era's form, digits typed full-width; a row that is wrong is named by its
// line, in a message of one encoding.
TEST_F(MarupoRender, BatchTakesRowsAsJapaneseExcelWritesThem) {
    const QString csv = Output("名簿.csv");
    WriteFile(csv, "\xEF\xBB\xBF上段,下段,日付,サイズ\r\n"
                   "営業部,山田,2024/5/2,１６\r\n"
                   "営業部,鈴木,２０２４／０５／０２,10\r\n"
                   "総務部,佐藤,令和6年5月2日,\r\n"
                   "総務部,田中,R6.5.2,8\r\n"
                   "経理部,高橋, 2024年5月2日 ,\u3000１０\u3000\r\n"
                   "経理部,伊藤,令和6年2月30日,10\r\n"
                   "経理部,渡辺,H31.5.1,10\r\n"
                   "経理部,中村,2024-05-02,大\r\n");
    const QString folder = Output("stamps");
    const Finished run = Render({"--batch", csv, "--out-dir", folder, "--date-format", "yyyy.mm.dd"});
    EXPECT_EQ(run.status, 2) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(QChar(0xFFFD))) << "a message mixes encodings";
    for (const char* line : {"line 7: date: \"令和6年2月30日\" is no day of the calendar",
                             "line 8: date: \"H31.5.1\" is no day of 平成",
                             "line 9: size: \"大\" is no whole number"}) {
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(line))) << line << "\n"
                                                                  << run.errors.toStdString();
    }
    EXPECT_EQ(run.errors.count('\n'), 3 + 2) << "three rows skipped, line 2's texts cut at 16 points\n"
                                             << run.errors.toStdString();
    struct Written {
        const char* name;
        const char* top;
        const char* bottom;
        int size;
    };
    const Written written[] = {{"0001-山田.png", "営業部", "山田", 16},
                               {"0002-鈴木.png", "営業部", "鈴木", 10},
                               {"0003-佐藤.png", "総務部", "佐藤", 10},
                               {"0004-田中.png", "総務部", "田中", 8},
                               {"0005-高橋.png", "経理部", "高橋", 10}};
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 5);
    for (const Written& w : written) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(QImage(folder + "/" + QString::fromUtf8(w.name))
                      .convertToFormat(QImage::Format_RGB32),
                  Painted(w.top, w.bottom, w.size, "2024.05.02"));
    }
}

// --format writes the batch's pictures as vectors, each the file that -o writes for its row.
TEST_F(MarupoRender, BatchWritesVectorsWhenAsked) {
    const QString csv = Output("members.csv");
    WriteFile(csv, "top,bottom,date\n営業部,山田,2024-05-02\n総務部,鈴木,2024-05-02\n");
    for (const char* format : {"svg", "PDF"}) {
        SCOPED_TRACE(format);
        const QString extension = QString(format).toLower();
        const QString folder = Output(format);
        const Finished run = Render({"--batch", csv, "--out-dir", folder, "--format", format});
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files),
                  (QStringList{QString::fromUtf8("0001-山田.") + extension,
                               QString::fromUtf8("0002-鈴木.") + extension}));
        const QString single = Output("single.") + extension;
        ASSERT_EQ(Render({"--top", "総務部", "--bottom", "鈴木", "--date", "2024-05-02", "-o", single})
                      .status,
                  0);
        EXPECT_EQ(Contents(folder + QString::fromUtf8("/0002-鈴木.") + extension),
                  Contents(single));
    }
}

// A text that the stamp cannot show whole is drawn as the window draws it, cut, and said in
// a warning that names it; the status stays 0. The sizes' stated counts of characters fit.
TEST_F(MarupoRender, TextsThatDoNotFitAreDrawnAndSaid) {
    struct Case {
        QStringList stamp;
        QStringList cut;  // what the warnings name
    };
    const Case cases[] = {
        {{"--top", "○○支部", "--bottom", "見本花子"}, {}},
        {{"--top", "営", "--bottom", "山", "--font-size", "16"}, {}},
        {{"--top", "経理部総務", "--bottom", "山田花子郎", "--font-size", "8"}, {}},
        {{"--top", "営業部", "--bottom", "山", "--font-size", "16"}, {"the top text \"営業部\""}},
        {{"--top", "a", "--bottom", "営業部第二課", "--scale", "3"}, {"the bottom text \"営業部第二課\""}},
        {{"--top", "a", "--bottom", "b", "--date-format", "gge年m月d日", "--date", "2024-12-17"},
         {"the date \"令和6年12月17日\""}},
        {{"--top", "a", "--bottom", "b", "--date-format", "gge年m月d日", "--date", "2024-12-17",
          "--font-size", "12"},
         {"the date \"令和6年12月17日\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp.join(' ').toStdString());
        const QString out = Output("stamp.png");
        const Finished run = Render(c.stamp + QStringList{"-o", out});
        EXPECT_EQ(run.status, 0) << run.errors.toStdString();
        EXPECT_EQ(run.errors.count('\n'), c.cut.size()) << run.errors.toStdString();
        for (const QString& text : c.cut) {
            EXPECT_TRUE(run.errors.contains("warning: " + text + " does not fit the stamp"))
                << run.errors.toStdString();
        }
        EXPECT_EQ(QImage(out).width(), 76 * (c.stamp.contains("--scale") ? 3 : 1));
    }
}

// Each message says what to do about what it refuses, in one line; --help and --version
// say theirs on the standard output.
TEST_F(MarupoRender, MessagesSayWhatToDo) {
    WriteFile(Output("notes.txt"), "not a PDF\n");
    struct Case {
        const char* name;
        QStringList arguments;
        int status;
        QStringList says;  // on the standard error, or the output where the status is 0
    };
    const QString out = Output("stamp.png");
    const Case cases[] = {
        {"no arguments", {}, 2, {"usage: marupo-render --top TEXT", "--help"}},
        {"no bottom text", {"--top", "a", "-o", out}, 2, {"--bottom is required", "--help"}},
        {"one dash", {"-top", "a", "--bottom", "b", "-o", out}, 2,
         {"-top: options take two dashes: --top"}},
        {"a size in words", {"--top", "a", "--bottom", "b", "--font-size", "大", "-o", out}, 2,
         {"\"大\" is no size: 16 (large), 10 (normal) or 8 (small)"}},
        {"a size typed full-width", {"--top", "a", "--bottom", "b", "--font-size", "１６", "-o", out},
         0, {}},
        {"no PDF to stamp", {"--top", "a", "--bottom", "b", "--into", Output("notes.txt"), "-o",
                             Output("x.pdf")}, 2, {"is not a PDF file"}},
        {"help", {"--help"}, 0,
         {"The stamp:", "The output:", "Batches:", "The PDF page:", "The rest:", "Examples:",
          "(default: 10)"}},
        {"help anywhere", {"--top", "a", "-h"}, 0, {"Usage: marupo-render"}},
        {"version", {"--version"}, 0, {"marupo-render "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Finished run = Render(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.errors.toStdString();
        const QString& said = c.status == 0 ? run.out : run.errors;
        if (c.status != 0) {
            EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
        }
        for (const QString& words : c.says)
            EXPECT_TRUE(said.contains(words)) << words.toStdString() << "\n" << said.toStdString();
    }
}

// The messages in the user's language, English where it is not Japanese: the same input
// through the real program under each locale, the line's key words in each language.
TEST_F(MarupoRender, MessagesComeInTheUsersLanguage) {
    if (RunToEnd("sh", {"-c", "locale -a | grep -qi '^ja_JP\\.utf-\\?8$'"}).status != 0)
        GTEST_SKIP() << "the locale ja_JP.UTF-8 is not generated here (scripts/setup makes it)";
    const QString csv = Output("名簿.csv");
    WriteFile(csv, "上段,下段,日付\n営業部,山田,令和6年2月30日\n");
    WriteFile(Output("notes.txt"), "not a PDF\n");
    WriteFile(Output("cut.pdf"), "%PDF-1.7\n1 0 obj\n<<>>\n");
    struct Case {
        QStringList arguments;
        int status;
        const char* english;
        const char* japanese;
    };
    const QString out = Output("stamp.png");
    const Case cases[] = {
        {{}, 2, "usage: marupo-render --top TEXT", "使い方: marupo-render --top 文字"},
        {{"-top", "a", "--bottom", "b", "-o", out}, 2, "options take two dashes",
         "オプションにはハイフンを二つ付けます"},
        {{"--top", "a", "--bottom", "b", "--font-size", "大", "-o", out}, 2,
         "is no size: 16 (large), 10 (normal) or 8 (small)", "は大きさではありません"},
        {{"--top", "a", "--bottom", "b", "-o", Output("x.jpg")}, 2, "name the file .png",
         "ファイル名を .png、.svg、.pdf にしてください"},
        {{"--top", "a", "--bottom", "b", "--date", "2024-02-30", "-o", out}, 2,
         "is no day of the calendar", "という日は暦にありません"},
        {{"--top", "営業部第二課", "--bottom", "b", "-o", out}, 0,
         "warning: the top text \"営業部第二課\" does not fit the stamp",
         "警告: 上段の文字 \"営業部第二課\" は 10 ポイントでは印影に収まらず"},
        {{"--batch", csv, "--out-dir", Output("stamps")}, 2,
         "line 2: date: \"令和6年2月30日\" is no day of the calendar",
         "2 行目: 日付: \"令和6年2月30日\" という日は暦にありません"},
        {{"--top", "a", "--bottom", "b", "--scale", "17", "-o", out}, 2,
         "--scale: \"17\" is not a whole number from 1 to 16", "--scale: \"17\" は 1〜16 の整数ではありません"},
        {{"--top", "a", "--bottom", "b", "--colour", "red", "-o", out}, 2,
         "--colour red: no option of marupo-render takes this",
         "--colour red: marupo-render のどのオプションにも当てはまりません"},
        {{"--help"}, 0, "The stamp:", "印影:"},
        // The PDF module's own reasons.
        {{"--top", "a", "--bottom", "b", "--into", Output("notes.txt"), "-o", Output("x.pdf")}, 2,
         "the file is not a PDF file", "PDF ファイルではありません"},
        {{"--top", "a", "--bottom", "b", "--into", Output("cut.pdf"), "-o", Output("x.pdf")}, 2,
         "the file is damaged, and a reader would have to repair it",
         "ファイルが壊れていて、読むときに修復が要ります"},
    };
    for (const Case& c : cases) {
        for (const char* locale : {"C.UTF-8", "ja_JP.UTF-8"}) {
            SCOPED_TRACE(c.arguments.join(' ').toStdString() + " under " + locale);
            const Finished run = RunToEnd(
                "env", QStringList{QString("LC_ALL=") + locale, QStringLiteral(MARUPO_RENDER_PATH)} +
                           c.arguments);
            EXPECT_EQ(run.status, c.status) << run.errors.toStdString();
            const QString said = run.out + run.errors;
            const char* words = std::string(locale) == "C.UTF-8" ? c.english : c.japanese;
            EXPECT_TRUE(said.contains(QString::fromUtf8(words))) << said.toStdString();
            if (std::string(locale) == "C.UTF-8") {
                EXPECT_FALSE(said.contains(QString::fromUtf8(c.japanese))) << said.toStdString();
            }
        }
    }
}

// A batch killed while it writes leaves whole pictures only, and those it had finished are
// all there; at most the one picture being written is left as its temporary.
TEST_F(MarupoRender, BatchKilledWhileWritingLeavesOnlyWholePictures) {
    const QString csv = Output("members.csv");
    QByteArray rows = "top,bottom\n";
    for (int i = 0; i < 20000; ++i) rows += QString::fromUtf8("営業部,山田%1\n").arg(i).toUtf8();
    WriteFile(csv, rows);
    const QString folder = Output("stamps");
    QProcess batch;
    batch.start(QStringLiteral(MARUPO_RENDER_PATH), {"--batch", csv, "--out-dir", folder});
    ASSERT_TRUE(batch.waitForStarted());
    while (batch.state() == QProcess::Running && QDir(folder).entryList(QDir::Files).size() < 200)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(batch.state(), QProcess::Running) << "the batch ended before it could be killed";
    kill(static_cast<pid_t>(batch.processId()), SIGKILL);
    batch.waitForFinished();

    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    int temporaries = 0;
    int pictures = 0;
    for (const QString& name : names) {
        if (name.startsWith('.')) {
            EXPECT_TRUE(name.endsWith(".marupo-new")) << name.toStdString();
            ++temporaries;
            continue;
        }
        ++pictures;
        EXPECT_EQ(QImage(folder + "/" + name).size(), QSize(76, 76)) << name.toStdString();
    }
    EXPECT_LE(temporaries, 1);
    EXPECT_GE(pictures, 200);
    // The rows are written in order: the pictures are the first rows, none missing.
    EXPECT_TRUE(names.contains(QString("%1-").arg(pictures, 5, 10, QChar('0')) +
                               QString::fromUtf8("山田%1.png").arg(pictures - 1)))
        << pictures << " pictures, the last " << names.back().toStdString();
}

TEST_F(MarupoRender, UnwritableOutputIsStatusOneAndLeavesNoFile) {
    QDir(m_dir.path()).mkdir("taken");
    for (const QString& out : {Output("missing/stamp.png"), Output("missing/stamp.svg"),
                               Output("missing/stamp.pdf"), Output("taken")}) {
        SCOPED_TRACE(out.toStdString());
        const Finished run = Render({"--top", "a", "--bottom", "b", "-o", out});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.errors.contains(out)) << run.errors.toStdString();
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"taken"});
    EXPECT_TRUE(QDir(Output("taken")).isEmpty());
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
}

// The disk fills up while the picture is written: the old picture stays whole, no
// temporary is left, and the failure is reported with its reason.
TEST_F(MarupoRender, FullDiskKeepsTheOldPictureAndIsStatusOne) {
    const QString out = Output("stamp.png");
    ASSERT_EQ(Render({"--top", "a", "--bottom", "b", "-o", out}).status, 0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    const Finished run = Render({"--top", "c", "--bottom", "d", "-o", out}, /*fullDisk=*/true);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.contains(out)) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("too large")) << run.errors.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(Entries(m_dir.path()), QStringList{"stamp.png"});
}

// A device or FIFO is written in place and stays what it is; a symbolic link stays a link.
TEST_F(MarupoRender, DevicesFifosAndLinksAreWrittenThroughNotReplaced) {
    struct stat info {};
    const Finished full = Render({"--top", "a", "--bottom", "b", "-o", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_TRUE(full.errors.contains("/dev/full")) << full.errors.toStdString();
    ASSERT_EQ(stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "/dev/full was replaced";

    const QString fifo = Output("pipe");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile pipe(fifo);
        if (pipe.open(QIODevice::ReadOnly)) received = pipe.readAll();
    });
    const Finished piped = Render({"--top", "a", "--bottom", "b", "-o", fifo});
    reader.join();
    EXPECT_EQ(piped.status, 0) << piped.errors.toStdString();
    EXPECT_EQ(QImage::fromData(received, "PNG").size(), QSize(76, 76));
    ASSERT_EQ(lstat(fifo.toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";

    const QString target = Output("real.png");
    const QString link = Output("link.png");
    ASSERT_TRUE(QFile::link(target, link));
    const Finished linked = Render({"--top", "a", "--bottom", "b", "-o", link});
    EXPECT_EQ(linked.status, 0) << linked.errors.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QImage(target).size(), QSize(76, 76));
}

}  // namespace
}  // namespace marupo

namespace marupo {
namespace {

// A batch writes only into its folder: a link that stands at a picture's name is replaced
// by the picture, and what it points to is left alone.
TEST_F(MarupoRender, BatchReplacesLinksInItsFolderAndWritesNothingOutside) {
    QDir base(m_dir.path());
    base.mkdir("out");
    base.mkdir("other");
    WriteFile(Output("other/victim.txt"), "the user's notes\n");
    ASSERT_TRUE(QFile::link("../other/victim.txt", Output("out/0001-山田.png")));
    ASSERT_TRUE(QFile::link(Output("other/new.png"), Output("out/0002-鈴木.png")));
    const QString csv = Output("rows.csv");
    WriteFile(csv, "top,bottom\n営業,山田\n総務,鈴木\n");
    const Finished run = Render({"--batch", csv, "--out-dir", Output("out")});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_EQ(Contents(Output("other/victim.txt")), "the user's notes\n");
    EXPECT_EQ(Entries(Output("other")), QStringList{"victim.txt"});
    for (const char* name : {"out/0001-山田.png", "out/0002-鈴木.png"}) {
        const QFileInfo picture(Output(name));
        EXPECT_FALSE(picture.isSymLink()) << name;
        EXPECT_EQ(QImage(Output(name)).size(), QSize(76, 76)) << name;
    }
    EXPECT_EQ(Entries(Output("out")).size(), 2);
}

// The temporary of a write has a name of the program's own: a user's file that happens to
// be called like the picture with ".tmp" after it is never touched.
TEST_F(MarupoRender, WritingLeavesTheUsersOtherFilesAlone) {
    WriteFile(Output("keep.png.tmp"), "notes\n");
    ASSERT_EQ(Render({"--top", "a", "--bottom", "b", "-o", Output("keep.png")}).status, 0);
    EXPECT_EQ(Contents(Output("keep.png.tmp")), "notes\n");
    EXPECT_EQ(Entries(m_dir.path()), (QStringList{"keep.png", "keep.png.tmp"}));
}

// The standard output and other open descriptors are written in place, pipes among them.
TEST_F(MarupoRender, StandardOutputTakesThePictureThroughAPipe) {
    for (const char* target : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(target);
        const Finished run = Render({"--top", "a", "--bottom", "b", "-o", target});
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        EXPECT_EQ(QImage::fromData(run.outBytes, "PNG").size(), QSize(76, 76));
    }
}

// "-o -" is the standard output whatever it is: a file the shell opened (> out) takes the
// picture and the stamped document alike.
TEST_F(MarupoRender, StandardOutputMayBeAFileTheShellOpened) {
    const QString document = Output("report.pdf");
    ASSERT_EQ(Render({"--top", "a", "--bottom", "b", "-o", document}).status, 0);
    const QString named = Output("named.png");
    ASSERT_EQ(Render({"--top", "a", "--bottom", "b", "--date", "2024-05-01", "-o", named}).status,
              0);
    for (const QStringList& more : {QStringList{}, QStringList{"--into", document}}) {
        SCOPED_TRACE(more.join(' ').toStdString());
        const QString out = Output("out");
        const Finished run =
            RunToEnd("sh", QStringList{"-c", "out=$1; shift; exec \"$0\" \"$@\" -o - > \"$out\"",
                                       MARUPO_RENDER_PATH, out, "--top", "a", "--bottom", "b",
                                       "--date", "2024-05-01"} +
                               more);
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        const QByteArray written = Contents(out);
        if (more.isEmpty())
            EXPECT_EQ(written, Contents(named));
        else
            EXPECT_TRUE(written.startsWith(Contents(document)) &&
                        written.contains("/Subtype /Stamp"));
    }
}

// Past the file-size limit: "File too large", status 1, the old picture whole.
TEST_F(MarupoRender, FileSizeLimitIsReportedNotDiedOf) {
    const QString out = Output("stamp.png");
    ASSERT_EQ(Render({"--top", "a", "--bottom", "b", "-o", out}).status, 0);
    const QByteArray before = Contents(out);
    const Finished run =
        RunToEnd("sh", {"-c", "ulimit -f 1; exec \"$0\" \"$@\"", QStringLiteral(MARUPO_RENDER_PATH),
                        "--top", "a", "--bottom", "b", "--scale", "16", "-o", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.contains("File too large")) << run.errors.toStdString();
    EXPECT_EQ(Contents(out), before);
    EXPECT_EQ(Entries(m_dir.path()), QStringList{"stamp.png"});
}

// A folder whose parent is missing is not made, and the reason is the system's.
TEST_F(MarupoRender, BatchFolderThatCannotBeMadeSaysWhy) {
    const QString csv = Output("rows.csv");
    WriteFile(csv, "top,bottom\na,b\n");
    const QString nested = Output("nested/a/b");
    const Finished run = Render({"--batch", csv, "--out-dir", nested});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.contains("cannot create " + nested + ": No such file or directory"))
        << run.errors.toStdString();
    EXPECT_EQ(run.errors.count('\n'), 1);
}

// A disk that fills up ends the batch at the first picture that does not fit, with one line
// that says which row and how many pictures were written, and no picture half written.
TEST_F(MarupoRender, FullDiskEndsTheBatchWithOneLine) {
    QDir(m_dir.path()).mkdir("disk");
    const QString csv = Output("rows.csv");
    QByteArray rows = "top,bottom\n";
    for (int i = 0; i < 200; ++i) rows += "営業部,山田" + QByteArray::number(i) + "\n";
    WriteFile(csv, rows);
    const QString listing = Output("listing");
    // A small disk of the test's own, in a mount namespace of its own, where the system
    // gives one: containers and chroots often refuse unshare itself.
    const Finished probe = RunToEnd("unshare", {"-rm", "true"});
    if (probe.status != 0)
        GTEST_SKIP() << "no mount namespace for a small disk here (unshare -rm: "
                     << (probe.status < 0 ? std::string("not run")
                                          : probe.errors.trimmed().toStdString())
                     << ")";
    const Finished run = RunToEnd(
        "unshare", {"-rm", "sh", "-c",
                    "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 99; \"$0\" --batch \"$2\" "
                    "--out-dir \"$1/out\"; status=$?; ls -A \"$1/out\" > \"$3\"; exit $status",
                    QStringLiteral(MARUPO_RENDER_PATH), Output("disk"), csv, listing});
    if (run.status == 99 || run.status == -1)
        GTEST_SKIP() << "no mount namespace for a small disk here: " << run.errors.toStdString();
    EXPECT_EQ(run.status, 1) << run.errors.toStdString();
    EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
    const QStringList written =
        QString::fromUtf8(Contents(listing)).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(written.size(), 0);
    ASSERT_LT(written.size(), 200);
    for (int i = 0; i < written.size(); ++i)
        EXPECT_EQ(written[i],
                  QString::fromUtf8("%1-山田%2.png").arg(i + 1, 4, 10, QChar('0')).arg(i));
    EXPECT_TRUE(run.errors.contains(QString("line %1: ").arg(written.size() + 2)))
        << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("No space left on device")) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QString("%1 of 200 pictures written").arg(written.size())))
        << run.errors.toStdString();
}

// A pipe or FIFO gives its text once, to the first reader: the batch reads it whole, once,
// and draws from what it read.
TEST_F(MarupoRender, BatchReadsAFifoOrStandardInputOnce) {
    const QString fifo = Output("rows.fifo");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    std::thread writer([&] {
        QFile pipe(fifo);
        if (pipe.open(QIODevice::WriteOnly)) pipe.write("top,bottom\n営業,鈴木\n");
    });
    const Finished fromFifo = Render({"--batch", fifo, "--out-dir", Output("fifo")});
    writer.join();
    EXPECT_EQ(fromFifo.status, 0) << fromFifo.errors.toStdString();
    EXPECT_EQ(Entries(Output("fifo")), QStringList{QString::fromUtf8("0001-鈴木.png")});

    const Finished fromStdin = RunToEnd(
        "sh",
        {"-c", "printf 'top,bottom\\n総務,山田\\n' | \"$0\" --batch /dev/stdin --out-dir \"$1\"",
         QStringLiteral(MARUPO_RENDER_PATH), Output("stdin")});
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.errors.toStdString();
    EXPECT_EQ(Entries(Output("stdin")), QStringList{QString::fromUtf8("0001-山田.png")});
}

}  // namespace
}  // namespace marupo
