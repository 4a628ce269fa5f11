#include "app/ui/main_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "app/program_state.h"
#include "app/startup.h"
#include "ledger/date_texts.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"

namespace pennywren {

namespace {

const QColor kBackground(251, 250, 248);
constexpr QSize kDesignSize(890, 591);

}  // namespace

MainWindow::MainWindow(ProgramState& state, Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QWidget(parent),
      state_(state),
      dialogs_(dialogs),
      clock_(clock),
      dateLabel_(new QLabel(this)),
      entryList_(new QTableView(this)) {
    setObjectName("mainWindow");
    QPalette background = palette();
    background.setColor(QPalette::Window, kBackground);
    setPalette(background);
    setAutoFillBackground(true);
    resize(kDesignSize);

    dateLabel_->setObjectName("dateLabel");
    entryList_->setObjectName("entryList");
    entryList_->setAccessibleName(QStringLiteral("记录列表"));
    entryList_->verticalHeader()->hide();

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(dateLabel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(entryList_, 1);
}

void MainWindow::startUp() {
    if (Status opened = openCurrentLedger(state_); !opened) {
        dialogs_.showMessage(
            this, QStringLiteral("提示"),
            QStringLiteral("帐本文件无法打开:\n%1").arg(QString::fromStdString(opened.message())),
            MessageIcon::Critical);
    }
    dateLabel_->setText(QString::fromStdString(todayText(clock_.now())));
    updateTitle();
}

void MainWindow::updateTitle() { setWindowTitle(QString::fromStdString(titleText(state_))); }

}  // namespace pennywren
