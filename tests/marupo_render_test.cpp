// The command-line renderer, run as its own process the way a user runs it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/cp932.h"
#include "platform/qt_image.h"
#include "stamp/draw_stamp.h"

namespace marupo {
namespace {

struct RenderResult {
    int status;
    QString errors;
};

RenderResult Render(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(MARUPO_RENDER_PATH), arguments);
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

}  // namespace
}  // namespace marupo
