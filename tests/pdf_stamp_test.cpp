// The renderer's --into: the stamp on a page of an existing PDF file, as an incremental
// update. Every output is checked by qpdf, begins with every byte of its input, and is drawn
// by poppler's pdftocairo, where the stamp must stand at the asked place, upright, as the
// standalone picture of the same size. The documents are made here: by a small writer of
// objects whose offsets it counts, by Qt's PDF writer, and by qpdf from those.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QScopeGuard>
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

// How a document's file is written around its objects, for the cases that are not as they
// should be.
struct PdfLayout {
    std::string before;   // bytes before the header, which offsets do not count
    std::string size;     // the trailer's /Size as written, where not the count
    int misplaced = 0;    // an object whose cross-reference entry is a byte off
    std::string trailer;  // more of the trailer's entries
};
PdfLayout Preceded(std::string bytes) {
    PdfLayout layout;
    layout.before = std::move(bytes);
    return layout;
}
PdfLayout SizeGiven(std::string size) {
    PdfLayout layout;
    layout.size = std::move(size);
    return layout;
}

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
    std::string Bytes(const PdfLayout& layout = {}) const {
        std::string pdf = "%PDF-1.7\n";
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i < m_bodies.size(); ++i) {
            offsets.push_back(pdf.size() + (static_cast<int>(i) + 1 == layout.misplaced));
            pdf += std::to_string(i + 1) + " 0 obj\n" + m_bodies[i] + "\nendobj\n";
        }
        const std::size_t table = pdf.size();
        pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
        char entry[24];
        for (const std::size_t offset : offsets) {
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            pdf += entry;
        }
        const std::string size =
            layout.size.empty() ? std::to_string(offsets.size() + 1) : layout.size;
        return layout.before + pdf + "trailer\n<< /Size " + size + " /Root 1 0 R " +
               layout.trailer + ">>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    }

  private:
    std::vector<std::string> m_bodies;
};

