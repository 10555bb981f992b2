#include "graphics/gdi_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace marupo {
namespace {

using Point = std::pair<int, int>;

PixelMask EmptyMask(int left, int top, int width, int height) {
    return {left, top, width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(0, width * height)), 0)};
}

void Set(PixelMask& mask, int x, int y) {
    if (x < mask.left || y < mask.top || x >= mask.left + mask.width ||
        y >= mask.top + mask.height) {
        return;
    }
    mask.set[static_cast<std::size_t>((y - mask.top) * mask.width + (x - mask.left))] = 1;
}

// The midpoint recurrence of a quadrant of the ellipse of a W × H box, as GDI steps it.
struct Quadrant {
    std::int64_t a, c, A, B, dx, dy, err;
    Quadrant(int width, int height) {
        a = width - 1;
        c = height - 1;
        A = 8 * a * a;
        B = 8 * c * c;
        dx = 4 * c * c * (1 - a);
        dy = 4 * a * a * (1 + c % 2);
        err = dx + dy + a * a * (c % 2);
    }
    // One step; says whether x and y moved.
    std::pair<bool, bool> Step() {
        const std::int64_t e2 = 2 * err;
        const bool moveX = e2 >= dx;
        const bool moveY = e2 <= dy;
        if (moveX) {
            dx += B;
            err += dx;
        }
        if (moveY) {
            dy += A;
            err += dy;
        }
        return {moveX, moveY};
    }
};

// Rows of the inside of the ellipse of a W × H box, each row's span [begin, end) as offsets
// from the box's left: from the middle down with the quadrant's recurrence counting x
// inward; the upper rows are the lower ones mirrored.
std::vector<std::pair<int, int>> InteriorSpans(int width, int height) {
    std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(std::max(height, 0)), {0, 0});
    if (width <= 0 || height <= 0) return spans;
    Quadrant q(width, height);
    std::int64_t inward = 0;
    std::int64_t row = height / 2;
    spans[static_cast<std::size_t>(row)] = {0, width};
    while (inward <= width / 2 && row < height - 1) {
        const auto [moveX, moveY] = q.Step();
        if (moveX) ++inward;
        if (moveY) {
            ++row;
            spans[static_cast<std::size_t>(row)] = {static_cast<int>(inward),
                                                    width - static_cast<int>(inward)};
        }
    }
    for (int r = 0; r < height / 2; ++r) {
        spans[static_cast<std::size_t>(r)] = spans[static_cast<std::size_t>(height - 1 - r)];
    }
    return spans;
}

// The round dot of a pen of width w: the inside of the ellipse of the box from -floor(w/2)
// to floor((w+1)/2) on each axis; for w = 2 the 2 × 2 block up and left of its point.
struct PenDot {
    explicit PenDot(int w) : from(-(w / 2)), spans(InteriorSpans((w + 1) / 2 - from, (w + 1) / 2 - from)) {}
    // Sets the dot's pixels at (x, y).
    void At(PixelMask& mask, int x, int y) const {
        for (std::size_t r = 0; r < spans.size(); ++r) {
            for (int c = spans[r].first; c < spans[r].second; ++c)
                Set(mask, x + from + c, y + from + static_cast<int>(r));
        }
    }
    int from;
    std::vector<std::pair<int, int>> spans;
};

// Fills a convex polygon with the X11 rule: pixel (x, y) is in when the point is inside,
// left and top edges counting in, right and bottom edges out; an edge's x on a row is the
// exact ceiling of its crossing.
void FillPolygon(PixelMask& mask, const std::array<Point, 4>& corners) {
    int top = corners[0].second;
    int bottom = top;
    for (const Point& p : corners) {
        top = std::min(top, p.second);
        bottom = std::max(bottom, p.second);
    }
    for (int y = top; y < bottom; ++y) {
        std::array<int, 4> crossings{};
        std::size_t count = 0;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            Point a = corners[i];
            Point b = corners[(i + 1) % corners.size()];
            if (a.second == b.second) continue;
            if (a.second > b.second) std::swap(a, b);
            if (y < a.second || y >= b.second) continue;
            const std::int64_t dy = b.second - a.second;
            const std::int64_t numerator =
                static_cast<std::int64_t>(a.first) * dy + (y - a.second) * std::int64_t{b.first - a.first};
            // ceil(numerator / dy) for dy > 0
            const std::int64_t x = numerator >= 0 ? (numerator + dy - 1) / dy : -((-numerator) / dy);
            crossings[count++] = static_cast<int>(x);
        }
        for (std::size_t i = 1; i < count; ++i) {  // at most four: sorted by insertion
            for (std::size_t j = i; j > 0 && crossings[j - 1] > crossings[j]; --j)
                std::swap(crossings[j - 1], crossings[j]);
        }
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            for (int x = crossings[i]; x < crossings[i + 1]; ++x) Set(mask, x, y);
        }
    }
}

