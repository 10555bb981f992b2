// The command-line renderer, run as its own process the way a user runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>

#include "platform/cp932.h"
#include "platform/qt/qt_surface.h"
#include "stamp/draw_stamp.h"

namespace marupo {
namespace {

struct RenderResult {
    int status;
    QString errors;
};

// Runs the renderer; on a full disk, every write to a file fails as it does with ENOSPC.
RenderResult Render(const QStringList& arguments, bool fullDisk = false) {
    QProcess process;
    if (fullDisk) {
        process.start("sh", QStringList{"-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\"",
                                        QStringLiteral(MARUPO_RENDER_PATH)} +
                                arguments);
    } else {
        process.start(QStringLiteral(MARUPO_RENDER_PATH), arguments);
    }
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

class MarupoRender : public testing::Test {
  protected:
    QString Output(const char* name) { return m_dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir m_dir;
};

TEST_F(MarupoRender, WritesExactlyThePictureThatDrawStampPaints) {
    const QString out = Output("stamp.png");
    const RenderResult run = Render({"--top", "○○支部", "--bottom", "見本花子", "--date",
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = c.arguments;
        if (!arguments.contains("--output") && std::string(c.name) != "no output") {
            arguments << "-o" << Output("bad.png");
        }
        const RenderResult run = Render(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.mentions))) << run.errors.toStdString();
        EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(Output("bad.png")));
    }
}

TEST_F(MarupoRender, UnwritableOutputIsStatusOneAndLeavesNoFile) {
    QDir(m_dir.path()).mkdir("taken");
    for (const QString& out : {Output("missing/stamp.png"), Output("taken")}) {
        SCOPED_TRACE(out.toStdString());
        const RenderResult run = Render({"--top", "a", "--bottom", "b", "-o", out});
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

    const RenderResult run = Render({"--top", "c", "--bottom", "d", "-o", out}, /*fullDisk=*/true);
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
    const RenderResult full = Render({"--top", "a", "--bottom", "b", "-o", "/dev/full"});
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
    const RenderResult piped = Render({"--top", "a", "--bottom", "b", "-o", fifo});
    reader.join();
    EXPECT_EQ(piped.status, 0) << piped.errors.toStdString();
    EXPECT_EQ(QImage::fromData(received, "PNG").size(), QSize(76, 76));
    ASSERT_EQ(lstat(fifo.toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";

    const QString target = Output("real.png");
    const QString link = Output("link.png");
    ASSERT_TRUE(QFile::link(target, link));
    const RenderResult linked = Render({"--top", "a", "--bottom", "b", "-o", link});
    EXPECT_EQ(linked.status, 0) << linked.errors.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QImage(target).size(), QSize(76, 76));
}

}  // namespace
}  // namespace marupo
