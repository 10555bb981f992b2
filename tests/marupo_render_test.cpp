// The command-line renderer, run as its own process the way a user runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <thread>

#include "platform/cp932.h"
#include "platform/qt/qt_surface.h"
#include "process_testing.h"
#include "stamp/draw_stamp.h"

namespace marupo {
namespace {

// Runs the renderer; on a full disk, every write to a file fails as it does with ENOSPC.
Finished Render(const QStringList& arguments, bool fullDisk = false) {
    if (!fullDisk) return RunToEnd(QStringLiteral(MARUPO_RENDER_PATH), arguments, 30000);
    return RunToEnd("sh",
                    QStringList{"-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\"",
                                QStringLiteral(MARUPO_RENDER_PATH)} +
                        arguments,
                    30000);
}

class MarupoRender : public testing::Test {
  protected:
    QString Output(const char* name) { return m_dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir m_dir;
};

TEST_F(MarupoRender, WritesExactlyThePictureThatDrawStampPaints) {
    const QString out = Output("stamp.png");
    const Finished run = Render({"--top", "○○支部", "--bottom", "見本花子", "--date",
                                     "2024-05-01", "--font-size", "16", "-o", out});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();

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
    const Case cases[] = {
        {"unknown option", {"--top", "a", "--bottom", "b", "--colour", "red"}, "--colour"},
        {"no date", {"--top", "a", "--bottom", "b", "--date", "2024-13-01"}, "2024-13-01"},
        {"not a date", {"--top", "a", "--bottom", "b", "--date", "May 1st"}, "May 1st"},
        {"negative year", {"--top", "a", "--bottom", "b", "--date", "-001-01-01"}, "-001-01-01"},
        {"year zero", {"--top", "a", "--bottom", "b", "--date", "0000-01-01"}, "0000-01-01"},
        {"not a number", {"--top", "a", "--bottom", "b", "--font-size", "big"}, "big"},
        {"no output", {"--top", "a", "--bottom", "b"}, "--output"},
        {"text without CP932 form", {"--top", "😀", "--bottom", "b"}, "U+1F600"},
        {"no top text", {"--bottom", "b"}, "--top"},
        {"no such ink", {"--top", "a", "--bottom", "b", "--color", "pink"}, "pink"},
        {"ink not hex", {"--top", "a", "--bottom", "b", "--color", "#12345G"}, "#12345G"},
        {"era before 1873",
         {"--top", "a", "--bottom", "b", "--date", "1872-12-31", "--date-format", "gge"},
         "1873"},
        {"unclosed quote", {"--top", "a", "--bottom", "b", "--date-format", "\"yyyy"}, "quote"},
        {"settings without a stamp", {"--from-settings", "/nonexistent/marupo.ini"}, "Name"},
        {"batch without a folder", {"--batch", "/nonexistent/a.csv"}, "--out-dir"},
        {"scale too large", {"--top", "a", "--bottom", "b", "--scale", "17"}, "--scale"},
        {"scale zero", {"--top", "a", "--bottom", "b", "--scale", "0"}, "--scale"},
        {"scale and dpi", {"--top", "a", "--bottom", "b", "--scale", "2", "--dpi", "300"}, "--dpi"},
        {"batch that cannot be read", {"--batch", "/nonexistent/a.csv", "--out-dir", "/tmp"},
         "/nonexistent/a.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = c.arguments;
        if (!arguments.contains("--output") && std::string(c.name) != "no output") {
            arguments << "-o" << Output("bad.png");
        }
        const Finished run = Render(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.mentions))) << run.errors.toStdString();
        EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(Output("bad.png")));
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
        {"era's initial", {"--top", "a", "--bottom", "b", "--date", "1989-01-07", "--date-format",
                           "gee/mm/dd"},
         Painted("a", "b", 10, "S64/01/07")},
        {"indigo", {"--top", "a", "--bottom", "b", "--date", "2024-05-01", "--color", "藍"},
         Painted("a", "b", 10, "2024/05/01", {0x16, 0x5E, 0x83})},
        {"hex ink", {"--top", "a", "--bottom", "b", "--date", "2024-05-01", "--color", "#1a2B3c"},
         Painted("a", "b", 10, "2024/05/01", {0x1A, 0x2B, 0x3C})},
        {"settings", {"--from-settings", ini, "--date", "2024-05-01"},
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

    ASSERT_EQ(Render({"--top", "a", "--bottom", "b", "--dpi", "600", "-o", out}).status, 0);
    const QImage print(out);
    EXPECT_EQ(print.size(), QSize(456, 456)) << "6 times the design for 600 dpi";
    EXPECT_EQ(print.dotsPerMeterX(), 23622);
}

// The transparent picture's alpha is exactly the mask of the ink.
TEST_F(MarupoRender, TransparentWhiteLeavesTheInkOpaque) {
    const QString out = Output("stamp.png");
    const Finished run = Render(
        {"--top", "○○支部", "--bottom", "見本花子", "--date", "2024-05-01", "--transparent", "-o", out});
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

// A department's stamps from one CSV file: one picture per good row, named from its number
// and its name; each bad row reported with its number and skipped; nothing written outside
// the folder, whatever the names hold.
TEST_F(MarupoRender, BatchWritesOnePicturePerRowAndReportsTheRest) {
    const QString csv = Output("members.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("top,bottom,date,size\n"
               "○○支部,山田太郎,2024-05-01,10\n"
               "営業部,../x,2019-05-01,16\n"
               "a,b,2024-13-01,\n"
               "😀,b\n"
               "x,/,,big\n"
               "q,\"line\nbreak\"\n"
               "総務,/,2024-05-01\n");
    file.close();
    const QString folder = Output("stamps");
    const Finished run = Render({"--batch", csv, "--out-dir", folder, "--date-format",
                                     "gge.m.d", "--date", "2024-06-01"});
    EXPECT_EQ(run.status, 2) << "some rows were skipped";
    for (const char* row : {"row 3: date", "row 4: top text", "row 5: font size", "row 6: bottom"}) {
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(row))) << row << "\n"
                                                                 << run.errors.toStdString();
    }
    EXPECT_EQ(run.errors.count('\n'), 4) << run.errors.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{QString::fromUtf8("0001-山田太郎.png"), "0002-_._x.png", "0007-_.png"}));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              (QStringList{"members.csv", "stamps"}))
        << "something was written beside the folder";
    EXPECT_EQ(QImage(folder + QString::fromUtf8("/0002-_._x.png")).convertToFormat(QImage::Format_RGB32),
              Painted("営業部", "../x", 16, "令和元.5.1"));
    EXPECT_EQ(QImage(folder + "/0007-_.png").convertToFormat(QImage::Format_RGB32),
              Painted("総務", "/", 10, "令和6.5.1"));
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
