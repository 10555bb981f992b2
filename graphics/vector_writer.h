#pragma once

#include <string>
#include <vector>

#include "graphics/canvas.h"

namespace marupo {

struct VectorPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const VectorPoint& a, const VectorPoint& b) {
        return a.x == b.x && a.y == b.y;
    }
    friend bool operator!=(const VectorPoint& a, const VectorPoint& b) { return !(a == b); }
};

// An outline of straight lines and Bézier curves, filled by the nonzero rule.
class VectorPath {
  public:
    enum class Step : char { Move, Line, Quad, Cubic, Close };

    void MoveTo(VectorPoint to) { Add(Step::Move, {to}); }
    void LineTo(VectorPoint to) { Add(Step::Line, {to}); }
    void QuadTo(VectorPoint control, VectorPoint to) { Add(Step::Quad, {control, to}); }
    void CubicTo(VectorPoint c1, VectorPoint c2, VectorPoint to) { Add(Step::Cubic, {c1, c2, to}); }
    void Close() { m_steps.push_back(Step::Close); }
    // The same outline moved by (dx, dy).
    void Append(const VectorPath& other, double dx, double dy);

    bool Empty() const { return m_steps.empty(); }
    const std::vector<Step>& Steps() const { return m_steps; }
    // The points of each step, in order: one for a move or line, two for a quadratic curve,
    // three for a cubic one, none for a close.
    const std::vector<VectorPoint>& Points() const { return m_points; }
    // The box of every point, the curves' control points among them, which holds the outline.
    bool Bounds(VectorPoint& low, VectorPoint& high) const;

  private:
    void Add(Step step, std::initializer_list<VectorPoint> points) {
        m_steps.push_back(step);
        m_points.insert(m_points.end(), points);
    }
    std::vector<Step> m_steps;
    std::vector<VectorPoint> m_points;
};

// One shape of a picture, in the picture's pixels, y downwards.
struct VectorShape {
    enum class Kind { Rect, Ellipse, Line, Outline };
    Kind kind = Kind::Rect;
    // Rect: the corner and the size. Ellipse: the centre and the radii. Line: the two ends.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool filled = false;
    TColor fill;
    bool stroked = false;  // with round ends and joins
    TColor stroke;
    double strokeWidth = 0;
    VectorPath outline;  // Outline: filled with the fill colour
};

struct VectorDrawing {
    int width = 0;  // pixels
    int height = 0;
    int dotsPerInch = 96;  // the pixels to an inch on paper
    std::string title;     // UTF-8
    std::vector<VectorShape> shapes;
};

// A number as PDF and SVG files have it, as short as it can be: at most four decimals.
std::string ShortNumber(double value);

// A PDF text string: UTF-16BE after its byte-order mark, written in hexadecimal.
std::string PdfTextString(const std::string& utf8);

// The drawing as an SVG document: its size in millimetres, the pixels as the view box; the
// rectangles, a circle or an ellipse, round-ended polylines and filled paths.
std::string SvgOf(const VectorDrawing& drawing);

// The drawing as a PDF file of one page of its size on paper, whose content stream holds
// the shapes as path operators and nothing else: no font, no image.
std::string PdfOf(const VectorDrawing& drawing);

// The page's content alone: the shapes' operators with the pixels turned into points on a
// page whose origin is at its bottom left, as a content stream or a form holds them; each
// pixel 72 / dotsPerInch points, or as many as given.
std::string PdfContentOf(const VectorDrawing& drawing);
std::string PdfContentOf(const VectorDrawing& drawing, double pointsPerPixel);

}  // namespace marupo
