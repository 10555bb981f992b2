#include "platform/gdi_raster.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace marupo {
namespace {

using Point = std::pair<int, int>;

PixelMask EmptyMask(int left, int top, int width, int height) {
    return {left, top, width, height,
            std::vector<bool>(static_cast<std::size_t>(std::max(0, width * height)), false)};
}

void Set(PixelMask& mask, int x, int y) {
    if (x < mask.left || y < mask.top || x >= mask.left + mask.width ||
        y >= mask.top + mask.height) {
        return;
    }
    mask.set[static_cast<std::size_t>((y - mask.top) * mask.width + (x - mask.left))] = true;
}

// The 2 × 2 round dot of a 2-pixel pen, up and to the left of (x, y).
void Dot(PixelMask& mask, int x, int y) {
    for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx) Set(mask, x + dx, y + dy);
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

EllipsePixels GdiEllipse(int left, int top, int right, int bottom) {
    const int width = right - left;
    const int height = bottom - top;
    EllipsePixels pixels{EmptyMask(left - 1, top - 1, width + 1, height + 1),
                         EmptyMask(left, top, width, height)};
    if (width <= 0 || height <= 0) return pixels;

    const std::vector<Point> path = EllipsePath(left, top, right, bottom);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto [x, y] = path[i];
        Dot(pixels.outline, x, y);
        const auto [nx, ny] = path[(i + 1) % path.size()];
        const int sx = nx - x;
        const int sy = ny - y;
        if (sx == 0 || sy == 0) continue;  // a straight step lies inside the two dots
        if (sx > 0 && sy > 0) Set(pixels.outline, x - 1, y + 1);
        if (sx > 0 && sy < 0) Set(pixels.outline, x + 1, y);
        if (sx < 0 && sy > 0) Set(pixels.outline, x, y + 1);
        if (sx < 0 && sy < 0) Set(pixels.outline, x - 2, y);
    }

    // The inside, row by row from the middle down with the same recurrence counting x
    // inward; the upper rows are the lower ones mirrored.
    Quadrant q(width, height);
    std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(height), {0, -1});
    std::int64_t inward = 0;
    std::int64_t row = height / 2;
    spans[static_cast<std::size_t>(row)] = {left, right};
    while (inward <= width / 2 && row < height - 1) {
        const auto [moveX, moveY] = q.Step();
        if (moveX) ++inward;
        if (moveY) {
            ++row;
            spans[static_cast<std::size_t>(row)] = {left + static_cast<int>(inward),
                                                    right - static_cast<int>(inward)};
        }
    }
    for (int r = 0; r < height; ++r) {
        const int from = std::max(r, height - 1 - r);
        const auto [begin, end] = spans[static_cast<std::size_t>(from)];
        for (int x = begin; x < end; ++x) Set(pixels.interior, x, top + r);
    }
    return pixels;
}

PixelMask GdiStraightLine(int x0, int y0, int x1, int y1) {
    const int left = std::min(x0, x1) - 1;
    const int top = std::min(y0, y1) - 1;
    PixelMask mask = EmptyMask(left, top, std::abs(x1 - x0) + 2, std::abs(y1 - y0) + 2);
    Dot(mask, x0, y0);
    Dot(mask, x1, y1);
    for (int x = std::min(x0, x1); x < std::max(x0, x1); ++x) {
        Set(mask, x, y0 - 1);
        Set(mask, x, y0);
    }
    for (int y = std::min(y0, y1); y < std::max(y0, y1); ++y) {
        Set(mask, x0 - 1, y);
        Set(mask, x0, y);
    }
    return mask;
}

}  // namespace marupo
