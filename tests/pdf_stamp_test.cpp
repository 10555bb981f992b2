// The renderer's --into: the stamp on a page of an existing PDF file, as an incremental
// update. Every output is checked by qpdf, begins with every byte of its input, and is drawn
// by poppler's pdftocairo, where the stamp must stand at the asked place, upright, as the
// standalone picture of the same size. The documents are made here: by a small writer of
// objects whose offsets it counts, by Qt's PDF writer, and by qpdf from those.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <iostream>
#include <map>
#include <regex>

#include "file_testing.h"
#include "ink_testing.h"
#include "process_testing.h"

namespace marupo {
namespace {

constexpr int kDpi = 144;  // pdftocairo's pixels: two a point

// A document of objects as written, with its cross-reference table counted as it goes:
// object 1 the catalogue, 2 the page tree, then what the case adds.
class PdfObjects {
  public:
    int Add(const std::string& body) {
        m_bodies.push_back(body);
        return static_cast<int>(m_bodies.size());
    }
    void Set(int number, const std::string& body) {
        m_bodies[static_cast<std::size_t>(number - 1)] = body;
    }
    std::string Bytes() const {
        std::string pdf = "%PDF-1.7\n";
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i < m_bodies.size(); ++i) {
            offsets.push_back(pdf.size());
            pdf += std::to_string(i + 1) + " 0 obj\n" + m_bodies[i] + "\nendobj\n";
        }
        const std::size_t table = pdf.size();
        pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
        char entry[24];
        for (const std::size_t offset : offsets) {
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            pdf += entry;
        }
        return pdf + "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
               " /Root 1 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    }

  private:
    std::vector<std::string> m_bodies;
};

std::string Stream(const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// One page whose dictionary ends with the given entries (empty resources unless they are
// among them), a frame and a bar drawn in blue; the tree's own entries, which the page
// inherits, given too; and, where asked, an array object of one annotation.
std::string OnePage(const std::string& pageEntries, const std::string& treeEntries = "",
                    std::string* annotsBody = nullptr) {
    PdfObjects pdf;
    pdf.Add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add("<< /Type /Pages /Kids [3 0 R] /Count 1 " + treeEntries + " >>");
    const int page = pdf.Add("");
    const int content =
        pdf.Add(Stream("0 0 1 RG 6 w 0 0 2000 2000 re S 0 0 1 rg 100 300 200 60 re f"));
    std::string entries = pageEntries;
    if (annotsBody) {
        const int square =
            pdf.Add("<< /Type /Annot /Subtype /Square /Rect [100 100 160 160] /C [0 0 1] /F 4 >>");
        const int array = pdf.Add("[" + std::to_string(square) + " 0 R]");
        entries += " /Annots " + std::to_string(array) + " 0 R";
        *annotsBody = std::to_string(square);
    }
    if (entries.find("/Resources") == std::string::npos) entries += " /Resources << >>";
    pdf.Set(page, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(content) + " 0 R " +
                      entries + " >>");
    return pdf.Bytes();
}

class PdfStamp : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"qpdf", "pdftocairo"}) {
            if (!Installed(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        }
    }
    std::string Path(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        WriteBytes(Path(name), bytes);
        return Path(name);
    }
    // qpdf making a fixture from another; true where it did.
    static bool Qpdf(const QStringList& arguments) {
        return RunToEnd("qpdf", arguments).status == 0;
    }

    // Stamps the document into name and checks what every stamped file must be.
    Finished Stamp(const std::string& document, const std::string& output,
                   const QStringList& place) {
        const QStringList stamp{"--top",  "営業部",     "--bottom",     "山田",
                                "--date", "2024-05-01", "--transparent"};
        const Finished run =
            RunToEnd(MARUPO_RENDER_PATH, stamp + place +
                                             QStringList{"--into", QString::fromStdString(document),
                                                         "-o", QString::fromStdString(output)});
        return run;
    }
    void ExpectSoundUpdateOf(const std::string& before, const std::string& output) {
        const std::string after = ReadBytes(output);
        EXPECT_TRUE(after.starts_with(before)) << "the input's bytes are not kept";
        EXPECT_GT(after.size(), before.size());
        const Finished check = RunToEnd("qpdf", {"--check", QString::fromStdString(output)});
        EXPECT_EQ(check.status, 0) << check.out.toStdString() << check.errors.toStdString();
    }

