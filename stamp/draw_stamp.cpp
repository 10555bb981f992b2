#include "stamp/draw_stamp.h"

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

void PaintStamp(TCanvas& canvas, const PictureFormat& format, const StampInputs& inputs,
                const AnsiString& dateText) {
    const int k = format.scale;
    // The design's font size; at a larger scale its pixel height, multiplied.
    const auto setFontSize = [&](int points) {
        canvas.Font.Size = points;
        canvas.Font.Height = 0;
        if (k != 1) canvas.Font.Height = k * canvas.FontPixelHeight();
    };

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

    if (const SizePreset* preset = PresetForFontSize(inputs.fontSize)) {
        setFontSize(preset->fontSize);
        canvas.TextOut(preset->topText.x * k, preset->topText.y * k, inputs.topText);
        canvas.TextOut(preset->bottomText.x * k, preset->bottomText.y * k, inputs.bottomText);
    }

    setFontSize(10);
    canvas.TextOut(2 * k, 31 * k, dateText);
}

}  // namespace marupo
