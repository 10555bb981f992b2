#pragma once

#include <memory>

#include "graphics/bitmap.h"

namespace marupo {

// The system clipboard, shared with every other program.
class TClipboard {
  public:
    virtual ~TClipboard() = default;
    // Replaces everything on the clipboard with a copy of the picture, as image data alone.
    // Throws Exception "クリップボードを開くことができません" when the clipboard cannot be
    // taken (the old contents then stay), EOutOfResources when the copy cannot be made.
    virtual void Assign(const TBitmap& picture) = 0;
};

// The system's clipboard.
std::unique_ptr<TClipboard> NewSystemClipboard();

}  // namespace marupo