    // The page as pdftocairo draws it, at the test's density or at a side of so many pixels.
    QImage Rendered(const std::string& pdf, int page, int side = 0) {
        const QString base = QString::fromStdString(pdf) + "-" + QString::number(page);
        const QStringList size = side ? QStringList{"-scale-to", QString::number(side)}
                                      : QStringList{"-r", QString::number(kDpi)};
        // As a viewer shows it: the crop box, not the whole media box.
        const Finished run = RunToEnd(
            "pdftocairo", QStringList{"-png", "-cropbox"} + size +
                              QStringList{"-f", QString::number(page), "-l", QString::number(page),
                                          "-singlefile", QString::fromStdString(pdf), base});
        EXPECT_EQ(run.status, 0) << run.errors.toStdString();
        return QImage(base + ".png").convertToFormat(QImage::Format_ARGB32);
    }
    // The standalone picture of the same stamp, drawn at the same density.
    QImage Standalone(double sizeMillimetres) {
        const std::string pdf = Path("standalone.pdf");
        EXPECT_EQ(RunToEnd(MARUPO_RENDER_PATH,
                           {"--top", "営業部", "--bottom", "山田", "--date", "2024-05-01",
                            "--transparent", "-o", QString::fromStdString(pdf)})
                      .status,
                  0);
        return Rendered(pdf, 1, static_cast<int>(std::lround(sizeMillimetres / 25.4 * kDpi)));
    }

