// Base of every headless control: a name, a text, the font the dialog set-up records, the enabled
// and visible flags, and the container it sits in.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../../support/multicast_event.h"

namespace korva::forms {

class Form;

class Control {
public:
    explicit Control(std::string name = {}) : name_(std::move(name)) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }

    // The text; setting a different text raises TextChanged.
    virtual std::string GetText() const { return text_; }
    virtual void SetText(const std::string& text) {
        if (text == text_) return;
        text_ = text;
        TextChanged.Raise(*this);
    }

    std::string FontName;
    double FontSize = 0.0;
    bool Enabled = true;
    bool Visible = true;

    // The container (form or group box) the control was added to, or nullptr.
    Control* Parent() const { return parent_; }
    const std::vector<Control*>& Controls() const { return children_; }
    // Puts a control into this container; a control sits in one container at a time.
    void AddControl(Control& child);
    // The form the control belongs to (itself for a form), or nullptr.
    Form* FindForm();

    // Enabled and visible, and so is every container around it.
    bool CanSelect() const;

    MulticastEvent<void(Control& sender)> TextChanged;

protected:
    std::string name_;
    std::string text_;

private:
    Control* parent_ = nullptr;
    std::vector<Control*> children_;
};

}  // namespace korva::forms
