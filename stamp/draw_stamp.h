#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/vector_picture.h"
#include "system/ansi_string.h"
#include "system/date_text.h"

namespace marupo {

// What the stamp shows, as the main window's fields hold it when the stamp is made.
struct StampInputs {
    AnsiString topText;
    AnsiString bottomText;
    TDateTime date = 0;
    int fontSize = 10;  // 8, 10 and 16 place the texts; any other size draws neither
};

// The picture to paint: made at this size and density by the first draw.
struct PictureFormat {
    int width = 76;
    int height = 76;
    int pixelsPerInch = 96;
    TColor ink = clRed;  // the circle, the lines and the texts
    // The design drawn this many times larger: every coordinate, the pen's width and the
    // fonts' pixel heights multiplied, for pictures of width and height 76 × scale.
    int scale = 1;
};

// Paints the stamp: a white square, a red circle inscribed in it, two red lines across,
// the top and bottom texts at their preset's origins and the date in the band between the
// lines. The first draw makes the picture; later draws repaint the same one whole.
// Throws EOutOfResources when the picture cannot be made.
void DrawStamp(std::unique_ptr<TBitmap>& picture, const PictureFormat& format,
               const StampInputs& inputs, const AnsiString& dateSeparator);

// The same stamp with a date text of the caller's in the band instead of the date input.
void DrawStampWithDateText(std::unique_ptr<TBitmap>& picture, const PictureFormat& format,
                           const StampInputs& inputs, const AnsiString& dateText);

// The stamp's drawing on any canvas of the format's size and density: a bitmap's, or a
// vector picture's (vector_picture.h).
void PaintStamp(TCanvas& canvas, const PictureFormat& format, const StampInputs& inputs,
                const AnsiString& dateText);

// The stamp as shapes instead of pixels (vector_picture.h), SVG or PDF: the same drawing on
// the format's pixel grid, on paper the stamp's own size at every scale (96 of the design's
// pixels an inch).
std::unique_ptr<TVectorPicture> DrawStampVectors(const PictureFormat& format,
                                                 const StampInputs& inputs,
                                                 const AnsiString& dateText,
                                                 VectorFormat vectorFormat, bool transparentWhite);

// The stamp's three texts, as the messages name them.
enum class StampPart { TopText, BottomText, Date };

// The texts of the stamp that it cannot show whole: where a text's glyphs reach past the
// ring, or, for the date, over the band's lines. In the order they are drawn.
std::vector<StampPart> CutTexts(const PictureFormat& format, const StampInputs& inputs,
                                const AnsiString& dateText);

}  // namespace marupo
