#pragma once

#include <QDialog>
#include <QTimer>

#include "entries/entry_editing.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;

namespace pennywren {

class Clock;
class Dialogs;
struct ProgramState;

// "添加记录" / "修改记录": one Entry's kind, amount, date and time, description
// and person. Not modal; keyboard first: the amount box has the focus, Enter
// saves, Ctrl+Enter saves from the description, Esc cancels.
class EntryEditorWindow : public QDialog {
    Q_OBJECT
  public:
    // Opens the editor in the mode the program state names. In change mode the
    // Entry is read first; when it is gone the user is told and nothing opens.
    static EntryEditorWindow* open(ProgramState& state, Dialogs& dialogs, const Clock& clock,
                                   QWidget* messageParent);

    void saveEntry();
    // Refills the person list from the counted names; the first is selected.
    void fillPersonChoices();
    // The description menu as it would pop up now.
    QMenu* descriptionMenu();
    // Results of the helper windows.
    void takeKeypadAmount(const QString& amount);
    void takeTag(const QString& tag);
    EntryKind kind() const;

  signals:
    // Entries were saved: the list should be shown again.
    void entriesChanged();

  public slots:
    void done(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    EntryEditorWindow(ProgramState& state, Dialogs& dialogs, bool adding);
    void buildControls();
    void display(const EditorContents& contents);
    void setKind(EntryKind kind);
    void openKeypad();
    void openTagPicker();
    void openNamesEditor();
    EditorContents contents() const;

    ProgramState& state_;
    Dialogs& dialogs_;
    const bool adding_;
    bool addedWhileOpen_ = false;
    QRadioButton* expenseRadio_ = nullptr;
    QRadioButton* incomeRadio_ = nullptr;
    QLabel* amountLabel_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QLabel* personLabel_ = nullptr;
    QLineEdit* amountEdit_ = nullptr;
    QDateTimeEdit* dateEdit_ = nullptr;
    QPlainTextEdit* noteEdit_ = nullptr;
    QComboBox* personBox_ = nullptr;
    QMenu* descriptionMenu_ = nullptr;
    QTimer tagTimer_;
};

}  // namespace pennywren
