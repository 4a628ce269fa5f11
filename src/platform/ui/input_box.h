#pragma once

#include <QDialog>

class QLineEdit;

namespace pennywren {

// A small modal box whose title is the question, with one edit line and the
// buttons "确认输入(&O)" and "取消(&C)".
class InputBox : public QDialog {
    Q_OBJECT
  public:
    InputBox(const QString& question, bool masked, QWidget* parent = nullptr);
    QString text() const;

  private:
    QLineEdit* edit_;
};

}  // namespace pennywren
