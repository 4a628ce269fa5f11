/*
 * Builds the statistics window: seven report tabs over one ledger, kept current. Entry changes
 * only request a refresh through a CoalescedCall, and a switch of ledger closes the window. A
 * refresh rereads the lists and charts first and the period report last. The period tab's caption
 * reaches the window title only while that tab is shown, and changing tabs retitles the window and
 * resets the period tab to this month.
 */
#include "reports/ui/statistics_window.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/coalesced_call.h"
#include "platform/ui/user_text.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/window_style.h"
#include "reports/ui/group_list_tab.h"
#include "reports/ui/keyword_tab.h"
#include "reports/ui/period_tab.h"
#include "reports/ui/pie_tab.h"

namespace pennywren {

namespace {

// How wide a window caption may be: it may name a long keyword.
constexpr int kCaptionPixels = 600;

}  // namespace

StatisticsWindow::StatisticsWindow(CurrentLedger& ledger, std::string htmlFolder,
                                   KnownChoices& choices, Dialogs& dialogs, const Clock& clock,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      ledger_(ledger),
      ledgerPath_(ledger.path()),
      switchSubscription_(ledger.onSwitch([this] { close(); })) {
    setObjectName("statisticsWindow");
    // A change never calls refresh directly; it only requests it through this object, which the
    // window parents.
    auto* reread = new CoalescedCall(this, [this] { refresh(); });
    changesSubscription_ = ledger.onEntriesChanged([reread](const EntryChanges& changes) {
        // Changes that touch no entries cause no reread.
        if (changes.touchesEntries()) reread->request();
    });
    // Closing deletes the window, so a ledger switch ends it rather than hiding it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("收支统计报表"));
    paintBackground(this);
    resize(916, 600);

    // The tabs are made without a parent; addTab below reparents each one to the tab widget.
    periodTab_ = new PeriodTab(ledger, htmlFolder, dialogs, clock);
    dayList_ = new GroupListTab(Grouping::Day, ledger, htmlFolder, choices, dialogs);
    monthList_ = new GroupListTab(Grouping::Month, ledger, htmlFolder, choices, dialogs);
    yearList_ = new GroupListTab(Grouping::Year, ledger, htmlFolder, choices, dialogs);
    personPies_ = new PieTab(PieSubject::Person, ledger, choices, dialogs);
    descriptionPies_ = new PieTab(PieSubject::Description, ledger, choices, dialogs);
    // htmlFolder is moved only into the last tab, after every other tab has taken its copy.
    keywordTab_ = new KeywordTab(ledger, std::move(htmlFolder), dialogs);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("statisticsTabs");
    tabs_->addTab(periodTab_, QStringLiteral("指定日期统计"));
    tabs_->addTab(dayList_, QStringLiteral("按日统计"));
    tabs_->addTab(monthList_, QStringLiteral("按月统计"));
    tabs_->addTab(yearList_, QStringLiteral("按年统计"));
    tabs_->addTab(personPies_, QStringLiteral("按经手人统计"));
    tabs_->addTab(descriptionPies_, QStringLiteral("按收支说明统计"));
    tabs_->addTab(keywordTab_, QStringLiteral("按关键词统计"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs_);
    connect(tabs_, &QTabWidget::currentChanged, this, &StatisticsWindow::tabChanged);
    connect(periodTab_, &PeriodTab::captionChanged, this, &StatisticsWindow::showCaption);
    closeOnEscapeAndCloseKey(this);
}

PageView* StatisticsWindow::periodView() const { return periodTab_->view(); }

void StatisticsWindow::build() {
    refreshListsAndCharts();
    periodTab_->start();
}

void StatisticsWindow::refresh() {
    // A refresh that comes after the current ledger changed path or closed is ignored, since the
    // window shows only the ledger it opened on.
    if (ledger_.path() != ledgerPath_ || !ledger_.isOpen()) return;
    refreshListsAndCharts();
    periodTab_->refresh();
}

void StatisticsWindow::refreshListsAndCharts() {
    for (GroupListTab* list : {yearList_, monthList_, dayList_}) list->refresh();
    // The day list must refresh before linkDays, so the period pages link the days it now totals.
    periodTab_->linkDays(dayList_->totals());
    for (PieTab* pies : {personPies_, descriptionPies_}) pies->refresh();
    keywordTab_->refresh();
}

void StatisticsWindow::showCaption(const QString& caption) {
    // The period report names itself only while it is the tab shown.
    if (tabs_->currentWidget() != periodTab_) return;
    // Long captions are cut to kCaptionPixels in the window's font.
    setWindowTitle(elided(caption, font(), kCaptionPixels));
}

void StatisticsWindow::tabChanged(int index) {
    setWindowTitle(QStringLiteral("收支统计报表 - ") + tabs_->tabText(index));
    QWidget* tab = tabs_->widget(index);
    // Every visit to the period tab shows 本月 again, not the period last chosen there.
    if (tab == periodTab_) periodTab_->showPeriod(Period::ThisMonth);
    // Only the three list tabs match the cast; each visit to one calls showListOnceSeen.
    if (auto* list = qobject_cast<GroupListTab*>(tab)) list->showListOnceSeen();
}

}  // namespace pennywren
