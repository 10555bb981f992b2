#pragma once

#include <string>
#include <vector>

#include "widgets/application.h"
#include "widgets/clipboard.h"
#include "system/exception.h"
#include "widgets/qt/qt_surface.h"

namespace marupo {

// Keeps what the application's error report was asked to show, and whether the main
// window was already on screen then.
class RecordingErrorBox : public ErrorBox {
  public:
    struct Report {
        std::string text;
        std::string caption;
        bool windowShown;
    };
    std::vector<Report> reports;
    void Show(const std::string& text, const std::string& caption) override;
};

// The error box of the test program's application.
RecordingErrorBox& TestErrorBox();

// A clipboard that keeps a copy of each picture it takes, or refuses as told.
class FakeClipboard : public TClipboard {
  public:
    enum class Refusal { None, CannotOpen, OutOfResources };
    Refusal refusal = Refusal::None;
    std::vector<QImage> pictures;

    void Assign(const TBitmap& picture) override {
        if (refusal == Refusal::CannotOpen) throw Exception("クリップボードを開くことができません");
        if (refusal == Refusal::OutOfResources) throw EOutOfResources();
        pictures.push_back(ImageOf(picture).copy());
    }
};

}  // namespace marupo