std::string Stream(const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

constexpr const char* kA4 = "/MediaBox [0 0 595 842]";
// What the pages show: a frame and a bar in blue.
constexpr const char* kPageDrawing = "0 0 1 RG 6 w 0 0 2000 2000 re S 0 0 1 rg 100 300 200 60 re f";

// One page whose dictionary ends with the given entries (empty resources unless they are
// among them), drawing the content given; the tree's own entries, which the page inherits,
// given too; and, where asked, an array object of one annotation. Object 3 is the page, 4
// its content.
PdfObjects OnePageObjects(const std::string& pageEntries, const std::string& treeEntries = "",
                          std::string* annotsBody = nullptr,
                          const std::string& content = kPageDrawing) {
    PdfObjects pdf;
    pdf.Add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add("<< /Type /Pages /Kids [3 0 R] /Count 1 " + treeEntries + " >>");
    const int page = pdf.Add("");
    const int stream = pdf.Add(Stream(content));
    std::string entries = pageEntries;
    if (annotsBody) {
        const int square =
            pdf.Add("<< /Type /Annot /Subtype /Square /Rect [100 100 160 160] /C [0 0 1] /F 4 >>");
        const int array = pdf.Add("[" + std::to_string(square) + " 0 R]");
        entries += " /Annots " + std::to_string(array) + " 0 R";
        *annotsBody = std::to_string(square);
    }
    if (entries.find("/Resources") == std::string::npos) entries += " /Resources << >>";
    pdf.Set(page, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(stream) + " 0 R " +
                      entries + " >>");
    return pdf;
}
std::string OnePage(const std::string& pageEntries, const std::string& treeEntries = "",
                    std::string* annotsBody = nullptr) {
    return OnePageObjects(pageEntries, treeEntries, annotsBody).Bytes();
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
    // Two A4 pages as Qt's PDF writer makes them, in qt.pdf.
    std::string TwoPagesByQt() {
        const std::string qt = Path("qt.pdf");
        QPdfWriter writer(QString::fromStdString(qt));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.drawText(100, 100, "page one");
        writer.newPage();
        painter.drawText(100, 100, "page two");
        return qt;
    }
    // qpdf making a fixture from another; true where it did.
    static bool Qpdf(const QStringList& arguments) {
        return RunToEnd("qpdf", arguments).status == 0;
    }

    // Stamps the document into name and checks what every stamped file must be.
    Finished Stamp(const std::string& document, const std::string& output,
                   const QStringList& place) {
        const QStringList stamp{"--top", "営業部", "--bottom", "山田", "--date", "2024-05-01"};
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

    // The pixels that differ between two drawings of a page outside the stamp's square (and
    // a pixel around it, for the edges' smoothing).
    static int ChangedOutside(const QImage& stamped, const QImage& plain, double xMm, double yMm,
                              double sizeMm) {
        const auto px = [](double mm) { return static_cast<int>(std::lround(mm / 25.4 * kDpi)); };
        const QRect square(px(xMm) - 2, px(yMm) - 2, px(sizeMm) + 4, px(sizeMm) + 4);
        int changed = 0;
        for (int y = 0; y < std::min(stamped.height(), plain.height()); ++y) {
            for (int x = 0; x < std::min(stamped.width(), plain.width()); ++x)
                changed += !square.contains(x, y) && stamped.pixel(x, y) != plain.pixel(x, y);
        }
        return changed;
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

    // A copy of the document signed by poppler's pdfsig with a certificate of the test's
    // own; empty where the tools to sign are missing.
    std::string Signed(const std::string& input) {
        for (const char* tool : {"pdfsig", "certutil", "pk12util", "openssl"}) {
            if (!Installed(tool)) return "";
        }
        const QString folder = m_dir.path();
        m_nss = "sql:" + folder + "/nss";
        QDir(folder).mkpath("nss");
        const auto run = [&](const QString& command) {
            const Finished done = RunToEnd("sh", {"-c", command});
            EXPECT_EQ(done.status, 0) << command.toStdString() << "\n" << done.errors.toStdString();
        };
        run("certutil -N -d " + m_nss + " --empty-password");
        run("openssl req -x509 -newkey rsa:2048 -nodes -keyout " + folder + "/key.pem -out " +
            folder + "/cert.pem -days 2 -subj '/CN=Marupo Test Signer' 2>/dev/null");
        run("openssl pkcs12 -export -inkey " + folder + "/key.pem -in " + folder +
            "/cert.pem -name signer -out " + folder + "/signer.p12 -passout pass:");
        run("pk12util -i " + folder + "/signer.p12 -d " + m_nss + " -W ''");
        const std::string signedPdf = Path("signed.pdf");
        run("pdfsig -add-signature -nssdir " + m_nss + " -nick signer " +
            QString::fromStdString(input) + " " + QString::fromStdString(signedPdf));
        return signedPdf;
    }
    // The signature of a file that Signed made is valid for the revision it signed.
    void ExpectSignedRevisionValid(const std::string& path) {
        const Finished verdict =
            RunToEnd("sh", {"-c", "pdfsig -nssdir " + m_nss + " " + QString::fromStdString(path) +
                                      " 2>/dev/null"});
        std::cout << verdict.out.toStdString();
        EXPECT_TRUE(verdict.out.contains("Signature Validation: Signature is Valid."))
            << verdict.out.toStdString();
        EXPECT_TRUE(verdict.out.contains("Not total document signed")) << verdict.out.toStdString();
    }

    QTemporaryDir m_dir;
    QString m_nss;
};

// A document certified against changes (DocMDP), with the given entries in its reference.
std::string Certified(const std::string& transform) {
    PdfObjects pdf = OnePageObjects(kA4);
    const int signature = pdf.Add(
        "<< /Type /Sig /Filter /Adobe.PPKLite /Reference [<< /Type /SigRef "
        "/TransformMethod /DocMDP " +
        transform + " >>] >>");
    pdf.Set(1, "<< /Type /Catalog /Pages 2 0 R /Perms << /DocMDP " + std::to_string(signature) +
                   " 0 R >> >>");
    return pdf.Bytes();
}
std::string CertifiedAt(int level) {
    return Certified("/TransformParams << /Type /TransformParams /P " + std::to_string(level) +
                     " /V /1.2 >>");
}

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
    // Where viewers show the page: the crop box as far as the media box goes, in the page's
    // own unit of length.
    cases.push_back({"crop box beyond the media box",
                     OnePage(a4 + " /CropBox [-100 -100 700 942]"),
                     {"--at", "150,20"},
                     150,
                     20,
                     20.1});
    // poppler draws a unit as a point, so the page and everything on it at half the size
    // that viewers which honour the unit show.
    cases.push_back({"a unit of two points",
                     OnePage("/MediaBox [0 0 297.5 421] /UserUnit 2"),
                     {"--at", "150,20"},
                     75,
                     10,
                     10.05});
    // Files not quite as they should be, which readers read as they are.
    cases.push_back({"bytes before the header",
                     OnePageObjects(a4).Bytes(Preceded("From: office@example.jp\r\n\r\n")),
                     {"--at", "150,20"},
                     150,
                     20,
                     20.1});
    cases.push_back({"bytes after the end with startxref inside a word",
                     OnePage(a4) + "endstreastartxref5 0 obj\n",
                     {"--at", "150,20"},
                     150,
                     20,
                     20.1});
    cases.push_back({"a /Size below the highest object",
                     OnePageObjects(a4).Bytes(SizeGiven("3")),
                     {"--at", "150,20"},
                     150,
                     20,
                     20.1});
    PdfObjects noContent = OnePageObjects(a4);
    noContent.Set(3, "<< /Type /Page /Parent 2 0 R " + a4 + " /Resources << >> >>");
    cases.push_back({"page without content", noContent.Bytes(), {"--at", "150,20"}, 150, 20, 20.1});
    cases.push_back(
        {"certified, annotations allowed", CertifiedAt(3), {"--at", "150,20"}, 150, 20, 20.1});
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
    const std::string qt = TwoPagesByQt();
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
    EXPECT_NE(added.find("<< /Length 2 >>\nstream\nq\n\nendstream"), std::string::npos)
        << "the page's own content is not saved around";
    ExpectStampAt(Rendered(output, 1), Rendered(input, 1), 100, 50, 20.1);
}

// --flatten after content that leaves something open: the stamp still stands where asked,
// at its size, and the page shows all it showed.
TEST_F(PdfStamp, FlattenClosesWhatThePageLeavesOpen) {
    const std::string drawing = kPageDrawing;
    PdfObjects noContent = OnePageObjects(kA4);
    noContent.Set(3, "<< /Type /Page /Parent 2 0 R " + std::string(kA4) + " /Resources << >> >>");
    PdfObjects twoStreams = OnePageObjects(kA4);
    const int second = twoStreams.Add(Stream("q 0.5 0 0 0.5 0 0 cm"));
    twoStreams.Set(3, "<< /Type /Page /Parent 2 0 R /Contents [4 0 R " + std::to_string(second) +
                          " 0 R] " + kA4 + " /Resources << >> >>");
    struct Case {
        Case(const char* n, std::string bytes, std::string meant = "")
            : name(n), document(std::move(bytes)), shown(std::move(meant)) {}
        const char* name;
        std::string document;
        std::string shown;  // the page as it is meant, where poppler does not draw it so
    };
    const Case cases[] = {
        {"two saves left open, scaled by half",
         OnePageObjects(kA4, "", nullptr, drawing + " q 0.5 0 0 0.5 0 0 cm q").Bytes()},
        // poppler's own state goes with the first restore, and the page with it.
        {"restores beyond its saves",
         OnePageObjects(kA4, "", nullptr, "Q Q 2 0 0 2 0 0 cm " + drawing).Bytes(),
         OnePageObjects(kA4, "", nullptr, "2 0 0 2 0 0 cm " + drawing).Bytes()},
        {"a text object left open", OnePageObjects(kA4, "", nullptr, drawing + " BT 3 Tr").Bytes()},
        {"marked content left open",
         OnePageObjects(kA4, "", nullptr, drawing + " /Artifact BMC").Bytes()},
        {"a path left open",
         OnePageObjects(kA4, "", nullptr, drawing + " 100 100 m 300 300 l").Bytes()},
        {"no content at all", noContent.Bytes()},
        {"a save left open in the second of two streams", twoStreams.Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = Write("in.pdf", c.document);
        const std::string output = Path("out.pdf");
        const Finished run = Stamp(input, output, {"--at", "100,50", "--flatten"});
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        ExpectSoundUpdateOf(c.document, output);
        const QImage plain = Rendered(c.shown.empty() ? input : Write("shown.pdf", c.shown), 1);
        const QImage stamped = Rendered(output, 1);
        ExpectStampAt(stamped, plain, 100, 50, 20.1);
        EXPECT_EQ(ChangedOutside(stamped, plain, 100, 50, 20.1), 0) << "the page changed";
    }
}

// Two pages that share one array of annotations: the stamped page gets one of its own, and
// the other page stays as it was.
TEST_F(PdfStamp, AnAnnotationArrayOfTwoPagesStaysTheOthers) {
    PdfObjects pdf;
    pdf.Add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
    const std::string page = "<< /Type /Page /Parent 2 0 R /Contents 5 0 R " + std::string(kA4) +
                             " /Resources << >> /Annots 6 0 R >>";
    pdf.Add(page);
    pdf.Add(page);
    pdf.Add(Stream(kPageDrawing));
    pdf.Add("[7 0 R]");
    pdf.Add("<< /Type /Annot /Subtype /Square /Rect [100 100 160 160] /C [0 0 1] /F 4 >>");
    const std::string document = pdf.Bytes();
    const std::string input = Write("in.pdf", document);
    const std::string output = Path("out.pdf");
    ASSERT_EQ(Stamp(input, output, {"--at", "100,100"}).status, 0);
    ExpectSoundUpdateOf(document, output);
    const std::string added = ReadBytes(output).substr(document.size());
    EXPECT_EQ(added.find("\n6 0 obj"), std::string::npos) << "the shared array changed";
    EXPECT_EQ(added.find("\n4 0 obj"), std::string::npos) << "the other page changed";
    EXPECT_NE(added.find("/Annots [7 0 R "), std::string::npos)
        << "the page has no array of its own";
    ExpectStampAt(Rendered(output, 1), Rendered(input, 1), 100, 100, 20.1);
    EXPECT_TRUE(NewInk(Rendered(output, 2), Rendered(input, 2)).isEmpty())
        << "the other page got it too";
}

// The changed page keeps every entry it had as the file spells it: a reference to nothing,
// a string with escapes, a number's own digits, a null, a name with an escape, a value
// written without a space before it.
TEST_F(PdfStamp, TheChangedPageKeepsItsEntriesAsWritten) {
    const std::vector<std::string> spelt = {"/PieceInfo 99 0 R", "/Note (a \\(quoted\\) word)",
                                            "/Scale 0.50",       "/Empty null",
                                            "/A#42 1",           "/Tabs /S"};
    PdfObjects pdf = OnePageObjects(kA4);
    pdf.Set(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R " + std::string(kA4) +
                   " /Resources << >> /PieceInfo 99 0 R /Note (a \\(quoted\\) word) /Scale 0.50 "
                   "/Empty null /A#42 1 /Tabs/S >>");
    const std::string document = pdf.Bytes();
    const std::string input = Write("in.pdf", document);
    for (const QStringList& how : {QStringList{}, QStringList{"--flatten"}}) {
        SCOPED_TRACE(how.join(" ").toStdString());
        const std::string output = Path("out.pdf");
        ASSERT_EQ(Stamp(input, output, how + QStringList{"--at", "100,100"}).status, 0);
        ExpectSoundUpdateOf(document, output);
        const std::string added = ReadBytes(output).substr(document.size());
        const std::size_t page = added.find("\n3 0 obj\n");
        ASSERT_NE(page, std::string::npos);
        const std::string body = added.substr(page, added.find("endobj", page) - page);
        for (const std::string& entry : spelt)
            EXPECT_NE(body.find(entry), std::string::npos) << entry << " is not in " << body;
    }
}

// On a document the stamp is ink on paper: what the page has under it stays seen, unless the
// stamp is asked to be opaque, when a white disc hides it.
TEST_F(PdfStamp, TheStampIsInkAloneUnlessOpaque) {
    const std::string document =
        OnePageObjects(kA4, "", nullptr, "0 0 1 rg 250 480 120 100 re f").Bytes();
    const std::string input = Write("in.pdf", document);
    const QImage plain = Rendered(input, 1);
    const auto blueInStamp = [](const QImage& page) {
        const int from = static_cast<int>(100 / 25.4 * kDpi);
        const int side = static_cast<int>(20.1 / 25.4 * kDpi);
        int blue = 0;
        for (int y = from; y < from + side; ++y)
            for (int x = from; x < from + side; ++x)
                blue += qBlue(page.pixel(x, y)) > 200 && qRed(page.pixel(x, y)) < 100;
        return blue;
    };
    const int under = blueInStamp(plain);
    ASSERT_GT(under, 1000);
    const std::string inkAlone = Path("ink.pdf");
    ASSERT_EQ(Stamp(input, inkAlone, {"--at", "100,100"}).status, 0);
    EXPECT_GT(blueInStamp(Rendered(inkAlone, 1)), under * 7 / 10) << "the stamp hides the page";
    const std::string opaque = Path("opaque.pdf");
    ASSERT_EQ(Stamp(input, opaque, {"--at", "100,100", "--opaque"}).status, 0);
    EXPECT_LT(blueInStamp(Rendered(opaque, 1)), under * 3 / 10) << "no white disc";
}

// What cannot be stamped is refused with one line and status 2, and nothing is written: a
// document that is not the file it seems (damaged, or one a reader would have to mend), one
// whose certification forbids the change, a place or an option that means nothing. With -o
// the document itself, the document stays as it was.
TEST_F(PdfStamp, RefusesWhatCannotBeStampedAndWritesNothing) {
    const std::string good = Write("good.pdf", OnePage(kA4));
    std::string damaged = ReadBytes(good);
    damaged.replace(damaged.rfind("startxref\n") + 10, 3, "999");
    const std::string encrypted = Path("encrypted.pdf");
    ASSERT_TRUE(Qpdf({"--encrypt", "u", "o", "256", "--", QString::fromStdString(good),
                      QString::fromStdString(encrypted)}));
    // Damage that qpdf meets only when it reads the object: a stream's length, an entry of
    // the cross-reference table for an object that the stamp does not touch.
    PdfObjects shortLength = OnePageObjects(kA4);
    shortLength.Set(4, "<< /Length 10 >>\nstream\n" + std::string(kPageDrawing) + "\nendstream");
    PdfObjects noLength = OnePageObjects(kA4);
    noLength.Set(4, "<< >>\nstream\n" + std::string(kPageDrawing) + "\nendstream");
    PdfObjects misplaced = OnePageObjects(kA4);
    const int info = misplaced.Add("<< /Producer (a writer) >>");
    // Page trees that qpdf mends as it reads them: a page given in /Kids itself, a page twice.
    PdfObjects directPage;
    directPage.Add("<< /Type /Catalog /Pages 2 0 R >>");
    directPage.Add("<< /Type /Pages /Kids [<< /Type /Page /Parent 2 0 R " + std::string(kA4) +
                   " /Resources << >> >>] /Count 1 >>");
    PdfObjects twice = OnePageObjects(kA4);
    twice.Set(2, "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>");
    PdfObjects openString = OnePageObjects(kA4, "", nullptr, "BT (an unclosed string");

    struct Case {
        Case(const char* n, std::string bytes, QStringList given, const char* message,
             std::string file = "", std::string written = "out.pdf")
            : name(n),
              document(std::move(bytes)),
              arguments(std::move(given)),
              says(message),
              path(std::move(file)),
              output(std::move(written)) {}
        const char* name;
        std::string document;  // the bytes, or empty for the file at `path`
        QStringList arguments;
        const char* says;
        std::string path;
        std::string output;
    };
    const std::vector<Case> cases = {
        {"encrypted", "", {}, "the file is encrypted", encrypted},
        {"cross-reference to be rebuilt", damaged, {}, "the file is damaged"},
        {"a stream's length too short", shortLength.Bytes(), {}, "expected endstream"},
        {"a stream without its length", noLength.Bytes(), {}, "the file is damaged"},
        {"a cross-reference entry off by a byte",
         [&] {
             PdfLayout layout;
             layout.misplaced = info;
             layout.trailer = "/Info " + std::to_string(info) + " 0 R ";
             return misplaced.Bytes(layout);
         }(),
         {},
         "the file is damaged"},
        {"a page given in the page tree itself", directPage.Bytes(), {}, "is direct"},
        {"a page listed twice", twice.Bytes(), {}, "appears more than once"},
        {"a /Size beyond any file's",
         OnePageObjects(kA4).Bytes(SizeGiven("99999999")),
         {},
         "/Size"},
        {"a /Size of 2³¹ - 1", OnePageObjects(kA4).Bytes(SizeGiven("2147483647")), {}, "/Size"},
        {"a negative /Size", OnePageObjects(kA4).Bytes(SizeGiven("-1")), {}, "/Size"},
        {"object numbers used up",
         OnePage(std::string(kA4) + " /PieceInfo 8388607 0 R"),
         {},
         "used up the object numbers"},
        {"not a PDF", "just text\n", {}, "is not a PDF file"},
        {"an endless device", "", {}, "is not a PDF file", "/dev/zero"},
        {"a file that cannot be read",
         "",
         {},
         "cannot read it: Input/output error",
         "/proc/self/mem"},
        {"missing file", "", {}, "No such file or directory", Path("missing.pdf")},
        {"a folder", "", {}, "cannot read", m_dir.path().toStdString()},
        {"certified, no changes", CertifiedAt(1), {}, "certification allows no change"},
        {"certified, forms and signing", CertifiedAt(2), {}, "filling in forms and signing only"},
        {"certified at no level named", Certified(""), {}, "filling in forms and signing only"},
        {"certified, annotations but not content",
         CertifiedAt(3),
         {"--flatten"},
         "stamp it without --flatten"},
        {"flattened after a string left open",
         openString.Bytes(),
         {"--flatten"},
         "content ends unfinished"},
        {"no such page", OnePage(kA4), {"--page", "2"}, "there is no page 2: the file has 1 page"},
        {"page 0", OnePage(kA4), {"--page", "0"}, "--page 0: pages are counted from 1"},
        {"off the right edge",
         OnePage(kA4),
         {"--at", "200,10"},
         "lies outside page 1, which is 209.9 × 297 mm"},
        {"off the bottom", OnePage(kA4), {"--at", "10,280"}, "lies outside page 1"},
        {"bad place", OnePage(kA4), {"--at", "10;20"}, "--at 10;20"},
        {"negative place", OnePage(kA4), {"--at", "-1,20"}, "--at -1,20"},
        {"a place that is no number", OnePage(kA4), {"--at", "nan,20"}, "--at nan,20"},
        {"a place beyond numbers", OnePage(kA4), {"--at", "1e999,20"}, "--at 1e999,20"},
        {"a size that is no number", OnePage(kA4), {"--size", "nan"}, "--size nan"},
        {"a size too small", OnePage(kA4), {"--size", "0.5"}, "from 1 to 1000"},
        {"a scale", OnePage(kA4), {"--scale", "2"}, "--scale and --dpi size a picture"},
        {"a density", OnePage(kA4), {"--dpi", "300"}, "--scale and --dpi size a picture"},
        {"transparent and opaque",
         OnePage(kA4),
         {"--transparent", "--opaque"},
         "--transparent and --opaque"},
        {"a PDF named as a PNG", OnePage(kA4), {}, "--into writes a PDF file", "", "out.png"},
        {"a PDF named as an SVG", OnePage(kA4), {}, "--into writes a PDF file", "", "out.SVG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = c.path.empty() ? Write("in.pdf", c.document) : c.path;
        const std::string output = Path(c.output);
        const Finished run = Stamp(input, output, c.arguments);
        EXPECT_EQ(run.status, 2) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.says))) << run.errors.toStdString();
        EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(output)));
        if (c.path.empty() && c.output == "out.pdf") {
            EXPECT_EQ(Stamp(input, input, c.arguments).status, 2);
            EXPECT_TRUE(ReadBytes(input) == c.document) << "the document itself changed";
        }
    }
    const Finished unwritable = Stamp(good, Path("no/such/folder/out.pdf"), {});
    EXPECT_EQ(unwritable.status, 1) << unwritable.errors.toStdString();
    const Finished options =
        RunToEnd(MARUPO_RENDER_PATH, {"--top", "a", "--bottom", "b", "--page", "2", "-o", "x.pdf"});
    EXPECT_EQ(options.status, 2);
    EXPECT_TRUE(options.errors.contains("--page needs --into")) << options.errors.toStdString();
}

