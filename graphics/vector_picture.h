#pragma once

#include <memory>
#include <string>

#include "graphics/canvas.h"
#include "system/file_replace.h"
#include "graphics/vector_writer.h"

namespace marupo {

enum class VectorFormat { Svg, Pdf };

struct VectorOptions {
    VectorFormat format = VectorFormat::Svg;
    bool transparentWhite = false;  // white fills left out; the ink is drawn whatever its colour
    int dotsPerInch = 96;           // the picture's pixels to an inch on paper
};

// A picture kept as shapes and outlines instead of pixels, so that it prints sharp at any
// size, written as SVG or PDF by our own writer (vector_writer.h) on every system. Its
// canvas takes the same operations as a bitmap's, on the same pixel grid: a shape covers
// the area that the bitmap's pixels for it cover, and texts are the outlines of the
// bitmap's glyphs, unhinted, at the same origins, so the file needs no font.
class TVectorPicture {
  public:
    // Width and height in pixels; the canvas turns font points into pixels with the
    // density, as a bitmap's does.
    TVectorPicture(int width, int height, int pixelsPerInch, const VectorOptions& options);
    ~TVectorPicture();
    TVectorPicture(const TVectorPicture&) = delete;
    TVectorPicture& operator=(const TVectorPicture&) = delete;

    TCanvas& Canvas();
    // The shapes drawn so far, for a writer of another kind (a stamp on a PDF page).
    const VectorDrawing& Drawing() const;

    // Ends the drawing and writes it, whole or not at all, on the disk now or at pending's
    // Sync (file_replace.h); the canvas takes no more operations after. Throws Exception
    // naming the path and the reason on failure.
    void SaveToFile(const std::string& path, AtLink atLink = AtLink::WriteThrough,
                    PendingSyncs* pending = nullptr);

  private:
    struct Writer;
    std::unique_ptr<Writer> m_writer;
    ShapeSurface m_surface;
    std::unique_ptr<TCanvas> m_canvas;
};

}  // namespace marupo
