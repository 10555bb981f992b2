// --into over a corpus of unusual and damaged PDF files that other programs wrote: qpdf's
// own test files, from its Debian source package (scripts/test fetches it and names its
// folder in MARUPO_PDF_CORPUS). tests/data/pdf-corpus.txt lists each file with what stamping
// it comes to: stamped, or refused and why. No file may crash the renderer, hang it or fail
// it, and every stamped file must be a sound update of a file that qpdf did not repair, with
// the stamp where it was asked to be.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <iostream>
#include <map>

#include "file_testing.h"
#include "ink_testing.h"
#include "process_testing.h"

namespace marupo {
namespace {

// What a refusal's message says, as one word.
QString RefusalKind(const QString& message) {
    static const std::pair<const char*, const char*> kKinds[] = {
        {"is encrypted", "encrypted"},
        {"is not a PDF file", "not-pdf"},
        {"is damaged", "damaged"},
        {"there is no page", "no-page"},
        {"lies outside", "outside"},
        {"is certified", "certified"},
        {"media box", "no-box"},
        {"/Rotate", "rotation"},
        {"/UserUnit", "unit"},
        {"/Annots", "annots"},
        {"/Size", "size"},
        {"object numbers", "numbers"},
        {"cannot read", "unreadable"},
    };
    for (const auto& [says, kind] : kKinds) {
        if (message.contains(QString::fromUtf8(says))) return kind;
    }
    return "other: " + message.trimmed();
}

// The warnings of qpdf --check on a file, with the file's name taken out.
QSet<QString> CheckWarnings(const QString& path, bool* repaired = nullptr) {
    const Finished check = RunToEnd("qpdf", {"--check", path}, 60000);
    QSet<QString> warnings;
    for (QString line : (check.out + check.errors).split('\n')) {
        if (!line.startsWith("WARNING")) continue;
        line.replace(path, "FILE");
        warnings.insert(line);
        if (repaired && (line.contains("reconstruct") || line.contains("file is damaged")))
            *repaired = true;
    }
    return warnings;
}

// The top-left corner of page 1 as poppler draws it, at a point a pixel; empty where it
// cannot draw the page.
QImage Corner(const QString& pdf, const QString& base) {
    const Finished run = RunToEnd("pdftocairo",
                                  {"-png", "-cropbox", "-r", "72", "-f", "1", "-l", "1", "-x", "0",
                                   "-y", "0", "-W", "60", "-H", "60", "-singlefile", pdf, base},
                                  60000);
    if (run.status != 0) return {};
    return QImage(base + ".png").convertToFormat(QImage::Format_ARGB32);
}

// Page 1's /UserUnit, as qpdf reads it.
double PageUnit(const QString& pdf) {
    const QString page = RunToEnd("qpdf", {"--show-pages", pdf}).out.section('\n', 0, 0);
    const QRegularExpressionMatch id = QRegularExpression("page 1: (\\d+) (\\d+) R").match(page);
    if (!id.hasMatch()) return 1;
    const QString object =
        RunToEnd("qpdf", {"--show-object=" + id.captured(1) + "," + id.captured(2), pdf}).out;
    const QRegularExpressionMatch unit = QRegularExpression("/UserUnit ([0-9.]+)").match(object);
    return unit.hasMatch() ? unit.captured(1).toDouble() : 1;
}

TEST(PdfCorpus, EveryFileIsStampedSoundlyOrRefusedWithAReason) {
    const QString corpus = qEnvironmentVariable("MARUPO_PDF_CORPUS");
    if (corpus.isEmpty() || !QDir(corpus).exists()) {
        if (!qEnvironmentVariableIsEmpty("MARUPO_REQUIRE_CORPUS"))
            FAIL() << "no corpus at MARUPO_PDF_CORPUS=\"" << corpus.toStdString() << "\"";
        GTEST_SKIP() << "MARUPO_PDF_CORPUS names no folder: sh scripts/test fetches qpdf's test "
                        "files and names them there";
    }
    for (const char* tool : {"qpdf", "pdftocairo"}) {
        if (!Installed(tool))
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    }
    QFile list(QStringLiteral(MARUPO_TEST_DATA "/pdf-corpus.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    // MARUPO_RECORD_CORPUS names a file where the outcomes are written as the list has them,
    // to make the list anew after a change that should change them.
    QFile record(qEnvironmentVariable("MARUPO_RECORD_CORPUS"));
    const bool recording = !record.fileName().isEmpty();
    if (recording) {
        ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Text));
    }
    QTextStream recorded(&record);

    QTemporaryDir scratch;
    const QString output = scratch.filePath("out.pdf");
    std::map<QString, int> counts;
    int files = 0;
    int drawnByPoppler = 0;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QString file = line.section(' ', 0, 0);
        const QString expected = line.section(' ', 1);
        SCOPED_TRACE(file.toStdString());
        const QString input = corpus + "/" + file;
        ASSERT_TRUE(QFile::exists(input)) << "the corpus has no " << file.toStdString();
        ++files;
        QFile::remove(output);
        const Finished run =
            RunToEnd(MARUPO_RENDER_PATH,
                     {"--top", "営業部", "--bottom", "山田", "--date", "2024-05-01", "--into",
                      input, "--at", "5,5", "--size", "10", "-o", output},
                     60000);
        QString outcome;
        if (run.status == 0) {
            outcome = "stamped";
        } else if (run.status == 2) {
            outcome = "refused " + RefusalKind(run.errors);
            EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
            EXPECT_FALSE(QFile::exists(output));
        } else {
            outcome = run.status < 0 ? "crashed or hung" : "failed";
            ADD_FAILURE() << outcome.toStdString() << ": " << run.errors.toStdString();
        }
        ++counts[outcome];
        if (recording) recorded << file << ' ' << outcome << '\n';
        EXPECT_EQ(outcome.toStdString(), expected.toStdString()) << run.errors.toStdString();
        if (run.status != 0) continue;

        // A sound update of the file as it is.
        const std::string before = ReadBytes(input.toStdString());
        EXPECT_TRUE(ReadBytes(output.toStdString()).starts_with(before)) << "the input's bytes";
        bool repaired = false;
        const QSet<QString> had = CheckWarnings(input, &repaired);
        EXPECT_FALSE(repaired) << "a file that qpdf repairs was stamped";
        QSet<QString> found = CheckWarnings(output);
        found.subtract(had);
        EXPECT_TRUE(found.isEmpty()) << "qpdf --check finds what the input did not have: "
                                     << QStringList(found.values()).join("; ").toStdString();

        // The stamp where it was asked to be: 5 mm from the corner, 10 mm across, in the
        // page's unit of length, which poppler draws as a point.
        const QImage plain = Corner(input, scratch.filePath("plain"));
        const QImage stamped = Corner(output, scratch.filePath("stamped"));
        if (plain.isNull()) continue;  // poppler cannot draw the page itself
        ++drawnByPoppler;
        ASSERT_FALSE(stamped.isNull()) << "poppler draws the page but not the stamped one";
        QRect box;
        for (int y = 0; y < stamped.height(); ++y) {
            for (int x = 0; x < stamped.width(); ++x) {
                if (Inked(stamped.pixel(x, y)) && !Inked(plain.pixel(x, y)))
                    box |= QRect(x, y, 1, 1);
            }
        }
        const double unit = before.find("/UserUnit") == std::string::npos ? 1 : PageUnit(input);
        const double at = 5 / 25.4 * 72 / unit, side = 10 / 25.4 * 72 / unit;
        EXPECT_NEAR(box.left(), at, 2) << "the stamp's ink is not where asked";
        EXPECT_NEAR(box.top(), at, 2);
        EXPECT_NEAR(box.width(), side, 3);
        EXPECT_NEAR(box.height(), side, 3);
    }
    std::cout << files << " files, " << drawnByPoppler << " of the stamped drawn by poppler:";
    for (const auto& [outcome, count] : counts)
        std::cout << "\n  " << count << " " << outcome.toStdString();
    std::cout << std::endl;
}

}  // namespace
}  // namespace marupo
