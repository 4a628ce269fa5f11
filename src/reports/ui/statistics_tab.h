#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "ledger/current_ledger.h"
#include "reports/figure_table.h"

class QChart;
class QChartView;
class QComboBox;

namespace pennywren {

class Dialogs;

// What the tabs of the statistics window share: the ledger they read, the
// report folder their pages go to, and the way they tell a failure.
class StatisticsTab : public QWidget {
    Q_OBJECT
  protected:
    StatisticsTab(CurrentLedger& ledger, std::string htmlFolder, Dialogs& dialogs, QWidget* parent);

    // Shows a failed status to the user in a warning box over the window, one
    // box per call; true when the status is ok. It writes nothing itself.
    bool reported(const Status& status);
    static QString qt(const std::string& text) { return QString::fromStdString(text); }

    CurrentLedger& ledger_;
    const std::string htmlFolder_;
    Dialogs& dialogs_;
};

// A colour of the core's charts (0xRRGGBB).
QColor chartColour(std::uint32_t rgb);
// An empty chart in an antialiased view of the object name, at least 220
// pixels high.
QChartView* newChartView(const char* name, QWidget* parent);
// Shows the chart in the view and deletes the one it showed before.
void replaceChart(QChartView* view, QChart* chart);
// Says what the chart shows to a screen reader that Tab brings to it: Qt
// Charts give assistive technology no slice or bar, so the view carries the
// title as its name and, as its description, the kind of chart, the summary
// of its figures and its first rows as drawn.
void describeChart(QChartView* view, const QString& name, const QString& kind,
                   const FigureTable& figures);
// Shows the tip beside the pointer over the chart view, or hides the one
// shown when the tip is empty: slices and bars tell their exact sums so.
void showChartTip(QChartView* view, const QString& tip);
// Fills the chooser with the texts and chooses `kept` when it is among them,
// else the last.
void refillChooser(QComboBox* chooser, const std::vector<std::string>& texts, const QString& kept);

}  // namespace pennywren
