#pragma once

#include <QObject>
#include <functional>
#include <set>
#include <string>

class QWidget;

namespace pennywren {

class CurrentLedger;

// Offers "设置您宝宝的信息" when the list of a ledger without the child's name
// is shown: at once when the main window stands alone, else as soon as the
// last other window or question has closed. A ledger is offered it once a
// session, and not at all when it has a name by then.
class ChildSetupOffer : public QObject {
    Q_OBJECT
  public:
    ChildSetupOffer(CurrentLedger& ledger, QWidget& mainWindow, std::function<void()> openSetup);
    // The main window listed the current ledger.
    void listed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void offerIfAlone();
    bool othersOpen() const;

    CurrentLedger& ledger_;
    QWidget& main_;
    const std::function<void()> openSetup_;
    std::string waiting_;  // the ledger whose offer waits; empty when none does
    std::set<std::string> offered_;
};

}  // namespace pennywren
