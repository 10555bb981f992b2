// SVG and PDF pictures from the command-line renderer: what the files hold, read back with
// an XML reader and with poppler's tools, and how they look beside the PNG picture.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <functional>
#include <iostream>
#include <map>
#include <vector>

#include "system/cp932.h"
#include "widgets/qt/qt_surface.h"
#include "stamp/draw_stamp.h"
#include "ink_testing.h"
#include "process_testing.h"

namespace marupo {
namespace {

const QStringList kStamp{"--top", "○○支部", "--bottom", "見本花子", "--date", "2024-05-01"};

// An SVG element with the attributes it has and those its groups give it.
struct Element {
    QString name;
    std::map<QString, QString> attributes;
    QString operator[](const QString& key) const {
        const auto found = attributes.find(key);
        return found == attributes.end() ? QString() : found->second;
    }
};

std::vector<Element> SvgElements(const QByteArray& svg, QString* error) {
    std::vector<Element> elements;
    std::vector<std::map<QString, QString>> inherited{{}};
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            std::map<QString, QString> attributes = inherited.back();
            for (const QXmlStreamAttribute& a : reader.attributes())
                attributes[a.name().toString()] = a.value().toString();
            inherited.push_back(attributes);
            elements.push_back({reader.name().toString(), attributes});
        } else if (reader.isEndElement()) {
            inherited.pop_back();
        }
    }
    if (reader.hasError()) *error = reader.errorString();
    return elements;
}

std::vector<Element> Named(const std::vector<Element>& elements, const char* name) {
    std::vector<Element> found;
    for (const Element& e : elements) {
        if (e.name == name) found.push_back(e);
    }
    return found;
}

