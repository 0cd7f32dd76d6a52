#pragma once

#include "session/session_ui.h"

namespace velmora {

// The controls of the window that the session moves between states.
enum class Control {
    StartButton,
    Combo3,
    ContrastText,
    ContrastSlider,
    ReadContrastButton,
    WriteContrastButton,
};

// What the session needs of the window. The window implements it with its widgets; the
// tests implement it with plain fields and scripted answers to message boxes.
class FormView : public SessionUi {
public:
    virtual QString StatusText() const = 0;

    virtual void SetStartCaption(const QString& caption) = 0;

    virtual void SetEnabled(Control control, bool enabled) = 0;
    virtual bool IsEnabled(Control control) const = 0;

    // Gives the keyboard focus to the control.
    virtual void SetFocus(Control control) = 0;

    // Setting the text raises the text box's change event, as typing does.
    virtual QString ContrastText() const = 0;
    virtual void SetContrastText(const QString& text) = 0;

    // Marks the box's text as not taken (true) or takes the mark away.
    virtual void MarkContrastText(bool refused) = 0;

    // Setting the value from the program raises no scroll event.
    virtual int SliderValue() const = 0;
    virtual void SetSliderValue(int value) = 0;

    // The port chooser: entries in order, and the selected position (0 first).
    virtual QString PortEntry(int position) const = 0;
    virtual int SelectedPort() const = 0;
    virtual void SelectPort(int position) = 0;
};

}  // namespace velmora
