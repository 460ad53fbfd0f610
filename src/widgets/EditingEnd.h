#pragma once

#include <functional>

class QLineEdit;

// Runs ended each time the user ends editing field: the field had the keyboard and loses it
// (another field or a tap elsewhere takes it, or Return closes it). A window that merely
// loses the focus does not end the editing: the keyboard comes back with it. Unlike
// QLineEdit::editingFinished this also fires when the text did not change, as a phone's
// end-of-editing does. Stops with the field.
void whenEditingEnds(QLineEdit* field, std::function<void()> ended);
