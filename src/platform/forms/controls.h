// Headless controls with the behaviour of the desktop toolkit's standard controls: a change handler
// runs only when the value really changes, whoever changes it (also a dialog's Load handler).
#pragma once

#include <string>
#include <vector>

#include "control_base.h"

namespace korva::forms {

enum class DialogResult { None, OK, Cancel, Abort, Retry, Ignore, Yes, No };

class Label : public Control {
public:
    using Control::Control;
};

class GroupBox : public Control {
public:
    using Control::Control;
};

class Button : public Control {
public:
    using Control::Control;

    // The result a click gives the form the button sits on (None: the form stays open).
    DialogResult dialogResult = DialogResult::None;

    // A click as the user makes it: nothing when the button cannot be selected; otherwise the
    // form takes the button's dialog result, then the Click handlers run.
    void PerformClick();

    MulticastEvent<void(Control& sender)> Click;
};

class TextBox : public Control {
public:
    using Control::Control;

    // Limits what the user types; a text set by code is kept whole.
    int MaxLength = 32767;
    // Text typed by the user: cut to MaxLength.
    void EnterText(const std::string& text);
};

class CheckBox : public Control {
public:
    using Control::Control;

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

    MulticastEvent<void(Control& sender)> CheckedChanged;

private:
    bool checked_ = false;
};

// Radio buttons in one container form a group: checking one unchecks the others (their handlers
// run first, then the newly checked button's).
class RadioButton : public Control {
public:
    using Control::Control;

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

    MulticastEvent<void(Control& sender)> CheckedChanged;

private:
    bool checked_ = false;
};

// Items with one selected index (-1: none).
class ListControl : public Control {
public:
    using Control::Control;

    const std::vector<std::string>& Items() const { return items_; }
    int ItemCount() const { return static_cast<int>(items_.size()); }
    void AddItem(const std::string& item) { items_.push_back(item); }
    // Removes every item; a selection becomes -1.
    void ClearItems();

    int SelectedIndex() const { return selected_; }
    // False, and nothing changes, for an index outside -1 .. ItemCount() - 1.
    bool SetSelectedIndex(int index);
    // The selected item's text, empty when nothing is selected.
    std::string SelectedItem() const;

    // The selected item's text; with nothing selected, the text last set.
    std::string GetText() const override;
    // Selects the first item of exactly that text; otherwise keeps the text and selects none.
    void SetText(const std::string& text) override;

    MulticastEvent<void(Control& sender)> SelectedIndexChanged;

private:
    std::vector<std::string> items_;
    int selected_ = -1;
};

class ComboBox : public ListControl {
public:
    using ListControl::ListControl;
};

class ListBox : public ListControl {
public:
    using ListControl::ListControl;
};

// A spin box over decimal values: Minimum and Maximum pull the value into range when they change,
// a value set or typed outside the range is clamped to it, and the arrows step by Increment.
class NumericUpDown : public Control {
public:
    using Control::Control;

    double Value() const { return value_; }
    void SetValue(double value);
    double Minimum() const { return minimum_; }
    // A minimum above the maximum raises the maximum to it.
    void SetMinimum(double minimum);
    double Maximum() const { return maximum_; }
    // A maximum below the minimum lowers the minimum to it.
    void SetMaximum(double maximum);
    double Increment = 1.0;
    int DecimalPlaces = 0;

    void UpButton() { SetValue(value_ + Increment); }
    void DownButton() { SetValue(value_ - Increment); }

    // The value written with DecimalPlaces decimals.
    std::string GetText() const override;
    // Text typed by the user: a number is clamped into range and taken; anything else is ignored.
    void SetText(const std::string& text) override;

    MulticastEvent<void(Control& sender)> ValueChanged;

private:
    double Constrain(double v) const;
    double value_ = 0.0;
    double minimum_ = 0.0;
    double maximum_ = 100.0;
};

class TrackBar : public Control {
public:
    using Control::Control;

    int Value() const { return value_; }
    // Clamped into Minimum .. Maximum.
    void SetValue(int value);
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    // Sets both bounds (a maximum below the minimum becomes the minimum) and pulls the value in.
    void SetRange(int minimum, int maximum);
    int SmallChange = 1;
    int LargeChange = 5;
    int TickFrequency = 1;

    MulticastEvent<void(Control& sender)> ValueChanged;

private:
    int value_ = 0;
    int minimum_ = 0;
    int maximum_ = 10;
};

}  // namespace korva::forms
