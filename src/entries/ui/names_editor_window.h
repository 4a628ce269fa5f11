#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;
class QTreeWidget;

namespace pennywren {

class Dialogs;
class EntryEditorWindow;
struct ProgramState;

// "编辑常用名字": the person names the editor offers. Owned by the editor, not modal;
// when it closes the editor's person list is filled again.
class NamesEditorWindow : public QDialog {
    Q_OBJECT
  public:
    NamesEditorWindow(ProgramState& state, Dialogs& dialogs, EntryEditorWindow* editor);

  public slots:
    void done(int result) override;

  private:
    void fillNames();
    void addName();
    void deleteName();

    ProgramState& state_;
    Dialogs& dialogs_;
    QPointer<EntryEditorWindow> editor_;
    QTreeWidget* list_;
    QPushButton* deleteButton_;
};

}  // namespace pennywren
