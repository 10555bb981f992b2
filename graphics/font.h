#pragma once

#include <string>

#include "system/ansi_string.h"

namespace marupo {

// The faces that the stamp and the window name, as CP932 bytes.
AnsiString MsMinchoFace();   // "ＭＳ 明朝"
AnsiString MsPGothicFace();  // "ＭＳ Ｐゴシック"

// The installed family that stands in for a face name: IPA Mincho for "ＭＳ 明朝",
// IPA P Gothic for "ＭＳ Ｐゴシック"; any other name is passed on as it is.
std::string FamilyForFace(const AnsiString& faceName);

// Points to pixel height and back at a density in pixels per inch, each rounded to the
// nearest integer (halves away from zero): 16, 10 and 8 points are 21, 13 and 11 pixels at 96.
int PointsToPixels(int points, int pixelsPerInch);
int PixelsToPoints(int pixels, int pixelsPerInch);

}  // namespace marupo