    // Where the stamp's red stands on the drawn page: its box of new ink.
    static QRect NewInk(const QImage& stamped, const QImage& plain) {
        QRect box;
        for (int y = 0; y < stamped.height(); ++y) {
            for (int x = 0; x < stamped.width(); ++x) {
                if (Inked(stamped.pixel(x, y)) && !Inked(plain.pixel(x, y)))
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    }

    // The stamp stands at the place, upright, as the standalone picture.
    void ExpectStampAt(const QImage& stamped, const QImage& plain, double xMm, double yMm,
                       double sizeMm) {
        const QRect box = NewInk(stamped, plain);
        const auto px = [](double mm) { return mm / 25.4 * kDpi; };
        SCOPED_TRACE("the new ink's box " + std::to_string(box.x()) + "," +
                     std::to_string(box.y()) + " " + std::to_string(box.width()) + "x" +
                     std::to_string(box.height()));
        EXPECT_NEAR(box.left(), px(xMm), 1.5);
        EXPECT_NEAR(box.top(), px(yMm), 1.5);
        EXPECT_NEAR(box.width(), px(sizeMm), 2.5);
        EXPECT_NEAR(box.height(), px(sizeMm), 2.5);
        const QImage expected = Standalone(sizeMm);
        const QImage found = stamped.copy(QRect(
            QPoint(static_cast<int>(std::lround(px(xMm))), static_cast<int>(std::lround(px(yMm)))),
            expected.size()));
        int ink = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) ink += Inked(expected.pixel(x, y));
        EXPECT_LE(StrayInk(found, expected), ink / 50) << "ink where the stamp has none (turned?)";
        EXPECT_LE(StrayInk(expected, found), ink / 50) << "the stamp's ink missing";
    }

    QTemporaryDir m_dir;
};

// Each kind of page and file, stamped where asked and seen there as the viewer shows it.
TEST_F(PdfStamp, StandsWhereAskedOnEveryKindOfPage) {
    const std::string a4 = "/MediaBox [0 0 595 842]";
    struct Case {
        const char* name;
        std::string document;
        QStringList place;
        double x, y, size;
    };
    std::vector<Case> cases = {
        {"plain page", OnePage(a4), {"--at", "150,20"}, 150, 20, 20.1},
        {"turned 90", OnePage(a4 + " /Rotate 90"), {"--at", "250,20"}, 250, 20, 20.1},
        {"turned 180",
         OnePage(a4 + " /Rotate 180"),
         {"--at", "30,240", "--size", "30"},
         30,
         240,
         30},
        {"turned 270", OnePage(a4 + " /Rotate -90"), {"--at", "10,150"}, 10, 150, 20.1},
        {"rotation and box inherited",
         OnePage("", "/MediaBox [0 0 595 842] /Rotate 90"),
         {"--at", "200,100"},
         200,
         100,
         20.1},
        {"crop box away from 0,0",
         OnePage("/MediaBox [0 0 700 900] /CropBox [50 40 645 882]"),
         {"--at", "150,20"},
         150,
         20,
         20.1},
        {"stamp to the page's edge", OnePage(a4), {"--at", "189.8,276.9"}, 189.8, 276.9, 20.1},
    };
    std::string annotated;
    cases.push_back({"page with an annotation array of its own",
                     OnePage(a4, "", &annotated),
                     {"--at", "100,100"},
                     100,
                     100,
                     20.1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = Write("in.pdf", c.document);
        const std::string output = Path("out.pdf");
        const Finished run = Stamp(input, output, c.place);
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        ExpectSoundUpdateOf(c.document, output);
        ExpectStampAt(Rendered(output, 1), Rendered(input, 1), c.x, c.y, c.size);
    }
}

// Files as other programs write them: Qt's writer with two pages, and the same rewritten by
// qpdf with a cross-reference stream and object streams, whose update is a stream too.
TEST_F(PdfStamp, KeepsTheFilesOwnCrossReferenceKind) {
    const std::string qt = Path("qt.pdf");
    {
        QPdfWriter writer(QString::fromStdString(qt));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.drawText(100, 100, "page one");
        writer.newPage();
        painter.drawText(100, 100, "page two");
    }
    const std::string streams = Path("streams.pdf");
    ASSERT_TRUE(Qpdf({"--object-streams=generate", QString::fromStdString(qt),
                      QString::fromStdString(streams)}));
    struct Case {
        const char* name;
        std::string input;
        const char* kind;  // what follows the last startxref's offset
    };
    for (const Case& c : {Case{"Qt's table", qt, "xref"}, Case{"qpdf's stream", streams, "obj"}}) {
        SCOPED_TRACE(c.name);
        const std::string output = Path("out.pdf");
        const Finished run = Stamp(c.input, output, {"--page", "2", "--at", "120,200"});
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        ExpectSoundUpdateOf(ReadBytes(c.input), output);
        const std::string bytes = ReadBytes(output);
        const std::size_t last = std::stoul(bytes.substr(bytes.rfind("startxref") + 10));
        EXPECT_NE(bytes.substr(last, 24).find(c.kind), std::string::npos) << bytes.substr(last, 24);
        const std::string before = ReadBytes(c.input);
        const std::size_t previous = std::stoul(before.substr(before.rfind("startxref") + 10));
        EXPECT_NE(bytes.find("/Prev " + std::to_string(previous)), std::string::npos)
            << "no /Prev to the last section";
        ExpectStampAt(Rendered(output, 2), Rendered(c.input, 2), 120, 200, 20.1);
        const QImage first = Rendered(output, 1);
        EXPECT_TRUE(NewInk(first, Rendered(c.input, 1)).isEmpty()) << "the first page changed";
    }
}

// An annotation a viewer can move, hide or delete: a Stamp with its appearance, printable,
// named uniquely, dated, its words as UTF-16BE text; a second stamp makes a second one.
TEST_F(PdfStamp, AnnotationCarriesItsWordsAndASecondStampAddsASecond) {
    const std::string input = Write("in.pdf", OnePage("/MediaBox [0 0 595 842]"));
    const std::string once = Path("once.pdf");
    const std::string twice = Path("twice.pdf");
    ASSERT_EQ(Stamp(input, once, {"--at", "10,10"}).status, 0);
    ASSERT_EQ(Stamp(once, twice, {"--at", "100,100"}).status, 0);
    ExpectSoundUpdateOf(ReadBytes(once), twice);
    const QString text = QString::fromStdString(ReadBytes(twice));
    const QRegularExpression annotation(
        "/Subtype /Stamp /Rect \\[[^]]+\\] /AP << /N \\d+ 0 R >> /F 4 /P 3 0 R "
        "/NM \\((marupo-[0-9a-f]+)\\) /M \\(D:\\d{14}[+-]\\d\\d'\\d\\d'\\) "
        "/Contents <FEFF([0-9A-F]+)> /T <FEFF5C717530>");
    QStringList names;
    for (auto it = annotation.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        names << m.captured(1);
        const QByteArray utf16 = QByteArray::fromHex(m.captured(2).toLatin1());
        QString contents;
        for (qsizetype i = 0; i + 1 < utf16.size(); i += 2)
            contents += QChar(static_cast<char16_t>(static_cast<unsigned char>(utf16[i]) << 8 |
                                                    static_cast<unsigned char>(utf16[i + 1])));
        EXPECT_EQ(contents, QString::fromUtf8("日付印 2024/05/01 営業部 山田"));
    }
    ASSERT_EQ(names.size(), 2) << "two stamps, two annotations";
    EXPECT_NE(names[0], names[1]) << "the names are not unique";
    EXPECT_NE(text.indexOf(QRegularExpression("/Annots \\[\\d+ 0 R \\d+ 0 R\\]")), -1)
        << "the page lists both";
    const QImage drawn = Rendered(twice, 1);
    const QImage plain = Rendered(input, 1);
    ExpectStampAt(drawn.copy(0, 0, 300, 300), plain.copy(0, 0, 300, 300), 10, 10, 20.1);
}

// A page whose annotations are an array object of its own: that array is what changes, and
// the annotation that was there stays.
TEST_F(PdfStamp, ExtendsAnIndirectAnnotationArray) {
    std::string square;
    const std::string document = OnePage("/MediaBox [0 0 595 842]", "", &square);
    const std::string input = Write("in.pdf", document);
    const std::string output = Path("out.pdf");
    ASSERT_EQ(Stamp(input, output, {"--at", "100,100"}).status, 0);
    const std::string bytes = ReadBytes(output).substr(document.size());
    const std::smatch m = [&] {
        std::smatch found;
        std::regex_search(bytes, found,
                          std::regex("\\n6 0 obj\\n\\[" + square + " 0 R (\\d+) 0 R\\]"));
        return found;
    }();
    EXPECT_FALSE(m.empty()) << "the annotation array is not extended:\n"
                            << bytes.substr(bytes.size() - 600);
    EXPECT_EQ(bytes.find("\n3 0 obj"), std::string::npos) << "the page changed too";
}

// --flatten: the stamp into the page's content, after the page's own between q and Q, under
// a resource name the page does not use; no annotation.
TEST_F(PdfStamp, FlattenDrawsIntoThePage) {
    const std::string document = OnePage(
        "/MediaBox [0 0 595 842] /Rotate 90 /Resources << /XObject << /MarupoStamp 4 0 R >> >>");
    const std::string input = Write("in.pdf", document);
    const std::string output = Path("out.pdf");
    const Finished run = Stamp(input, output, {"--at", "100,50", "--flatten"});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    ExpectSoundUpdateOf(document, output);
    const std::string added = ReadBytes(output).substr(document.size());
    EXPECT_EQ(added.find("/Annot"), std::string::npos);
    EXPECT_NE(added.find("/MarupoStamp1 "), std::string::npos) << "the name in use was taken";
    EXPECT_NE(added.find("q\nendstream"), std::string::npos);
    ExpectStampAt(Rendered(output, 1), Rendered(input, 1), 100, 50, 20.1);
}

// What cannot be stamped is refused with one line and status 2, and nothing is written;
// an output that cannot be written is status 1.
TEST_F(PdfStamp, RefusesWhatCannotBeStampedAndWritesNothing) {
    const std::string good = Write("good.pdf", OnePage("/MediaBox [0 0 595 842]"));
    std::string damaged = ReadBytes(good);
    damaged.replace(damaged.rfind("startxref\n") + 10, 3, "999");
    const std::string encrypted = Path("encrypted.pdf");
    ASSERT_TRUE(Qpdf({"--encrypt", "u", "o", "256", "--", QString::fromStdString(good),
                      QString::fromStdString(encrypted)}));
    struct Case {
        const char* name;
        std::string input;
        QStringList place;
        const char* says;
        int status;
    };
    const Case cases[] = {
        {"encrypted", encrypted, {}, "encrypted", 2},
        {"cross-reference to be rebuilt",
         Write("damaged.pdf", damaged),
         {},
         "cannot read the file as it stands",
         2},
        {"no such page", good, {"--page", "2"}, "there is no page 2: the file has 1 page", 2},
        {"off the right edge",
         good,
         {"--at", "200,10"},
         "lies outside page 1, which is 209.9 × 297 mm",
         2},
        {"off the bottom", good, {"--at", "10,280"}, "lies outside page 1", 2},
        {"bad place", good, {"--at", "10;20"}, "--at 10;20", 2},
        {"negative place", good, {"--at", "-1,20"}, "--at -1,20", 2},
        {"not a PDF", Write("text.pdf", "just text\n"), {}, "cannot read the file as it stands", 2},
        {"missing file", Path("missing.pdf"), {}, "No such file or directory", 2},
        {"a folder", m_dir.path().toStdString(), {}, "cannot read", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = Path("out.pdf");
        const Finished run = Stamp(c.input, output, c.place);
        EXPECT_EQ(run.status, c.status) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.says))) << run.errors.toStdString();
        EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(output)));
    }
    const Finished unwritable = Stamp(good, Path("no/such/folder/out.pdf"), {});
    EXPECT_EQ(unwritable.status, 1) << unwritable.errors.toStdString();
    const Finished options =
        RunToEnd(MARUPO_RENDER_PATH, {"--top", "a", "--bottom", "b", "--page", "2", "-o", "x.pdf"});
    EXPECT_EQ(options.status, 2);
    EXPECT_TRUE(options.errors.contains("--page requires --into")) << options.errors.toStdString();
}

