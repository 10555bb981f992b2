#include "stamp/draw_stamp.h"

#include "platform/font.h"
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
    TCanvas& canvas = picture->Canvas();

    canvas.Brush.Color = clWhite;
    canvas.FillRect({0, 0, 76, 76});

    canvas.Pen.Color = format.ink;
    canvas.Pen.Width = 2;
    canvas.Ellipse(0, 0, 76, 76);

    canvas.MoveTo(1, 30);
    canvas.LineTo(73, 30);
    canvas.MoveTo(1, 46);
    canvas.LineTo(73, 46);

    canvas.Font.Color = format.ink;
    canvas.Font.Name = MsMinchoFace();

    if (const SizePreset* preset = PresetForFontSize(inputs.fontSize)) {
        canvas.Font.Size = preset->fontSize;
        canvas.TextOut(preset->topText.x, preset->topText.y, inputs.topText);
        canvas.TextOut(preset->bottomText.x, preset->bottomText.y, inputs.bottomText);
    }

    canvas.Font.Size = 10;
    canvas.TextOut(2, 31, dateText);
}

}  // namespace marupo
