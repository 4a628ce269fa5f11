#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace pennywren {

// A small modal box whose title is the question, with one edit line and the
// buttons "确认输入(&O)" and "取消(&C)". A new password is masked and typed in
// a second line again: the box closes on "确认输入(&O)" only when both agree,
// else it says so under them and puts the focus in the second line. A new
// passphrase is a new password that may not be empty either.
class InputBox : public QDialog {
    Q_OBJECT
  public:
    enum class Kind { Text, Password, NewPassword, NewPassphrase };
    InputBox(const QString& question, Kind kind, QWidget* parent = nullptr);
    // What was typed; the empty text when cancelled.
    QString text() const;

  private:
    void confirm();
    // Says under the lines why the box stays open, and goes back to the line.
    void refuse(const QString& why, QLineEdit* line);

    QLineEdit* edit_;
    QLineEdit* again_ = nullptr;
    QLabel* differ_ = nullptr;
    bool emptyRefused_ = false;
};

}  // namespace pennywren
