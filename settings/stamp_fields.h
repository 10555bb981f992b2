#pragma once

#include "stamp/size_presets.h"
#include "system/ansi_string.h"

namespace marupo {

// The two edit fields of the mock-up, as the settings operations see them: the top and
// bottom texts, their font sizes in points, and the preset applied to both. The main
// window provides the real fields; tests provide their own.
class StampFields {
  public:
    virtual ~StampFields() = default;

    virtual AnsiString TopText() const = 0;
    virtual AnsiString BottomText() const = 0;
    virtual int TopFontSize() const = 0;

    virtual void SetTopText(const AnsiString& text) = 0;
    virtual void SetBottomText(const AnsiString& text) = 0;
    virtual void SetTopFontSize(int points) = 0;
    virtual void SetBottomFontSize(int points) = 0;
    // Sets the preset's geometry, font size and byte limit on both fields; texts stay.
    virtual void ApplyPreset(const SizePreset& preset) = 0;
};

}  // namespace marupo
