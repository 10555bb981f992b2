#pragma once

#include <memory>
#include <vector>

#include "widgets/component.h"

namespace marupo {

// A top-level window that owns its components. A form is made hidden; Show puts it on the
// screen, centred the first time.
class TForm : public TControl {
  public:
    TForm();
    ~TForm() override;

    // Makes a component of this form, placed above the ones made before it.
    template <class Component>
    Component* Make() {
        auto component = std::make_unique<Component>(*this);
        Component* made = component.get();
        m_components.push_back(std::move(component));
        return made;
    }

    void SetCaption(const AnsiString& caption) { Window().SetCaption(caption); }
    void SetFont(const FontStyle& font) { Window().SetFont(font); }
    // The client area becomes exactly the box of the controls, and the user cannot resize it.
    void FitClientToControls(const std::vector<const TControl*>& controls);
    void SetTabOrder(const std::vector<TControl*>& order);

    // The control that has the focus when the form is shown.
    TControl* ActiveControl = nullptr;

    void Show();
    void Close() { Window().Close(); }
    bool Visible() const { return Window().Visible(); }

    // Called when the user changes a regional setting while the program runs.
    virtual void SettingChanged() {}

    FormHandle& Window() const { return static_cast<FormHandle&>(Handle()); }

  private:
    std::vector<std::unique_ptr<TComponent>> m_components;
    bool m_centred = false;
};

}  // namespace marupo