// An input without end that begins as a PDF file is read no further than 1 GiB.
TEST_F(PdfStamp, AnEndlessInputEndsSomewhere) {
    const Finished run = RunToEnd(
        "sh", {"-c",
               "{ printf '%%PDF-1.7\\n'; cat /dev/zero; } | \"$0\" --top a --bottom b --into "
               "/dev/stdin -o \"$1\"",
               MARUPO_RENDER_PATH, QString::fromStdString(Path("out.pdf"))});
    EXPECT_EQ(run.status, 2) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("larger than 1 GiB")) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("out.pdf"))));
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
    EXPECT_EQ(run.status, 2) << run.errors.toStdString();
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
    const std::string signedPdf = Signed(Write("in.pdf", OnePage("/MediaBox [0 0 595 842]")));
    if (signedPdf.empty()) GTEST_SKIP() << "pdfsig or NSS's tools are missing (scripts/setup)";
    const std::string output = Path("stamped.pdf");
    const Finished stamped = Stamp(signedPdf, output, {"--at", "150,20"});
    ASSERT_EQ(stamped.status, 0) << stamped.errors.toStdString();
    ExpectSoundUpdateOf(ReadBytes(signedPdf), output);
    ExpectSignedRevisionValid(output);
    ExpectStampAt(Rendered(output, 1), Rendered(signedPdf, 1), 150, 20, 20.1);
}

