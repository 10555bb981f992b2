/*
 * Builds the size and position setters on SetBounds, and guards handlers once an application
 * object exists.
 */
#include "widgets/component.h"

#include "widgets/application.h"

namespace marupo {

void TControl::SetBounds(int left, int top, int width, int height) {
    // Width and height become right and bottom: (10, 20, 30, 40) gives Right 40 and Bottom 60.
    m_handle->SetBounds({left, top, left + width, top + height});
}

void TControl::SetSize(int width, int height) { SetBounds(Left(), Top(), width, height); }

void TControl::SetPosition(int left, int top) { SetBounds(left, top, Width(), Height()); }

void RunHandler(const std::function<void()>& handler) {
    if (!handler) return;
    if (Application) {
        Application->Guard(handler);
    } else {
        handler();
    }
}

}  // namespace marupo
