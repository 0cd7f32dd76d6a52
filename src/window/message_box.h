#pragma once

#include <QMessageBox>
#include <memory>

#include "form/form_view.h"

namespace velmora {

// The modal box for a message of the session: its text as plain text, its title (the
// program's title when it names none), its icon, its buttons and the default among them.
std::unique_ptr<QMessageBox> BuildMessageBox(const Message& message, QWidget* parent);

QMessageBox::StandardButton ButtonFor(Answer answer);

// The answer for the button that closed a box; the box's default when no button did (the
// program ended while the box was open).
Answer AnswerFor(const QMessageBox& box, Answer defaultAnswer);

}  // namespace velmora
