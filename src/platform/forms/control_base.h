// Base of every headless control: a name, a text and the font the dialog set-up records.
#pragma once

#include <string>

namespace korva::forms {

class Control {
public:
    explicit Control(std::string name = {}) : name_(std::move(name)) {}
    virtual ~Control() = default;

    const std::string& Name() const { return name_; }

    virtual std::string GetText() const { return text_; }
    virtual void SetText(const std::string& text) { text_ = text; }

    std::string FontName;
    double FontSize = 0.0;
    bool Enabled = true;
    bool Visible = true;

protected:
    std::string name_;
    std::string text_;
};

}  // namespace korva::forms
