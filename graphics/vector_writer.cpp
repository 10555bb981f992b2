// SVG and PDF written by hand: a picture of a few shapes needs a page, a content stream of
// path operators and nothing else, and no library that Debian ships builds for both
// systems.
#include "graphics/vector_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "system/cp932.h"

namespace marupo {
namespace {

// Every number in both formats goes through ShortNumber, so the SVG and the PDF write the same
// value in the same text.
std::string Number(double value) { return ShortNumber(value); }

// Each channel becomes two lower-case hex digits, e.g. red 255, green 0, blue 128 gives "#ff0080".
// Eight bytes hold the seven characters and the terminator.
std::string Hex(const TColor& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// Only the characters that could end an element or a double-quoted attribute are replaced. Every
// other byte passes through unchanged, including each byte of a UTF-8 sequence.
std::string XmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '&':
                escaped += "&amp;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The path in PDF's operators, each after its numbers.
std::string PdfPath(const VectorPath& path) {
    std::string text;
    // Writes each point's x and y, then the operator, each followed by a space; the last space is
    // dropped once the path is done.
    const auto step = [&](const char* word, std::initializer_list<VectorPoint> points) {
        for (const VectorPoint p : points) text += Number(p.x) + ' ' + Number(p.y) + ' ';
        text += std::string(word) + ' ';
    };
    const std::vector<VectorPoint>& points = path.Points();
    // at walks the points in step order: Move and Line take one, Quad two, Cubic three, Close
    // none. Steps and points must agree in this count.
    std::size_t at = 0;
    // The end point of the last step, which a quadratic step needs as its start.
    VectorPoint current;
    for (const VectorPath::Step s : path.Steps()) {
        switch (s) {
            case VectorPath::Step::Move:
                step("m", {points[at]});
                current = points[at++];
                break;
            case VectorPath::Step::Line:
                step("l", {points[at]});
                current = points[at++];
                break;
            case VectorPath::Step::Quad: {
                // A quadratic curve is the cubic one whose controls lie two thirds of the way
                // from each end to its control point.
                const VectorPoint c = points[at], to = points[at + 1];
                // E.g. from (0,0) with control (3,3) to (6,0), the cubic's controls are (2,2) and
                // (4,2), and it ends at (6,0).
                step("c", {{current.x + 2 * (c.x - current.x) / 3,
                                    current.y + 2 * (c.y - current.y) / 3},
                                   {to.x + 2 * (c.x - to.x) / 3, to.y + 2 * (c.y - to.y) / 3},
                                   to});
                current = to;
                at += 2;
                break;
            }
            case VectorPath::Step::Cubic:
                step("c", {points[at], points[at + 1], points[at + 2]});
                current = points[at + 2];
                at += 3;
                break;
            case VectorPath::Step::Close:
                text += "h ";
                break;
        }
    }
    // An empty path gives an empty string here.
    if (!text.empty()) text.pop_back();
    return text;
}

std::string SvgPath(const VectorPath& path) {
    // SVG's own quadratic curves keep the outline's numbers as the font has them.
    std::string text;
    const std::vector<VectorPoint>& points = path.Points();
    std::size_t at = 0;
    // Writes the letter, then count points as "x,y" separated by spaces, advancing at. Commands
    // follow each other with no separator, e.g. "M0,0L6,0Z".
    const auto add = [&](char word, int count) {
        text += word;
        for (int i = 0; i < count; ++i, ++at) {
            text += Number(points[at].x) + ',' + Number(points[at].y);
            text += i + 1 < count ? " " : "";
        }
    };
    for (const VectorPath::Step s : path.Steps()) {
        switch (s) {
            case VectorPath::Step::Move:
                add('M', 1);
                break;
            case VectorPath::Step::Line:
                add('L', 1);
                break;
            case VectorPath::Step::Quad:
                add('Q', 2);
                break;
            case VectorPath::Step::Cubic:
                add('C', 3);
                break;
            case VectorPath::Step::Close:
                text += 'Z';
                break;
        }
    }
    return text;
}

// A shape that is not filled gets fill "none". Strokes have round caps and joins, as the PDF
// content sets with "1 J 1 j".
std::string SvgPaint(const VectorShape& shape) {
    std::string paint = " fill=\"" + (shape.filled ? Hex(shape.fill) : std::string("none")) + '"';
    if (shape.stroked) {
        paint += " stroke=\"" + Hex(shape.stroke) + "\" stroke-width=\"" +
                 Number(shape.strokeWidth) +
                 "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    }
    return paint;
}

// The ellipse as four cubic curves, a quarter each, from its rightmost point on.
VectorPath EllipsePath(double cx, double cy, double rx, double ry) {
    // With y downwards, the first quarter runs from the rightmost point to the bottom one (cy +
    // ry), then on round through the left and the top.
    constexpr double k = 0.5522847498307936;  // 4/3 (√2 - 1): the quarter circle's controls
    VectorPath path;
    path.MoveTo({cx + rx, cy});
    path.CubicTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    path.CubicTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    path.CubicTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    path.CubicTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    path.Close();
    return path;
}

// Channels 0–255 are scaled to 0–1, e.g. 255, 128, 0 gives "1 0.502 0 rg". word is "rg" for the
// fill colour and "RG" for the stroke colour.
std::string PdfColour(const TColor& c, const char* word) {
    return Number(c.red / 255.0) + ' ' + Number(c.green / 255.0) + ' ' + Number(c.blue / 255.0) +
           ' ' + word + '\n';
}

}  // namespace

// Builds a hex string in UTF-16BE with its byte order mark. Each UTF-16LE pair is printed high
// byte first, so "A" gives "<FEFF0041>". A failed conversion gives "<FEFF>", and an odd last byte
// is skipped.
std::string PdfTextString(const std::string& utf8) {
    std::string hex = "<FEFF";
    const std::string utf16le = Utf8ToUtf16le(utf8).value_or("");
    char digits[8];
    for (std::size_t i = 0; i + 1 < utf16le.size(); i += 2) {
        std::snprintf(digits, sizeof digits, "%02X%02X", static_cast<unsigned char>(utf16le[i + 1]),
                      static_cast<unsigned char>(utf16le[i]));
        hex += digits;
    }
    return hex + '>';
}

std::string ShortNumber(double value) {
    char text[32];
#ifdef __cpp_lib_to_chars
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    std::string number(text, error == std::errc() ? end : text);
#else
    // A C++ library without to_chars for floating point (the web build's): printf rounds the
    // exact binary value alike, and the page's C library keeps the C locale's point.
    const int length = std::snprintf(text, sizeof text, "%.4f", value);
    std::string number(text, length > 0 && length < static_cast<int>(sizeof text) ? length : 0);
#endif
    if (number.find('.') != std::string::npos) {
        // Because a point is present, find_last_not_of stops at it at the latest, so at least the
        // digits and the point remain.
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.') number.pop_back();
    }
    return number == "-0" ? "0" : number;
}

// Steps are copied as they are, and each point is shifted by (dx, dy). This places a glyph's
// outline at the text's origin.
void VectorPath::Append(const VectorPath& other, double dx, double dy) {
    m_steps.insert(m_steps.end(), other.m_steps.begin(), other.m_steps.end());
    for (const VectorPoint p : other.m_points) m_points.push_back({p.x + dx, p.y + dy});
}

// For a path with no points this returns false and leaves low and high as they were. Control
// points are counted too, so the box may be larger than the curve itself.
bool VectorPath::Bounds(VectorPoint& low, VectorPoint& high) const {
    if (m_points.empty()) return false;
    low = high = m_points.front();
    for (const VectorPoint p : m_points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return true;
}

// The page size is given in millimetres, pixels × 25.4 / dotsPerInch; e.g. 96 pixels at 96 dpi
// give "25.4mm". The viewBox keeps pixel units, so the shapes are written in pixels.
std::string SvgOf(const VectorDrawing& drawing) {
    const auto millimetres = [&](int pixels) {
        return Number(pixels * 25.4 / drawing.dotsPerInch) + "mm";
    };
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           millimetres(drawing.width) + "\" height=\"" + millimetres(drawing.height) +
           "\" viewBox=\"0 0 " + std::to_string(drawing.width) + ' ' +
           std::to_string(drawing.height) + "\">\n";
    if (!drawing.title.empty()) svg += "<title>" + XmlEscaped(drawing.title) + "</title>\n";
    for (const VectorShape& shape : drawing.shapes) {
        switch (shape.kind) {
            case VectorShape::Kind::Rect:
                svg += "<rect x=\"" + Number(shape.x1) + "\" y=\"" + Number(shape.y1) +
                       "\" width=\"" + Number(shape.x2) + "\" height=\"" + Number(shape.y2) + '"' +
                       SvgPaint(shape) + "/>\n";
                break;
            case VectorShape::Kind::Ellipse:
                // Ellipse shapes hold the centre in x1, y1 and the radii in x2, y2; equal radii
                // are written as a circle. Rect shapes hold the width and height in x2, y2.
                svg += shape.x2 == shape.y2
                           ? "<circle cx=\"" + Number(shape.x1) + "\" cy=\"" + Number(shape.y1) +
                                 "\" r=\"" + Number(shape.x2) + '"'
                           : "<ellipse cx=\"" + Number(shape.x1) + "\" cy=\"" + Number(shape.y1) +
                                 "\" rx=\"" + Number(shape.x2) + "\" ry=\"" + Number(shape.y2) +
                                 '"';
                svg += SvgPaint(shape) + "/>\n";
                break;
            case VectorShape::Kind::Line:
                svg += "<polyline points=\"" + Number(shape.x1) + ',' + Number(shape.y1) + ' ' +
                       Number(shape.x2) + ',' + Number(shape.y2) + '"' + SvgPaint(shape) + "/>\n";
                break;
            // Glyph outlines are always filled with the nonzero rule and never stroked, as the PDF
            // writes them with "f".
            case VectorShape::Kind::Outline:
                svg += "<path d=\"" + SvgPath(shape.outline) + "\" fill=\"" + Hex(shape.fill) +
                       "\" fill-rule=\"nonzero\"/>\n";
                break;
        }
    }
    return svg + "</svg>\n";
}

std::string PdfContentOf(const VectorDrawing& drawing) {
    return PdfContentOf(drawing, 72.0 / drawing.dotsPerInch);
}

// The cm matrix maps pixel (x, y) to (x·s, (height − y)·s) points. E.g. at 96 dpi s is 0.75, and
// with height 100 pixel row 0 lands at 75 points, the page's top. Stroke widths in pixels are
// scaled by the same matrix. q and Q keep these settings inside this content, so it can go into
// another page's stream.
std::string PdfContentOf(const VectorDrawing& drawing, double points) {
    // The pixels' grid, y downwards from the top, as the page's points from its bottom.
    std::string content = "q\n" + Number(points) + " 0 0 " + Number(-points) + " 0 " +
                          Number(drawing.height * points) + " cm\n1 J 1 j\n";
    for (const VectorShape& shape : drawing.shapes) {
        if (shape.filled) content += PdfColour(shape.fill, "rg");
        if (shape.stroked)
            content += Number(shape.strokeWidth) + " w\n" + PdfColour(shape.stroke, "RG");
        // B fills and strokes, f only fills, and S only strokes. A line is always stroked whatever
        // this says. PDF's re takes x, y, width and height, which matches how Rect shapes are
        // stored.
        const char* paint = shape.filled && shape.stroked ? "B" : shape.filled ? "f" : "S";
        switch (shape.kind) {
            case VectorShape::Kind::Rect:
                content += Number(shape.x1) + ' ' + Number(shape.y1) + ' ' + Number(shape.x2) +
                           ' ' + Number(shape.y2) + " re " + paint + '\n';
                break;
            case VectorShape::Kind::Ellipse:
                content += PdfPath(EllipsePath(shape.x1, shape.y1, shape.x2, shape.y2)) +
                           ' ' + paint + '\n';
                break;
            case VectorShape::Kind::Line:
                content += Number(shape.x1) + ' ' + Number(shape.y1) + " m " + Number(shape.x2) +
                           ' ' + Number(shape.y2) + " l S\n";
                break;
            case VectorShape::Kind::Outline:
                content += PdfPath(shape.outline) + " f\n";
                break;
        }
    }
    return content + "Q\n";
}

// The five objects are numbered 1 to 5 in array order, which is what the references "2 0 R", "3 0
// R", "4 0 R" and "/Info 5 0 R" rely on. The media box is the picture's size in points.
std::string PdfOf(const VectorDrawing& drawing) {
    const double points = 72.0 / drawing.dotsPerInch;
    const std::string content = PdfContentOf(drawing);
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(drawing.width * points) + ' ' +
            Number(drawing.height * points) + "] /Resources << >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Title " + PdfTextString(drawing.title) + " /Producer (marupo-render) >>",
    };
    // The second line is a comment of bytes above 127, as the PDF format suggests, so that tools
    // treat the file as binary.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        // Each object's byte offset is recorded before it is written, for the cross-reference
        // table.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t table = pdf.size();
    // Entry 0 is the head of the free list, with generation 65535. Every entry is exactly 20
    // bytes: a ten-digit offset, a space, a five-digit generation, a space, "n", a space and a
    // newline. entry has room for these and the terminator.
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    char entry[24];
    for (const std::size_t offset : offsets) {
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    // Size counts the objects plus entry 0, and startxref gives the byte offset of the "xref"
    // keyword.
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

}  // namespace marupo
