#include "stamp/draw_stamp.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "graphics/font.h"
#include "stamp/size_presets.h"

namespace marupo {

void DrawStamp(std::unique_ptr<TBitmap>& picture, const PictureFormat& format,
               const StampInputs& inputs, const AnsiString& dateSeparator) {
    DrawStampWithDateText(picture, format, inputs, FormatStampDate(inputs.date, dateSeparator));
}

void DrawStampWithDateText(std::unique_ptr<TBitmap>& picture, const PictureFormat& format,
                           const StampInputs& inputs, const AnsiString& dateText) {
    if (!picture) {
        picture = std::make_unique<TBitmap>(format.width, format.height, format.pixelsPerInch);
    }
    PaintStamp(picture->Canvas(), format, inputs, dateText);
}

namespace {

// One of the stamp's texts where the design places it, with the rows it has room in.
struct TextPlace {
    StampPart which;
    const AnsiString* text;
    int x, y, points;
    int firstRow, endRow;  // of the design, between the ring and the band's lines
};

// The texts as the design places them: the top and bottom ones at their preset's origins,
// where the size has a preset, and the date in the band. The band's lines take the rows
// 29 and 30, 45 and 46.
// At most three, without an allocation on every repaint.
struct TextPlaces {
    std::array<TextPlace, 3> places;
    std::size_t count = 0;
    const TextPlace* begin() const { return places.data(); }
    const TextPlace* end() const { return places.data() + count; }
};

TextPlaces PlacesOf(const StampInputs& inputs, const AnsiString& dateText) {
    TextPlaces texts;
    if (const SizePreset* preset = PresetForFontSize(inputs.fontSize)) {
        texts.places[texts.count++] = {StampPart::TopText,
                                       &inputs.topText,
                                       preset->topText.x,
                                       preset->topText.y,
                                       preset->fontSize,
                                       0,
                                       29};
        texts.places[texts.count++] = {StampPart::BottomText,
                                       &inputs.bottomText,
                                       preset->bottomText.x,
                                       preset->bottomText.y,
                                       preset->fontSize,
                                       47,
                                       76};
    }
    texts.places[texts.count++] = {StampPart::Date, &dateText, 2, 31, 10, 31, 45};
    return texts;
}

// The design's font size; at a larger scale its pixel height, multiplied.
void SetFontSize(TCanvas& canvas, int points, int k) {
    canvas.Font.Size = points;
    canvas.Font.Height = 0;
    if (k != 1) canvas.Font.Height = k * canvas.FontPixelHeight();
}

}  // namespace

void PaintStamp(TCanvas& canvas, const PictureFormat& format, const StampInputs& inputs,
                const AnsiString& dateText) {
    const int k = format.scale;
    canvas.Brush.Color = clWhite;
    canvas.FillRect({0, 0, 76 * k, 76 * k});

    canvas.Pen.Color = format.ink;
    canvas.Pen.Width = 2 * k;
    canvas.Ellipse(0, 0, 76 * k, 76 * k);

    canvas.MoveTo(1 * k, 30 * k);
    canvas.LineTo(73 * k, 30 * k);
    canvas.MoveTo(1 * k, 46 * k);
    canvas.LineTo(73 * k, 46 * k);

    canvas.Font.Color = format.ink;
    canvas.Font.Name = MsMinchoFace();
    for (const TextPlace& place : PlacesOf(inputs, dateText)) {
        SetFontSize(canvas, place.points, k);
        canvas.TextOut(place.x * k, place.y * k, *place.text);
    }
}

std::vector<StampPart> CutTexts(const PictureFormat& format, const StampInputs& inputs,
                                const AnsiString& dateText) {
    const int k = format.scale;
    // Wider than the picture, so that what a text has past the right edge shows too; kept
    // for the next stamp of a batch. The text's cells are white on a blue ground, its
    // glyphs black.
    const int width = 3 * 76 * k;
    thread_local std::unique_ptr<TBitmap> kept;
    if (!kept || kept->Height() != 76 * k || kept->PixelsPerInch() != format.pixelsPerInch)
        kept = std::make_unique<TBitmap>(width, 76 * k, format.pixelsPerInch);
    TBitmap& bitmap = *kept;
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font.Name = MsMinchoFace();
    canvas.Font.Color = clBlack;
    constexpr TColor kGround{0, 0, 255};
    // Inside the stamp's circle, the outer edge of the ring, 38 of the design's pixels from
    // the centre: a glyph may touch the ring, as the design's own do at the sizes' stated
    // counts of characters, but not reach past it.
    const int centre = 38 * k;
    const int radius = 38 * k;
    std::vector<StampPart> cut;
    for (const TextPlace& place : PlacesOf(inputs, dateText)) {
        if (place.text->IsEmpty()) continue;
        SetFontSize(canvas, place.points, k);
        const int x0 = place.x * k;
        const int top = place.y * k;
        const int height = canvas.FontPixelHeight();
        // The rows its glyphs can take, within one and a half times its height.
        const int bottom = std::min(76 * k, top + height * 3 / 2);
        canvas.Brush.Color = kGround;
        canvas.FillRect({0, top, width, bottom});
        canvas.Brush.Color = clWhite;
        canvas.TextOut(x0, top, *place.text);
        // The cells' right edge, where the white of the first row ends; the glyphs stay
        // within a height of the cells on either side.
        int low = x0;
        int high = width;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (bitmap.Pixel(middle, top) == kGround)
                high = middle;
            else
                low = middle + 1;
        }
        const int left = std::max(0, x0 - height);
        const int right = std::min(width, low + height);
        // A black pixel where the text has no room: outside the rows between the ring and the
        // band's lines, or outside the circle's chord on its row.
        const auto blackIn = [&](int y, int from, int to) {
            for (int x = std::max(from, left); x < std::min(to, right); ++x) {
                if (bitmap.Pixel(x, y) == clBlack) return true;
            }
            return false;
        };
        bool fits = true;
        for (int y = top; y < bottom && fits; ++y) {
            const bool roomy = y >= place.firstRow * k && y < place.endRow * k;
            const double dy = y + 0.5 - centre;
            const double half =
                dy * dy < 1.0 * radius * radius ? std::sqrt(1.0 * radius * radius - dy * dy) : 0.0;
            // Columns whose middles lie within the chord.
            const int from = static_cast<int>(std::ceil(centre - half - 0.5));
            const int to = static_cast<int>(std::floor(centre + half - 0.5)) + 1;
            fits = roomy && from < to ? !blackIn(y, 0, from) && !blackIn(y, to, width)
                                      : !blackIn(y, 0, width);
        }
        if (!fits) cut.push_back(place.which);
    }
    return cut;
}

std::unique_ptr<TVectorPicture> DrawStampVectors(const PictureFormat& format,
                                                 const StampInputs& inputs,
                                                 const AnsiString& dateText,
                                                 VectorFormat vectorFormat, bool transparentWhite) {
    auto picture = std::make_unique<TVectorPicture>(
        format.width, format.height, format.pixelsPerInch,
        VectorOptions{vectorFormat, transparentWhite, 96 * format.scale});
    PaintStamp(picture->Canvas(), format, inputs, dateText);
    return picture;
}

}  // namespace marupo
