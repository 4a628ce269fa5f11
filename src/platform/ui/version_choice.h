#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "platform/ui/dialogs.h"

namespace pennywren {

// Two versions of one thing side by side, a row per value, with the choice to
// keep this one, take the other, or go back. Enter and Escape go back, which
// loses nothing; the table is read row by row and Tab leaves it.
class VersionChoiceDialog : public QDialog {
    Q_OBJECT
  public:
    VersionChoiceDialog(QWidget* parent, const QString& text, const QString& theirsTitle,
                        const std::vector<Dialogs::VersionRow>& rows);
    Dialogs::VersionChoice choice() const { return choice_; }

  private:
    Dialogs::VersionChoice choice_ = Dialogs::VersionChoice::GoBack;
};

}  // namespace pennywren
