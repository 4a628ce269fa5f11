#pragma once

#include <QWidget>
#include <string>

#include "ledger/current_ledger.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace pennywren {

class Clock;
class Dialogs;

// "设置您宝宝的信息": the child's name, sex and birth (or expected birth) of
// the ledger current when it opened. It closes before another ledger becomes
// current.
class ChildSetupWindow : public QWidget {
    Q_OBJECT
  public:
    ChildSetupWindow(CurrentLedger& ledger, Dialogs& dialogs, const Clock& clock,
                     QString namingPage, QWidget* parent = nullptr);

  signals:
    // The profile row was written: captions and figures showing it are stale.
    void profileSaved();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void accept();
    bool save(const struct ChildProfile& profile);

    CurrentLedger& ledger_;
    const std::string ledgerPath_;
    Dialogs& dialogs_;
    QLineEdit* name_;
    QRadioButton* boy_;
    QRadioButton* girl_;
    QComboBox* year_;
    QComboBox* month_;
    QComboBox* day_;
    QComboBox* hour_;
    bool saved_ = false;
    bool switching_ = false;  // closed by a ledger switch, not by the user
    CurrentLedger::Subscription switchSubscription_;
};

}  // namespace pennywren