// A renderer without its PDF module (copied away from it) says so in one line; every other
// picture it still draws.
TEST_F(PdfStamp, MissingModuleIsReportedAndWritesNothing) {
    const QString alone = m_dir.filePath("alone/marupo-render");
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("alone")));
    ASSERT_TRUE(QFile::copy(MARUPO_RENDER_PATH, alone));
    const std::string good = Write("good.pdf", OnePage("/MediaBox [0 0 595 842]"));
    const QString output = m_dir.filePath("out.pdf");
    const QStringList stamp{"--top", "営業部", "--bottom", "山田"};
    const Finished run =
        RunToEnd(alone, stamp + QStringList{"--into", QString::fromStdString(good), "-o", output});
    EXPECT_EQ(run.status, 1) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("the PDF stamping module cannot be loaded"))
        << run.errors.toStdString();
    EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_EQ(RunToEnd(alone, stamp + QStringList{"-o", m_dir.filePath("one.png")}).status, 0);
}

// -o may name the input: the file is replaced whole by its stamped self.
TEST_F(PdfStamp, OutputMayBeTheInputItself) {
    const std::string document = OnePage("/MediaBox [0 0 595 842]");
    const std::string file = Write("report.pdf", document);
    ASSERT_EQ(Stamp(file, file, {"--at", "150,20"}).status, 0);
    ExpectSoundUpdateOf(document, file);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
}