// SOURCE_DATE_EPOCH fixes the time of stamping, and with it the file: the same stamp on the
// same document gives the same bytes, dated that moment in UTC; a second stamp is still
// named apart from the first. A value that is no number of seconds is refused.
TEST_F(PdfStamp, SourceDateEpochMakesTheSameFileEachTime) {
    const std::string input = Write("in.pdf", OnePage(kA4));
    qputenv("SOURCE_DATE_EPOCH", "1714563296");  // 2024-05-01 11:34:56 UTC
    const auto unset = qScopeGuard([] { qunsetenv("SOURCE_DATE_EPOCH"); });
    ASSERT_EQ(Stamp(input, Path("a.pdf"), {"--at", "10,10"}).status, 0);
    ASSERT_EQ(Stamp(input, Path("b.pdf"), {"--at", "10,10"}).status, 0);
    const std::string once = ReadBytes(Path("a.pdf"));
    EXPECT_TRUE(once == ReadBytes(Path("b.pdf"))) << "two stamps, two files";
    EXPECT_NE(once.find("/M (D:20240501113456+00'00')"), std::string::npos);
    ASSERT_EQ(Stamp(Path("a.pdf"), Path("twice.pdf"), {"--at", "50,50"}).status, 0);
    const QString twice = QString::fromStdString(ReadBytes(Path("twice.pdf")));
    QStringList names;
    for (auto it = QRegularExpression("/NM \\((marupo-[0-9a-f]{16})\\)").globalMatch(twice);
         it.hasNext();)
        names << it.next().captured(1);
    ASSERT_EQ(names.size(), 2);
    EXPECT_NE(names[0], names[1]);

    for (const char* value : {"", "soon", "1e9", "-1", "99999999999999999999", "253402300800"}) {
        SCOPED_TRACE(value);
        qputenv("SOURCE_DATE_EPOCH", value);
        const Finished run = Stamp(input, Path("refused.pdf"), {});
        EXPECT_EQ(run.status, 2) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains("SOURCE_DATE_EPOCH")) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("refused.pdf"))));
    }
}

