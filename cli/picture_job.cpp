/*
 * Draws one stamp picture from a request: resolves its inputs and date text, prints a warning for
 * each text the stamp cuts, then saves vectors when the output names .svg or .pdf, or else draws a
 * bitmap and saves it as PNG.
 */
#include <memory>

#include "cli/jobs.h"
#include "graphics/png_file.h"
#include "system/command_line.h"

namespace marupo {

int RunPicture(const Request& request) {
    const StampInputs inputs = StampInputsOf(request);
    const AnsiString dateText = DateText(inputs.date, request.datePattern, request.separator);
    const PictureFormat& format = request.format;
    for (const std::string& warning : CutWarnings(format, inputs, dateText))
        PrintErrorLine("marupo-render: " + warning);
    if (request.vectorFormat) {
        SaveStampVectors(request, inputs, dateText, request.output);
    } else {
        std::unique_ptr<TBitmap> picture;
        DrawStampWithDateText(picture, PngDrawing(format, request.png), inputs, dateText);
        SavePngFile(*picture, request.output, request.png);
    }
    return 0;
}

}  // namespace marupo