// A signed document stays signed: the signature, made here with poppler's pdfsig and a
// certificate of the test's own, is still valid for the revision it signed.
TEST_F(PdfStamp, SignatureStaysValidForTheRevisionItSigned) {
    for (const char* tool : {"pdfsig", "certutil", "pk12util", "openssl"}) {
        if (!Installed(tool))
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    }
    const QString folder = m_dir.path();
    const QString nss = "sql:" + folder + "/nss";
    QDir(folder).mkpath("nss");
    const auto run = [&](const QString& command) {
        const Finished done = RunToEnd("sh", {"-c", command});
        EXPECT_EQ(done.status, 0) << command.toStdString() << "\n" << done.errors.toStdString();
        return done;
    };
    run("certutil -N -d " + nss + " --empty-password");
    run("openssl req -x509 -newkey rsa:2048 -nodes -keyout " + folder + "/key.pem -out " + folder +
        "/cert.pem -days 2 -subj '/CN=Marupo Test Signer' 2>/dev/null");
    run("openssl pkcs12 -export -inkey " + folder + "/key.pem -in " + folder +
        "/cert.pem -name signer -out " + folder + "/signer.p12 -passout pass:");
    run("pk12util -i " + folder + "/signer.p12 -d " + nss + " -W ''");
    const std::string input = Write("in.pdf", OnePage("/MediaBox [0 0 595 842]"));
    const std::string signedPdf = Path("signed.pdf");
    run("pdfsig -add-signature -nssdir " + nss + " -nick signer " + QString::fromStdString(input) +
        " " + QString::fromStdString(signedPdf));
    const std::string output = Path("stamped.pdf");
    const Finished stamped = Stamp(signedPdf, output, {"--at", "150,20"});
    ASSERT_EQ(stamped.status, 0) << stamped.errors.toStdString();
    ExpectSoundUpdateOf(ReadBytes(signedPdf), output);
    const Finished verdict =
        run("pdfsig -nssdir " + nss + " " + QString::fromStdString(output) + " 2>/dev/null");
    std::cout << verdict.out.toStdString();
    EXPECT_TRUE(verdict.out.contains("Signature Validation: Signature is Valid."))
        << verdict.out.toStdString();
    EXPECT_TRUE(verdict.out.contains("Not total document signed")) << verdict.out.toStdString();
    ExpectStampAt(Rendered(output, 1), Rendered(signedPdf, 1), 150, 20, 20.1);
}

}  // namespace
}  // namespace marupo