// The Windows build under Wine beside the Linux one: the same module code over the same
// qpdf, so that a stamped document does not depend on the system that stamped it. Runs
// where the Windows build is given (MARUPO_WIN32_BUILD, as scripts/test does).
class WindowsPdfStamp : public PdfStamp {
  protected:
    void SetUp() override {
        PdfStamp::SetUp();
        if (IsSkipped()) return;
        const QByteArray build = qgetenv("MARUPO_WIN32_BUILD");
        if (build.isEmpty())
            GTEST_SKIP() << "MARUPO_WIN32_BUILD names no Windows build; scripts/test sets it";
        m_exe = QString::fromLocal8Bit(build) + "/cli/marupo-render.exe";
        if (!QFile::exists(m_exe)) GTEST_SKIP() << m_exe.toStdString() << " is not built";
    }
    // The Windows renderer with the Linux one's stamp, run from the given folder.
    Finished StampOnWindows(const QString& exe, const QString& folder, const QStringList& rest) {
        const QStringList stamp{"--top", "営業部", "--bottom", "山田", "--date", "2024-05-01"};
        return RunToEnd("sh", QStringList{"-c", "cd \"$1\" && shift && exec sh \"$0\" \"$@\"",
                                          QStringLiteral(MARUPO_WINE_RUN), folder, exe} +
                                  stamp + rest);
    }
    static QString OnDriveZ(const std::string& path) {
        return "Z:" + QString::fromStdString(path).replace('/', '\\');
    }

