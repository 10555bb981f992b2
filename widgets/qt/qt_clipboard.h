#pragma once

#include "widgets/clipboard.h"

namespace marupo {

// The clipboard of the running Qt application.
class QtClipboard : public TClipboard {
  public:
    void Assign(const TBitmap& picture) override;
};

}  // namespace marupo
