#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace pennywren {

class Dialogs;

// A small modal box whose title is the question, with one edit line and the
// buttons "确认输入(&O)" and "取消(&C)". A new password is masked and typed in
// a second line again: the box closes on "确认输入(&O)" only when both agree,
// else it says so in a message box, which screen readers announce, and under
// the lines, and puts the focus in the second line. A new passphrase is a new
// password that may not be empty either.
class InputBox : public QDialog {
    Q_OBJECT
  public:
    enum class Kind { Text, Password, NewPassword, NewPassphrase };
    InputBox(const QString& question, Kind kind, Dialogs& dialogs, QWidget* parent = nullptr);
    // What was typed; the empty text when cancelled.
    QString text() const;

  private:
    void confirm();
    // Says why the box stays open, and goes back to the line.
    void refuse(const QString& why, QLineEdit* line);

    Dialogs& dialogs_;
    QLineEdit* edit_;
    QLineEdit* again_ = nullptr;
    QLabel* differ_ = nullptr;
    bool emptyRefused_ = false;
};

}  // namespace pennywren
