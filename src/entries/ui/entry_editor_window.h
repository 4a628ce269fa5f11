#pragma once

#include <QDialog>
#include <QTimer>
#include <string>
#include <vector>

#include "entries/entry_editing.h"
#include "platform/ui/unsaved_input.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;

namespace pennywren {

class Clock;
class DateBox;
class Dialogs;

// "添加记录" / "修改记录": one Entry's kind, amount, date and time, description
// and person. Not modal; keyboard first: the amount box has the focus, Enter
// saves from any box, Ctrl+Enter puts a line break into the description, Esc
// and the close box close it, asking first when something typed is unsaved;
// Cancel closes without asking. Ctrl+K opens the keypad, Ctrl+D the
// description menu, Ctrl+N the names editor.
class EntryEditorWindow : public QDialog, public UnsavedInput {
    Q_OBJECT
  public:
    // Opens the editor on its target, for good: a new Entry, or the Entry it
    // names, which is read first; when it is gone the user is told and nothing
    // opens. It opens centred on its owner, where its messages go too, and
    // closes before another ledger becomes current. A draft kept from an
    // earlier run fills the boxes in place of what was stored.
    static EntryEditorWindow* open(CurrentLedger& ledger, Settings settings, Dialogs& dialogs,
                                   const Clock& clock, const EntryTarget& target, QWidget* owner,
                                   const EditorContents* draft = nullptr);
    const EntryTarget& target() const { return target_; }

    // True when the Entry was saved.
    bool saveEntry();

    // Something typed differs from what the editor opened with or last saved.
    bool holdsUnsavedInput() const override;
    bool saveInput() override { return saveEntry(); }
    Draft inputDraft() const override;
    // Refills the person list from the counted names; the first is selected.
    void fillPersonChoices();
    // The description menu as it would pop up now.
    QMenu* descriptionMenu();
    // Results of the helper windows.
    void takeKeypadAmount(const QString& amount);
    void takeTag(const QString& tag);
    EntryKind kind() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void addForgettingMenu(const std::vector<std::string>& descriptions);
    EntryEditorWindow(CurrentLedger& ledger, Settings settings, Dialogs& dialogs,
                      EntryTarget target);
    void buildControls();
    void display(const EditorContents& contents);
    void setKind(EntryKind kind);
    void openKeypad();
    void openTagPicker();
    void openNamesEditor();
    EditorContents contents() const;
    // The Entry was changed on another computer since the editor read it:
    // shows that version beside the typed one, to keep this one, take that
    // one or go back. True when the choice saved or settled the Entry.
    bool chooseOverChangeElsewhere();
    // Asks to save, discard or go back when something typed is unsaved;
    // true when the window may close.
    bool mayCloseWithInput();

    CurrentLedger& ledger_;
    const Settings settings_;
    Dialogs& dialogs_;
    EntryTarget target_;  // its seen change moves on once the user saw another computer's
    CurrentLedger::Subscription switchSubscription_;
    EditorContents saved_;  // what the boxes held when they were last filled or saved
    QRadioButton* expenseRadio_ = nullptr;
    QRadioButton* incomeRadio_ = nullptr;
    QLabel* amountLabel_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QLabel* personLabel_ = nullptr;
    QLineEdit* amountEdit_ = nullptr;
    DateBox* dateEdit_ = nullptr;
    QPlainTextEdit* noteEdit_ = nullptr;
    QComboBox* personBox_ = nullptr;
    QMenu* descriptionMenu_ = nullptr;
    QTimer tagTimer_;
};

}  // namespace pennywren