class VectorOutput : public testing::Test {
  protected:
    QString Output(const char* name) { return m_dir.filePath(QString::fromUtf8(name)); }
    QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

// The shapes in the file are the canvas operations on the pixel grid: the outline's path
// through the outermost pixels' corners, the lines' round-ended strokes, every text a
// filled outline. At a larger scale only the numbers grow; on paper it stays 20.1 mm.
TEST_F(VectorOutput, SvgHoldsTheCircleTheLinesAndTheTextsAsOutlines) {
    struct Case {
        const char* scale;
        const char* viewBox;
        const char* radius;
        const char* penWidth;
        QStringList lines;
    };
    const Case cases[] = {
        {"1", "0 0 76 76", "37.5", "2", {"1,30 73,30", "1,46 73,46"}},
        {"4", "0 0 304 304", "151.5", "8", {"4,120 292,120", "4,184 292,184"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("scale ") + c.scale);
        const QString out = Output("stamp.svg");
        const Finished run = RunToEnd(MARUPO_RENDER_PATH, kStamp + QStringList{"--scale", c.scale, "-o", out});
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        QString error;
        const std::vector<Element> elements = SvgElements(Contents(out), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_FALSE(elements.empty());
        const Element& svg = elements.front();
        EXPECT_EQ(svg.name, "svg");
        EXPECT_EQ(svg["viewBox"], c.viewBox);
        EXPECT_EQ(svg["width"], "20.1083mm");
        EXPECT_EQ(svg["height"], "20.1083mm");

        const std::vector<Element> circles = Named(elements, "circle");
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0]["cx"], c.radius);
        EXPECT_EQ(circles[0]["cy"], c.radius);
        EXPECT_EQ(circles[0]["r"], c.radius);
        EXPECT_EQ(circles[0]["stroke"], "#ff0000");
        EXPECT_EQ(circles[0]["stroke-width"], c.penWidth);
        EXPECT_EQ(circles[0]["fill"], "#ffffff");

        QStringList lines;
        for (const Element& line : Named(elements, "polyline")) {
            lines << line["points"].trimmed();
            EXPECT_EQ(line["stroke"], "#ff0000");
            EXPECT_EQ(line["stroke-width"], c.penWidth);
            EXPECT_EQ(line["stroke-linecap"], "round");
        }
        EXPECT_EQ(lines, c.lines);

        const std::vector<Element> outlines = Named(elements, "path");
        EXPECT_EQ(outlines.size(), 3u) << "the top text, the date and the bottom text";
        for (const Element& outline : outlines) {
            EXPECT_EQ(outline["fill"], "#ff0000");
            EXPECT_EQ(outline["fill-rule"], "nonzero");
            EXPECT_GT(outline["d"].count('M'), 4);
        }
        EXPECT_TRUE(Named(elements, "text").empty()) << "texts must be outlines";
        EXPECT_TRUE(Named(elements, "image").empty());
    }
}

// A vector file drawn at the picture's size, its edges smoothed and then cut at half cover.
using Rasteriser = std::function<QImage(const QString& path, bool transparent)>;

QImage SvgPixels(const QString& path, bool) {
    QSvgRenderer renderer(path);
    QImage image(76, 76, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

QImage PdfPixels(const QString& path, bool transparent) {
    const QString base = path + "-page";
    QStringList arguments{"-png", "-r", "96", "-singlefile"};
    if (transparent) arguments << "-transp";
    const Finished run = RunToEnd("pdftocairo", arguments + QStringList{path, base});
    if (run.status != 0) {
        ADD_FAILURE() << "pdftocairo (poppler-utils, installed by scripts/setup): "
                      << run.errors.toStdString();
        return {};
    }
    return QImage(base + ".png").convertToFormat(QImage::Format_ARGB32);
}

// The stamp that DrawStamp paints for the same inputs.
QImage Painted(const QString& top = QString::fromUtf8("○○支部")) {
    std::unique_ptr<TBitmap> picture;
    DrawStampWithDateText(picture, {}, {ToAnsi(top.toStdString()), ToAnsi("見本花子"), 0, 10},
                          ToAnsi("2024/05/01"));
    return ImageOf(*picture).copy();
}

int DifferingInk(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) differing += Inked(a.pixel(x, y)) != Inked(b.pixel(x, y));
    }
    return differing;
}

// Drawn at the picture's size, the vectors have the picture's ink to a pixel: only the
// edges differ, where the system's pixels step and its glyphs are hinted. The SVG and the
// PDF, drawn by two different libraries, agree with each other closer still.
TEST_F(VectorOutput, LooksLikeThePictureInSvgAndPdf) {
    const QImage expected = Painted();
    std::map<std::string, QImage> drawn;
    for (const auto& [file, pixels] : std::map<std::string, Rasteriser>{
             {"stamp.svg", SvgPixels}, {"stamp.pdf", PdfPixels}}) {
        SCOPED_TRACE(file);
        const QString out = Output(file.c_str());
        const Finished run = RunToEnd(MARUPO_RENDER_PATH, kStamp + QStringList{"-o", out});
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        drawn[file] = pixels(out, false);
        ASSERT_EQ(drawn[file].size(), QSize(76, 76));
        EXPECT_LE(StrayInk(drawn[file], expected), 4) << "ink where the picture has none";
        EXPECT_LE(StrayInk(expected, drawn[file]), 4) << "the picture's ink missing";
    }
    EXPECT_LE(DifferingInk(drawn["stamp.svg"], drawn["stamp.pdf"]), 80);
}

// Transparent vectors draw the ink alone: no background, no white inside the ring or
// behind the texts, so the lines of a table show through.
TEST_F(VectorOutput, TransparentDrawsNoWhite) {
    const QImage expected = Painted();
    for (const auto& [file, pixels] : std::map<std::string, Rasteriser>{
             {"stamp.svg", SvgPixels}, {"stamp.pdf", PdfPixels}}) {
        SCOPED_TRACE(file);
        const QString out = Output(file.c_str());
        for (const bool transparent : {false, true}) {
            SCOPED_TRACE(transparent ? "transparent" : "opaque");
            QStringList arguments = kStamp + QStringList{"-o", out};
            if (transparent) arguments << "--transparent";
            const Finished run = RunToEnd(MARUPO_RENDER_PATH, arguments);
            ASSERT_EQ(run.status, 0) << run.errors.toStdString();
            const QImage drawn = pixels(out, transparent);
            ASSERT_EQ(drawn.size(), QSize(76, 76));
            int seen = 0, white = 0;
            for (int y = 0; y < 76; ++y) {
                for (int x = 0; x < 76; ++x) {
                    const QRgb pixel = drawn.pixel(x, y);
                    seen += qAlpha(pixel) > 0;
                    white += qAlpha(pixel) > 0 && qGreen(pixel) > 64;
                }
            }
            if (transparent) {
                EXPECT_EQ(white, 0) << "white was drawn";
                EXPECT_LT(seen, 76 * 76 / 2);
            } else {
                EXPECT_EQ(seen, 76 * 76) << "the white background is missing";
            }
            EXPECT_LE(StrayInk(drawn, expected), 4);
            EXPECT_LE(StrayInk(expected, drawn), 4);
        }
    }
}

// A text far longer than the stamp shows makes a file no larger than one that fills the
// line: what lies outside the picture is left out, what crosses its edge is cut there.
TEST_F(VectorOutput, FilesGrowWithWhatIsSeenNotWithTheText) {
    const QString filling = QString::fromUtf8("○○支部長長");  // runs a little past the ring
    const QString endless = filling + QString::fromUtf8("長").repeated(30000);
    for (const auto& [file, pixels] : std::map<std::string, Rasteriser>{
             {"stamp.svg", SvgPixels}, {"stamp.pdf", PdfPixels}}) {
        SCOPED_TRACE(file);
        const QString out = Output(file.c_str());
        const QStringList stamp{"--bottom", "見本花子", "--date", "2024-05-01", "-o", out};
        ASSERT_EQ(RunToEnd(MARUPO_RENDER_PATH, QStringList{"--top", filling} + stamp).status, 0);
        const qint64 fillingSize = QFileInfo(out).size();
        const Finished run = RunToEnd(MARUPO_RENDER_PATH, QStringList{"--top", endless} + stamp);
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        const qint64 endlessSize = QFileInfo(out).size();
        std::cout << "  " << file << ": " << fillingSize << " bytes for the line, " << endlessSize
                  << " for 30,000 characters more\n";
        EXPECT_LE(endlessSize, 2 * fillingSize);
        const QImage drawn = pixels(out, false);
        const QImage expected = Painted(endless);
        EXPECT_LE(StrayInk(drawn, expected), 4);
        EXPECT_LE(StrayInk(expected, drawn), 4);
    }
}

// The ink is drawn whatever its colour, white on transparent paper among them.
TEST_F(VectorOutput, WhiteInkOnTransparentPaperIsDrawn) {
    for (const auto& [file, pixels] : std::map<std::string, Rasteriser>{
             {"stamp.svg", SvgPixels}, {"stamp.pdf", PdfPixels}}) {
        SCOPED_TRACE(file);
        const QString out = Output(file.c_str());
        const Finished run = RunToEnd(
            MARUPO_RENDER_PATH, kStamp + QStringList{"--transparent", "--color", "#ffffff", "-o", out});
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        const QImage drawn = pixels(out, true);
        int opaque = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb pixel = drawn.pixel(x, y);
                if (qAlpha(pixel) < 128) continue;
                ++opaque;
                EXPECT_GT(qRed(pixel), 200) << x << "," << y;
                EXPECT_GT(qBlue(pixel), 200) << x << "," << y;
            }
        }
        EXPECT_GT(opaque, 400) << "the white ink is missing";
    }
}

