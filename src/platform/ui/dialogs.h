#pragma once

#include <QString>

class QWidget;

namespace pennywren {

enum class MessageIcon { Information, Warning, Critical, Question };

// Every message a window shows goes through here, so tests can script the
// answers instead of poking real message boxes.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual void showMessage(QWidget* parent, const QString& caption, const QString& text,
                             MessageIcon icon) = 0;
};

// Real, modal Qt dialogs.
class QtDialogs : public Dialogs {
  public:
    void showMessage(QWidget* parent, const QString& caption, const QString& text,
                     MessageIcon icon) override;
};

}  // namespace pennywren