int RoundHalfAway(double v) { return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// The body of one segment of a wide pen's path, from P to Q.
void SegmentBody(PixelMask& mask, Point p, Point q, int w) {
    const int half = w / 2;
    if (p.second == q.second) {
        for (int x = std::min(p.first, q.first); x < std::max(p.first, q.first); ++x)
            for (int y = p.second - half; y < p.second - half + w; ++y) Set(mask, x, y);
        return;
    }
    if (p.first == q.first) {
        for (int y = std::min(p.second, q.second); y < std::max(p.second, q.second); ++y)
            for (int x = p.first - half; x < p.first - half + w; ++x) Set(mask, x, y);
        return;
    }
    const double dx = q.first - p.first;
    const double dy = q.second - p.second;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double widthX = w * std::fabs(dy) / length;
    const double widthY = w * std::fabs(dx) / length;
    Point narrow{RoundHalfAway(widthX / 2), RoundHalfAway(widthY / 2)};
    Point wide{RoundHalfAway((widthX + 1) / 2), RoundHalfAway((widthY + 1) / 2)};
    if (dx < 0) {
        narrow.second = -narrow.second;
        wide.second = -wide.second;
    }
    if (dy < 0) {
        std::swap(narrow, wide);
        narrow.first = -narrow.first;
        wide.first = -wide.first;
    }
    FillPolygon(mask, {Point{p.first - narrow.first, p.second + narrow.second},
                       {p.first + wide.first, p.second - wide.second},
                       {q.first + wide.first, q.second - wide.second},
                       {q.first - narrow.first, q.second + narrow.second}});
}

// The closed path of the ellipse: the upper right quadrant, mirrored left-right and then
// top-bottom, each point a king move from the one before.
std::vector<Point> EllipsePath(int left, int top, int right, int bottom) {
    const int width = right - left;
    const int height = bottom - top;
    Quadrant q(width, height);
    std::vector<Point> quarter;
    std::int64_t x = q.a;
    std::int64_t y = height / 2;
    while (x >= width / 2) {
        quarter.emplace_back(left + static_cast<int>(x), top + static_cast<int>(q.c - y));
        const auto [moveX, moveY] = q.Step();
        if (moveX) --x;
        if (moveY) ++y;
    }
    std::vector<Point> half = quarter;
    for (auto it = quarter.rbegin(); it != quarter.rend(); ++it) {
        if (it == quarter.rbegin() && width % 2 == 1) continue;
        half.emplace_back(left + right - 1 - it->first, it->second);
    }
    std::vector<Point> path = half;
    for (auto it = half.rbegin(); it != half.rend(); ++it) {
        if (it == half.rbegin() && height % 2 == 1) continue;
        path.emplace_back(it->first, top + bottom - 1 - it->second);
    }
    return path;
}

}  // namespace

PixelRuns RunsOf(const PixelMask& mask) {
    PixelRuns runs;
    for (int r = 0; r < mask.height; ++r) {
        const std::uint8_t* row = mask.set.data() + static_cast<std::size_t>(r) * mask.width;
        for (int x = 0; x < mask.width;) {
            const int begin = static_cast<int>(std::find(row + x, row + mask.width, 1) - row);
            const int end = static_cast<int>(std::find(row + begin, row + mask.width, 0) - row);
            if (begin < end) runs.push_back({mask.top + r, mask.left + begin, mask.left + end});
            x = end;
        }
    }
    return runs;
}

EllipsePixels GdiEllipse(int left, int top, int right, int bottom, int penWidth) {
    const int width = right - left;
    const int height = bottom - top;
    const int reach = penWidth;  // how far the pen may stand outside the box
    EllipsePixels pixels{EmptyMask(left - reach, top - reach, width + 2 * reach, height + 2 * reach),
                         EmptyMask(left, top, width, height)};
    if (width <= 0 || height <= 0) return pixels;

    const std::vector<Point> path = EllipsePath(left, top, right, bottom);
    const PenDot dot(penWidth);
    for (std::size_t i = 0; i < path.size(); ++i) {
        dot.At(pixels.outline, path[i].first, path[i].second);
        SegmentBody(pixels.outline, path[i], path[(i + 1) % path.size()], penWidth);
    }
    const auto spans = InteriorSpans(width, height);
    for (int r = 0; r < height; ++r) {
        const auto [begin, end] = spans[static_cast<std::size_t>(r)];
        for (int x = begin; x < end; ++x) Set(pixels.interior, left + x, top + r);
    }
    return pixels;
}

PixelMask GdiLine(int x0, int y0, int x1, int y1, int penWidth) {
    const int reach = std::max(penWidth, 1);
    const int left = std::min(x0, x1) - reach;
    const int top = std::min(y0, y1) - reach;
    PixelMask mask = EmptyMask(left, top, std::abs(x1 - x0) + 2 * reach + 1,
                               std::abs(y1 - y0) + 2 * reach + 1);
    if (penWidth <= 1) {
        // Bresenham's steps along the longer axis, the last one left out.
        const int dx = std::abs(x1 - x0);
        const int dy = std::abs(y1 - y0);
        const int stepX = x0 < x1 ? 1 : -1;
        const int stepY = y0 < y1 ? 1 : -1;
        int error = (dx > dy ? dx : -dy) / 2;
        for (int x = x0, y = y0; x != x1 || y != y1;) {
            Set(mask, x, y);
            const int before = error;
            if (before > -dx) {
                error -= dy;
                x += stepX;
            }
            if (before < dy) {
                error += dx;
                y += stepY;
            }
        }
        return mask;
    }
    const PenDot dot(penWidth);
    dot.At(mask, x0, y0);
    dot.At(mask, x1, y1);
    SegmentBody(mask, {x0, y0}, {x1, y1}, penWidth);
    return mask;
}

}  // namespace marupo
