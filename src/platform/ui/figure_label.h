#pragma once

#include <QLabel>
#include <QString>

namespace pennywren {

// A label that shows a figure a parent reads: Tab stops on it (so a screen
// reader speaks it as focus arrives) and it draws the focus while it has it.
class FigureLabel : public QLabel {
    Q_OBJECT
  public:
    explicit FigureLabel(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Shows a figure in a label so that a screen reader gets both what it is and
// the figure: a label with an accessible name gives assistive technology that
// name alone, so the name is "<what> <figure>", kept with the text.
void showFigure(QLabel* label, const QString& what, const QString& figure);
// The same for a figure shown cut to a whole number ("944"): the tooltip and
// what a screen reader hears carry the exact one ("944.8").
void showCutFigure(QLabel* label, const QString& what, const QString& shown, const QString& exact);

}  // namespace pennywren
