#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

#include "platform/prompts.h"
#include "platform/status.h"

class QPushButton;
class QTreeWidget;

namespace pennywren {

class Dialogs;

// A bin: what was deleted, latest deletion first, with "恢复" (back where it
// was) and "彻底删除" (gone for good, after a question) for the chosen rows.
// A subclass says what the bin holds and how each step is done.
class BinWindow : public QWidget {
    Q_OBJECT
  public:
    struct Row {
        long long binId = 0;
        QStringList texts;  // one per column
    };

    // Lists the bin afresh; a subclass calls it first once it is built.
    void fill();

  signals:
    // Something came back out of the bin: what shows it is stale.
    void restored();

  protected:
    // A column is as wide as its title or the sample of what it holds;
    // `stretchColumn` takes the width the others leave.
    BinWindow(const QString& title, const QString& listName, const QStringList& columns,
              const QStringList& samples, int stretchColumn, Dialogs& dialogs, QWidget* parent);
    virtual Result<std::vector<Row>> binRows() = 0;
    virtual Status restoreOne(long long binId) = 0;
    // True when the user agreed and they were removed.
    virtual Result<bool> purge(const std::vector<long long>& binIds, Prompts& prompts) = 0;

  private:
    void restoreChosen();
    void purgeChosen();
    void enableActions();

    Dialogs& dialogs_;
    QTreeWidget* list_;
    QPushButton* restore_;
    QPushButton* purge_;
};

}  // namespace pennywren
