#pragma once

#include <QDialog>
#include <QPointer>
#include <string>

#include "ledger/current_ledger.h"

class QPushButton;
class QTreeWidget;

namespace pennywren {

class Dialogs;
class EntryEditorWindow;

// "编辑常用名字": the person names the editor offers. Owned by the editor, not modal;
// when it closes the editor's person list is filled again. It works on the
// ledger at `ledgerPath` only and closes before another ledger becomes current.
class NamesEditorWindow : public QDialog {
    Q_OBJECT
  public:
    NamesEditorWindow(CurrentLedger& ledger, std::string ledgerPath, Dialogs& dialogs,
                      EntryEditorWindow* editor);

  public slots:
    void done(int result) override;

  private:
    void fillNames();
    void addName();
    void deleteName();

    CurrentLedger& ledger_;
    const std::string ledgerPath_;
    Dialogs& dialogs_;
    QPointer<EntryEditorWindow> editor_;
    QTreeWidget* list_;
    QPushButton* deleteButton_;
    CurrentLedger::Subscription switchSubscription_;
};

}  // namespace pennywren
