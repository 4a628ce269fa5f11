/*
 * Shared pieces of the statistics tabs: a base widget holding the ledger, report folder and
 * dialogs, plus free functions that build, swap, describe and label Qt charts and refill combo
 * boxes. A tab makes each chart view once with newChartView. On each redraw it hands a fresh chart
 * to replaceChart, describes it with describeChart, and wires slice or bar hovers to showChartTip.
 */
#include "reports/ui/statistics_tab.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QToolTip>

#include "platform/ui/dialogs.h"

namespace pennywren {

namespace {

// How many rows of a chart its description says; the table beside it has all.
constexpr std::size_t kSpokenChartRows = 10;

}  // namespace

StatisticsTab::StatisticsTab(CurrentLedger& ledger, std::string htmlFolder, Dialogs& dialogs,
                             QWidget* parent)
    : QWidget(parent), ledger_(ledger), htmlFolder_(std::move(htmlFolder)), dialogs_(dialogs) {}

bool StatisticsTab::reported(const Status& status) {
    // Only a failed status opens a box; callers use the return value to stop at the first failure,
    // as drawPies does.
    if (!status) dialogs_.showFailure(window(), status.message());
    return status.isOk();
}

QColor chartColour(std::uint32_t rgb) {
    // The masks split 0xRRGGBB into its bytes: 0x336699 gives red 0x33, green 0x66 and blue 0x99,
    // and any bits above the low 24 are dropped.
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QChartView* newChartView(const char* name, QWidget* parent) {
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(220);
    return view;
}

void replaceChart(QChartView* view, QChart* chart) {
    QChart* old = view->chart();
    view->setChart(chart);
    // setChart releases the chart it replaces without deleting it, so the old one is deleted here,
    // only after the view holds the new one.
    delete old;
}

void describeChart(QChartView* view, const QString& name, const QString& kind,
                   const FigureTable& figures) {
    view->setFocusPolicy(Qt::StrongFocus);
    view->setAccessibleName(name);
    QString description = kind + QStringLiteral(", ") + QString::fromStdString(figures.summary);
    if (!figures.rows.empty()) {
        // Only the first kSpokenChartRows rows are spoken; an empty table leaves just the kind and
        // the summary.
        description +=
            QStringLiteral(": ") + QString::fromStdString(spokenRows(figures, kSpokenChartRows));
    }
    view->setAccessibleDescription(description);
}

void showChartTip(QChartView* view, const QString& tip) {
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(QCursor::pos(), tip, view);
}

void refillChooser(QComboBox* chooser, const std::vector<std::string>& texts, const QString& kept) {
    chooser->clear();
    for (const std::string& text : texts) chooser->addItem(QString::fromStdString(text));
    const int found = kept.isEmpty() ? -1 : chooser->findText(kept);
    // An empty kept text, or one not among the texts, picks the last item. With no texts at all,
    // count() - 1 is -1, which leaves nothing chosen.
    chooser->setCurrentIndex(found >= 0 ? found : chooser->count() - 1);
}

}  // namespace pennywren
