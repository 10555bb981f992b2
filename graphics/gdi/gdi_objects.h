#pragma once

#include "system/ansi_string.h"
#include "system/exception.h"
#include "system/win32/windows_api.h"

namespace marupo {

// A GDI object selected into a DC for one operation, then put back and deleted.
class Selected {
  public:
    Selected(HDC dc, HGDIOBJ object) : m_dc(dc), m_object(object) {
        if (!m_object) throw EOutOfResources();
        m_previous = SelectObject(dc, object);
    }
    ~Selected() {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_object);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

  private:
    HDC m_dc;
    HGDIOBJ m_object;
    HGDIOBJ m_previous = nullptr;
};

// The face at an em height in pixels (a negative height), normal weight, the default
// width, precisions, quality and pitch, in the Shift-JIS character set on a Japanese
// system and the default one elsewhere.
inline HFONT NewFont(const AnsiString& face, int emPixels) {
    const BYTE charset = GetACP() == 932 ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
    return CreateFontA(-emPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       face.Bytes().c_str());
}

}  // namespace marupo