    QString m_exe;
};

TEST_F(WindowsPdfStamp, WritesTheSameFilesAsTheLinuxBuild) {
    qputenv("SOURCE_DATE_EPOCH", "1714521600");
    const auto unset = qScopeGuard([] { qunsetenv("SOURCE_DATE_EPOCH"); });
    const std::string qt = TwoPagesByQt();
    const std::string streams = Path("streams.pdf");
    ASSERT_TRUE(Qpdf({"--object-streams=generate", QString::fromStdString(qt),
                      QString::fromStdString(streams)}));
    std::string square;
    const std::string annotated = Write("annotated.pdf", OnePage(kA4, "", &square));
    const std::string plain = Write("plain.pdf", OnePage(kA4));
    const std::string updated = Path("updated.pdf");  // a revision of its own already
    ASSERT_EQ(Stamp(plain, updated, {"--at", "10,10", "--flatten"}).status, 0);
    const std::string signedPdf = Signed(plain);

    struct Case {
        const char* name;
        std::string document;
        QStringList place;
        int page;
        double x, y;
    };
    std::vector<Case> cases = {
        {"a plain page", plain, {"--at", "150,20"}, 1, 150, 20},
        {"a turned page",
         Write("turned.pdf", OnePage(std::string(kA4) + " /Rotate 90")),
         {"--at", "250,20"},
         1,
         250,
         20},
        {"cross-reference and object streams",
         streams,
         {"--page", "2", "--at", "120,200"},
         2,
         120,
         200},
        {"a page with an annotation", annotated, {"--at", "100,100"}, 1, 100, 100},
        {"incremental updates", updated, {"--at", "60,60"}, 1, 60, 60},
        {"flattened",
         Write("flat.pdf", OnePage(std::string(kA4) + " /Rotate 180")),
         {"--at", "30,40", "--flatten"},
         1,
         30,
         40},
    };
    if (!signedPdf.empty())
        cases.push_back({"signed", signedPdf, {"--at", "150,20"}, 1, 150, 20});
    else
        ADD_FAILURE() << "pdfsig or NSS's tools are missing (scripts/setup installs them)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string linux = Path("linux.pdf");
        const std::string windows = Path("windows.pdf");
        const Finished l = Stamp(c.document, linux, c.place);
        ASSERT_EQ(l.status, 0) << l.errors.toStdString();
        const Finished w = StampOnWindows(
            m_exe, m_dir.path(),
            c.place + QStringList{"--into", OnDriveZ(c.document), "-o", OnDriveZ(windows)});
        ASSERT_EQ(w.status, 0) << w.errors.toStdString();
        const std::string a = ReadBytes(linux);
        const std::string b = ReadBytes(windows);
        EXPECT_TRUE(a == b) << "the files differ from byte "
                            << std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                                   a.begin()
                            << " of " << a.size();
        ExpectSoundUpdateOf(ReadBytes(c.document), windows);
        ExpectStampAt(Rendered(windows, c.page), Rendered(c.document, c.page), c.x, c.y, 20.1);
        if (c.document == signedPdf) ExpectSignedRevisionValid(windows);
    }
}

