/*
 * Tests the vector writer on one drawing holding a rectangle, an ellipse, a line and a closed
 * outline. SvgOf is compared whole. PdfContentOf is checked by the operator runs expected in its
 * page content. PdfOf is checked by the structure a PDF reader follows. Coordinates come out
 * rounded to four decimals.
 */
#include "graphics/vector_writer.h"

#include <gtest/gtest.h>

#include <regex>

namespace marupo {
namespace {

// A drawing of one of each shape, with numbers that show how they are written.
VectorDrawing EachShape() {
    VectorDrawing drawing;
    drawing.width = 76;
    drawing.height = 38;
    // Holds an ampersand, angle brackets and a non-ASCII character, which the SVG title must
    // escape and the PDF title must encode.
    drawing.title = "R&D <東>";
    VectorShape rect;
    rect.kind = VectorShape::Kind::Rect;
    rect.x2 = 76;
    rect.y2 = 38;
    rect.filled = true;
    rect.fill = clWhite;
    VectorShape ellipse;
    ellipse.kind = VectorShape::Kind::Ellipse;
    ellipse.x1 = 37.5;
    ellipse.y1 = 18.5;
    ellipse.x2 = 37.5;
    ellipse.y2 = 18.25;
    ellipse.stroked = true;
    ellipse.stroke = clRed;
    ellipse.strokeWidth = 2;
    // Copied from the ellipse so the line takes its red stroke of width 2.
    VectorShape line = ellipse;
    line.kind = VectorShape::Kind::Line;
    line.x1 = 1;
    line.y1 = 30;
    line.x2 = 73;
    line.y2 = 30;
    VectorShape outline;
    outline.kind = VectorShape::Kind::Outline;
    outline.filled = true;
    outline.fill = {0x16, 0x5E, 0x83};
    // Rounds to 0 at four decimals and is written "0", with no minus sign; 1/3 is written 0.3333.
    outline.outline.MoveTo({-0.00001, 1.0 / 3});
    outline.outline.QuadTo({3, 0}, {6, 3});
    outline.outline.LineTo({12.34567, 3});
    outline.outline.Close();
    drawing.shapes = {rect, ellipse, line, outline};
    return drawing;
}

TEST(VectorWriter, SvgWritesEachShapeWithShortNumbers) {
    // The millimetre sizes take 96 pixels per inch: 76 / 96 * 25.4 = 20.1083 and 38 / 96 * 25.4 =
    // 10.0542.
    EXPECT_EQ(SvgOf(EachShape()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"20.1083mm\" "
              "height=\"10.0542mm\" viewBox=\"0 0 76 38\">\n"
              "<title>R&amp;D &lt;東&gt;</title>\n"
              "<rect x=\"0\" y=\"0\" width=\"76\" height=\"38\" fill=\"#ffffff\"/>\n"
              "<ellipse cx=\"37.5\" cy=\"18.5\" rx=\"37.5\" ry=\"18.25\" fill=\"none\" "
              "stroke=\"#ff0000\" "
              "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
              "<polyline points=\"1,30 73,30\" fill=\"none\" stroke=\"#ff0000\" stroke-width=\"2\" "
              "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
              "<path d=\"M0,0.3333Q3,0 6,3L12.3457,3Z\" fill=\"#165e83\" fill-rule=\"nonzero\"/>\n"
              "</svg>\n");
}

// The quadratic curve as PDF's cubic one: the controls two thirds of the way to its control.
TEST(VectorWriter, PdfContentTurnsPixelsIntoPointsAndQuadraticsIntoCubics) {
    const std::string content = PdfContentOf(EachShape());
    // The matrix scales by 72 / 96 = 0.75 points per pixel and flips y, moving the origin up by 38
    // * 0.75 = 28.5.
    EXPECT_TRUE(content.starts_with("q\n0.75 0 0 -0.75 0 28.5 cm\n1 J 1 j\n")) << content;
    EXPECT_NE(content.find("1 1 1 rg\n0 0 76 38 re f\n"), std::string::npos) << content;
    EXPECT_NE(content.find("2 w\n1 0 0 RG\n1 30 m 73 30 l S\n"), std::string::npos) << content;
    // From start (0, 1/3), control (3, 0) and end (6, 3), the first cubic control is (2/3 * 3, 1/3
    // - 2/3 * 1/3) = (2, 0.1111) and the second is (6 - 2/3 * 3, 3 - 2/3 * 3) = (4, 1).
    EXPECT_NE(content.find("0 0.3333 m 2 0.1111 4 1 6 3 c 12.3457 3 l h f\n"), std::string::npos)
        << content;
    EXPECT_TRUE(content.ends_with("Q\n"));
}

// Every offset of the cross-reference table is where its object begins, and the trailer
// points at the table: a reader needs to repair nothing.
TEST(VectorWriter, PdfCrossReferencesPointAtTheirObjects) {
    const std::string pdf = PdfOf(EachShape());
    ASSERT_TRUE(pdf.starts_with("%PDF-1.4\n"));
    // The +1 skips the newline, so table is the offset of the "xref" keyword itself.
    const std::size_t table = pdf.rfind("\nxref\n") + 1;
    const std::smatch start = [&] {
        std::smatch m;
        std::regex_search(pdf, m, std::regex("startxref\\n(\\d+)\\n%%EOF\\n$"));
        return m;
    }();
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(std::stoul(start[1]), table);
    const std::regex entry("(\\d{10}) 00000 n \\n");
    int object = 0;
    for (auto it = std::sregex_iterator(pdf.begin() + static_cast<std::ptrdiff_t>(table), pdf.end(),
                                        entry);
         it != std::sregex_iterator(); ++it) {
        const std::string begins = std::to_string(++object) + " 0 obj\n";
        // Entries are read in order, so the n-th entry must point at "n 0 obj".
        EXPECT_EQ(pdf.substr(std::stoul((*it)[1]), begins.size()), begins) << "object " << object;
    }
    EXPECT_EQ(object, 5);
    const std::size_t length = pdf.find("/Length ");
    const std::size_t stream = pdf.find("stream\n", length) + 7;
    // The stream's data begins after "stream\n", seven bytes, and "endstream" must follow exactly
    // /Length bytes later.
    EXPECT_EQ(pdf.compare(stream + std::stoul(pdf.substr(length + 8)), 9, "endstream"), 0);
    // The title in UTF-16BE after its FEFF byte order mark, one four-digit group per character.
    EXPECT_NE(pdf.find("/Title <FEFF0052002600440020003C6771003E>"), std::string::npos);
    // 76 x 38 pixels at 0.75 points each.
    EXPECT_NE(pdf.find("/MediaBox [0 0 57 28.5]"), std::string::npos);
}

}  // namespace
}  // namespace marupo
