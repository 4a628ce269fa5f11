#pragma once

#include <QWidget>
#include <string>

#include "family/notepad.h"
#include "ledger/current_ledger.h"
#include "platform/settings.h"

class QLabel;
class QPlainTextEdit;

namespace pennywren {

class Clock;
class Dialogs;

// "私密记事本": the ledger's private note page. It saves (after asking) when it
// closes, remembers its display state, and closes before another ledger
// becomes current. It holds the key its text is sealed with while it is open.
class NotepadWindow : public QWidget {
    Q_OBJECT
  public:
    // `key` is what unlocking the notepad gave.
    NotepadWindow(CurrentLedger& ledger, NotepadKey key, Settings settings, Dialogs& dialogs,
                  const Clock& clock, QWidget* parent = nullptr);
    // When the program must end with nobody to ask: the text is saved as the
    // question's default would. Private text never goes to a draft file.
    Status saveWithoutAsking();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    int displayState() const;

    CurrentLedger& ledger_;
    const std::string ledgerPath_;
    NotepadKey key_;
    const Settings settings_;
    Dialogs& dialogs_;
    const Clock& clock_;
    QPlainTextEdit* text_;
    QLabel* modified_;
    CurrentLedger::Subscription switchSubscription_;
};

}  // namespace pennywren
