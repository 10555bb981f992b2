#pragma once

// The red ink of a picture drawn from vectors, its edges smoothed: where it is, and where two
// pictures disagree on it.
#include <QImage>
#include <algorithm>

namespace marupo {

// How much of a pixel the red ink covers, from 0 to 1, on white or on nothing.
inline double Cover(QRgb pixel) {
    return qAlpha(pixel) / 255.0 * std::max(qRed(pixel) - qGreen(pixel), 0) / 255.0;
}
// Ink where a quarter is covered: the system's hinting keeps the face's hairlines, thinner
// than half a pixel, as whole pixels.
inline bool Inked(QRgb pixel) { return Cover(pixel) >= 0.25; }

// The pixels of one picture's ink with no ink of the other's within a pixel of them.
inline int StrayInk(const QImage& picture, const QImage& other) {
    int stray = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!Inked(picture.pixel(x, y))) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const QPoint p(x + dx, y + dy);
                    near = other.rect().contains(p) && Inked(other.pixel(p));
                }
            }
            stray += !near;
        }
    }
    return stray;
}

}  // namespace marupo