// What the Linux build refuses, the Windows build refuses in the same words: Japanese ones
// under this Wine prefix, which the module finds in the catalogs beside the program.
TEST_F(WindowsPdfStamp, RefusesWhatTheLinuxBuildRefuses) {
    qputenv("LC_ALL", "ja_JP.UTF-8");
    const auto english = qScopeGuard([] { qunsetenv("LC_ALL"); });
    const std::string good = Write("good.pdf", OnePage(kA4));
    const std::string encrypted = Path("encrypted.pdf");
    ASSERT_TRUE(Qpdf({"--encrypt", "u", "o", "256", "--", QString::fromStdString(good),
                      QString::fromStdString(encrypted)}));
    std::string damaged = ReadBytes(good);
    damaged.replace(damaged.rfind("startxref\n") + 10, 3, "999");
    struct Case {
        const char* name;
        std::string document;
        QStringList arguments;
    };
    const Case cases[] = {
        {"encrypted", encrypted, {}},
        {"damaged", Write("damaged.pdf", damaged), {}},
        {"certified against changes", Write("certified.pdf", CertifiedAt(1)), {}},
        {"no such page", good, {"--page", "3"}},
        {"off the page", good, {"--at", "200,10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Finished l = Stamp(c.document, Path("out.pdf"), c.arguments);
        const Finished w = StampOnWindows(
            m_exe, m_dir.path(),
            c.arguments + QStringList{"--into", OnDriveZ(c.document), "-o", "out.pdf"});
        EXPECT_EQ(l.status, 2);
        EXPECT_EQ(w.status, 2);
        EXPECT_TRUE(l.errors.contains(QRegularExpression("[\\x{3040}-\\x{30FF}]")))
            << "no kana: " << l.errors.toStdString();
        EXPECT_EQ(
            w.errors.trimmed().replace(OnDriveZ(c.document), QString::fromStdString(c.document)),
            l.errors.trimmed());
        EXPECT_FALSE(QFile::exists(m_dir.filePath("out.pdf")));
    }
}

// The module comes from the program's own folder and from no other: a copy planted in the
// current folder, where the system's search would find it, does not load, and a module that
// is no DLL is reported; either way in one line, with status 2, and nothing written. The
// pictures need no module.
TEST_F(WindowsPdfStamp, LoadsTheModuleFromTheProgramsFolderOnly) {
    const QString alone = m_dir.filePath("alone");
    const QString work = m_dir.filePath("work");
    ASSERT_TRUE(QDir().mkpath(alone) && QDir().mkpath(work));
    ASSERT_TRUE(QFile::copy(m_exe, alone + "/marupo-render.exe"));
    ASSERT_TRUE(QFile::copy(QFileInfo(m_exe).path() + "/marupo-pdf.dll", work + "/marupo-pdf.dll"));
    WriteBytes((work + "/in.pdf").toStdString(), OnePage(kA4));
    const QString exe = alone + "/marupo-render.exe";
    for (const char* module : {"", "MZ but no DLL at all"}) {
        SCOPED_TRACE(*module ? "a broken module" : "a module planted in the current folder");
        if (*module) WriteBytes((alone + "/marupo-pdf.dll").toStdString(), module);
        const Finished run = StampOnWindows(exe, work, {"--into", "in.pdf", "-o", "out.pdf"});
        EXPECT_EQ(run.status, 2) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains("marupo-pdf.dll")) << run.errors.toStdString();
        EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(work + "/out.pdf"));
    }
    const Finished picture = StampOnWindows(exe, work, {"-o", "stamp.png"});
    EXPECT_EQ(picture.status, 0) << picture.errors.toStdString();
    EXPECT_EQ(QImage(work + "/stamp.png").size(), QSize(76, 76));
}

}  // namespace
}  // namespace marupo
