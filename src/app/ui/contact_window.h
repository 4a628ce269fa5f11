#pragma once

#include <QDialog>

namespace pennywren {

// "联系我们": how to reach the people behind the program.
class ContactWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ContactWindow(const QString& homePage, QWidget* parent = nullptr);
};

}  // namespace pennywren
