#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;

namespace pennywren {

// Shows how far a long task has come, with "取消": blocks the program's other
// windows, and appears only once the task has taken longer than a moment.
// Unlike a modal QProgressDialog it never runs the event loop itself, so
// setting the progress lets no other work in between.
class ProgressWindow : public QDialog {
    Q_OBJECT
  public:
    ProgressWindow(const QString& title, QWidget* parent);

    void setLabel(const QString& text);
    // From 0 (nothing done) to 1 (all).
    void setShare(double share);
    double share() const;
    // Hiding it before it appeared keeps it from appearing later.
    void setVisible(bool visible) override;

  signals:
    // "取消", Escape or the close box; the task decides when the window goes.
    void canceled();

  protected:
    void reject() override;

  private:
    QLabel* label_;
    QProgressBar* bar_;
    QTimer showing_;
};

}  // namespace pennywren
