#pragma once

#include <QString>

class QLabel;

namespace pennywren {

// Shows a figure in a label so that a screen reader gets both what it is and
// the figure: a label with an accessible name gives assistive technology that
// name alone, so the name is "<what> <figure>", kept with the text.
void showFigure(QLabel* label, const QString& what, const QString& figure);

}  // namespace pennywren
