#include "platform/forms/controls.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/forms/Form.h"

namespace korva::forms {

// ---------------------------------------------------------------- Control

void Control::AddControl(Control& child) {
    if (&child == this) return;
    if (child.parent_) {
        auto& siblings = child.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &child), siblings.end());
    }
    child.parent_ = this;
    children_.push_back(&child);
}

Form* Control::FindForm() {
    for (Control* c = this; c; c = c->parent_)
        if (auto* f = dynamic_cast<Form*>(c)) return f;
    return nullptr;
}

bool Control::CanSelect() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->Enabled || !c->Visible) return false;
    return true;
}

// ---------------------------------------------------------------- Button, TextBox, check boxes

void Button::PerformClick() {
    if (!CanSelect()) return;
    if (dialogResult != DialogResult::None)
        if (Form* f = FindForm()) f->SetDialogResult(dialogResult);
    Click.Raise(*this);
}

void TextBox::EnterText(const std::string& text) {
    const std::size_t max = MaxLength > 0 ? static_cast<std::size_t>(MaxLength) : text.size();
    SetText(text.substr(0, std::min(max, text.size())));
}

void CheckBox::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    CheckedChanged.Raise(*this);
}

void RadioButton::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    if (checked && Parent()) {
        for (Control* sibling : Parent()->Controls()) {
            auto* radio = dynamic_cast<RadioButton*>(sibling);
            if (radio && radio != this) radio->SetChecked(false);
        }
    }
    CheckedChanged.Raise(*this);
}

// ---------------------------------------------------------------- lists

void ListControl::ClearItems() {
    items_.clear();
    if (selected_ != -1) {
        selected_ = -1;
        SelectedIndexChanged.Raise(*this);
    }
}

bool ListControl::SetSelectedIndex(int index) {
    if (index < -1 || index >= ItemCount()) return false;
    if (index != selected_) {
        selected_ = index;
        SelectedIndexChanged.Raise(*this);
    }
    return true;
}

std::string ListControl::SelectedItem() const {
    return selected_ >= 0 ? items_[static_cast<std::size_t>(selected_)] : std::string{};
}

std::string ListControl::GetText() const { return selected_ >= 0 ? SelectedItem() : text_; }

void ListControl::SetText(const std::string& text) {
    const auto it = std::find(items_.begin(), items_.end(), text);
    if (it != items_.end()) {
        SetSelectedIndex(static_cast<int>(it - items_.begin()));
        return;
    }
    SetSelectedIndex(-1);
    Control::SetText(text);
}

// ---------------------------------------------------------------- NumericUpDown

double NumericUpDown::Constrain(double v) const { return std::clamp(v, minimum_, maximum_); }

void NumericUpDown::SetValue(double value) {
    if (std::isnan(value)) return;
    const double v = Constrain(value);
    if (v == value_) return;
    value_ = v;
    ValueChanged.Raise(*this);
}

void NumericUpDown::SetMinimum(double minimum) {
    if (std::isnan(minimum)) return;
    minimum_ = minimum;
    if (minimum_ > maximum_) maximum_ = minimum_;
    SetValue(value_);
}

void NumericUpDown::SetMaximum(double maximum) {
    if (std::isnan(maximum)) return;
    maximum_ = maximum;
    if (maximum_ < minimum_) minimum_ = maximum_;
    SetValue(value_);
}

std::string NumericUpDown::GetText() const {
    char buf[400];
    const int places = std::clamp(DecimalPlaces, 0, 99);
    const auto r = std::to_chars(buf, buf + sizeof buf, value_, std::chars_format::fixed, places);
    return r.ec == std::errc{} ? std::string(buf, r.ptr) : std::string{};
}

void NumericUpDown::SetText(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return;
    const auto last = text.find_last_not_of(" \t");
    const char* b = text.data() + first;
    const char* e = text.data() + last + 1;
    if (*b == '+') ++b;
    double v = 0.0;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc{} || r.ptr != e) return;
    SetValue(v);
}

// ---------------------------------------------------------------- TrackBar

void TrackBar::SetValue(int value) {
    const int v = std::clamp(value, minimum_, maximum_);
    if (v == value_) return;
    value_ = v;
    ValueChanged.Raise(*this);
}

void TrackBar::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    SetValue(value_);
}

}  // namespace korva::forms
