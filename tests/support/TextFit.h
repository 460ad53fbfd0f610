#pragma once

#include <QStringList>

class QWidget;

// Texts on screen that a clerk cannot read whole: every visible label, button and table cell
// under root whose text is elided, runs out of its own box, or is cut off by a box around it
// (a scroll area that scrolls up and down may hold taller content than it shows). One line
// per fault, naming the widget, the text and the room it had; empty when everything fits.
QStringList unfitTexts(QWidget* root);