// Poppler reads the PDF as one page of the stamp's size on paper, at every scale, with no
// font in it (the texts are outlines), and qpdf finds the file's structure sound.
TEST_F(VectorOutput, PdfIsOnePageOfTheStampsSizeAndHoldsNoFont) {
    for (const char* scale : {"1", "4"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        const QString out = Output("stamp.pdf");
        const Finished run = RunToEnd(MARUPO_RENDER_PATH, kStamp + QStringList{"--scale", scale, "-o", out});
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        EXPECT_TRUE(Contents(out).startsWith("%PDF-"));
        const Finished info = RunToEnd("pdfinfo", {out});
        ASSERT_EQ(info.status, 0) << info.errors.toStdString();
        EXPECT_TRUE(info.out.contains(QRegularExpression("Pages: +1\\n"))) << info.out.toStdString();
        EXPECT_TRUE(info.out.contains(QRegularExpression("Page size: +57 x 57 pts")))
            << info.out.toStdString();
        const Finished fonts = RunToEnd("pdffonts", {out});
        ASSERT_EQ(fonts.status, 0) << fonts.errors.toStdString();
        EXPECT_EQ(fonts.out.trimmed().count('\n'), 1) << "fonts beyond the header:\n"
                                                        << fonts.out.toStdString();
        // qpdf finds every object where the cross-reference table says it is.
        const Finished check = RunToEnd("qpdf", {"--check", out});
        EXPECT_EQ(check.status, 0) << check.out.toStdString() << check.errors.toStdString();
        EXPECT_TRUE(check.out.contains("No syntax or stream encoding errors")) << check.out.toStdString();
        const Finished title = RunToEnd("pdfinfo", {"-enc", "UTF-8", out});
        EXPECT_TRUE(title.out.contains(QRegularExpression(QString::fromUtf8("Title: +マルポ\n"))))
            << title.out.toStdString();
    }
}

}  // namespace
}  // namespace marupo
