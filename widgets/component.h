#pragma once

#include <functional>
#include <memory>

#include "widgets/widgetset.h"

namespace marupo {

// Something a form owns: the form deletes it with itself.
class TComponent {
  public:
    virtual ~TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

  protected:
    TComponent() = default;
};

// A component with a place in its form's client area.
class TControl : public TComponent {
  public:
    void SetBounds(int left, int top, int width, int height);
    void SetSize(int width, int height);
    void SetPosition(int left, int top);
    TRect BoundsRect() const { return m_handle->Bounds(); }
    int Left() const { return BoundsRect().Left; }
    int Top() const { return BoundsRect().Top; }
    int Width() const { return BoundsRect().Right - BoundsRect().Left; }
    int Height() const { return BoundsRect().Bottom - BoundsRect().Top; }

    void SetFocus() { m_handle->SetFocus(); }
    bool Focused() const { return m_handle->Focused(); }

    // The backend's side of the control.
    ControlHandle& Handle() const { return *m_handle; }

  protected:
    void SetHandle(std::unique_ptr<ControlHandle> handle) { m_handle = std::move(handle); }

  private:
    std::unique_ptr<ControlHandle> m_handle;
};

// Runs an event handler the way every event reaches the program: a failure that leaves it
// goes to the application's error report.
void RunHandler(const std::function<void()>& handler);

}  // namespace marupo
