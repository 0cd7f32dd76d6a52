#pragma once

#include <QString>

class QLabel;

namespace velmora {

// A panel of the status bar that a screen reader reads out when its text changes. Its
// accessible role is a notification inside the status bar, and each new text raises the
// panel's show event: Orca speaks a notification that is shown, and nothing for a label
// whose name changes unless it has the focus.
void MakeSpokenPanel(QLabel* panel);

// Gives the panel its new text as a screen reader hears it (whole, where the panel shows it
// cut) and tells the reader; an empty text or the one it had tells nothing.
void SpeakPanel(QLabel* panel, const QString& spoken);

// The name a control gets from the label before it: the label's text without its colon,
// "Port:" as "Port".
QString NameFromLabel(const QString& label);

}  // namespace velmora
