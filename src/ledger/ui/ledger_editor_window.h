#pragma once

#include <QDialog>
#include <string>

#include "ledger/ledger_editor.h"

class QCheckBox;
class QLineEdit;

namespace pennywren {

class Dialogs;

// "新建帐本" / "编辑帐本": a ledger's name, file name and access password.
class LedgerEditorWindow : public QDialog {
    Q_OBJECT
  public:
    // `folder` holds the ledgers; `editedPath` is the ledger to edit (Edit mode).
    LedgerEditorWindow(LedgerEditorMode mode, std::string folder, std::string editedPath,
                       Dialogs& dialogs, QWidget* parent = nullptr);

  private:
    void save();

    LedgerEditorMode mode_;
    std::string folder_;
    std::string editedPath_;
    Dialogs& dialogs_;
    QLineEdit* nameEdit_;
    QLineEdit* fileEdit_;
    QLineEdit* passwordEdit_;
    QLineEdit* passwordAgainEdit_;
    QCheckBox* clearPassword_;
};

}  // namespace pennywren
