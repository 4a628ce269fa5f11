#pragma once

#include <QWidget>
#include <map>
#include <string>

#include "ledger/current_ledger.h"
#include "platform/status.h"

class QLabel;
class QToolButton;

namespace pennywren {

class Clock;
class Dialogs;

// "[宝宝]小朋友的信息统计": the child's profile, age and photo, with the
// ledger's totals, following every change of its Entries. Works on the ledger current
// when it opened and closes before another becomes current.
class ChildProfileWindow : public QWidget {
    Q_OBJECT
  public:
    ChildProfileWindow(CurrentLedger& ledger, Dialogs& dialogs, const Clock& clock,
                       QWidget* parent = nullptr);

    // Fills every value afresh from the ledger.
    void fill();

  signals:
    // The name, sex or birth was clicked: the setup window should open.
    void setupRequested();

  private:
    // Asks for a picture file and stores it as the child's photo once it is read.
    void choosePhoto();
    void storePhoto(const QString& path, const Result<QByteArray>& photo);
    void showPhoto();

    CurrentLedger& ledger_;
    const std::string ledgerPath_;
    Dialogs& dialogs_;
    const Clock& clock_;
    std::map<std::string, QLabel*> values_;
    QToolButton* photo_;
    CurrentLedger::Subscription switchSubscription_;
    CurrentLedger::Subscription changesSubscription_;
};

}  // namespace pennywren
