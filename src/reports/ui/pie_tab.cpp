#include "reports/ui/pie_tab.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/ui/user_text.h"
#include "reports/chart_tables.h"
#include "reports/ui/figure_table_view.h"

namespace pennywren {

namespace {

// How wide a slice's name may be in its label.
constexpr int kSliceNamePixels = 160;
// The pie's share of its chart, leaving room around it for the labels.
constexpr double kPieSize = 0.55;

}  // namespace

PieTab::PieTab(PieSubject subject, CurrentLedger& ledger, const KnownChoices& choices,
               Dialogs& dialogs, QWidget* parent)
    : StatisticsTab(ledger, std::string(), dialogs, parent), subject_(subject), choices_(choices) {
    const bool byPerson = subject == PieSubject::Person;
    const QString prefix = byPerson ? QStringLiteral("person") : QStringLiteral("description");
    groupings_ = new QButtonGroup(this);
    auto* controls = new QHBoxLayout;
    const std::pair<Grouping, QString> groupings[] = {{Grouping::Year, QStringLiteral("按年统计")},
                                                      {Grouping::Month, QStringLiteral("按月统计")},
                                                      {Grouping::Day, QStringLiteral("按日统计")}};
    for (const auto& [grouping, caption] : groupings) {
        const int id = static_cast<int>(grouping);
        auto* option = new QRadioButton(caption, this);
        option->setObjectName(prefix + QStringLiteral("Scope%1").arg(id));
        groupings_->addButton(option, id);
        controls->addWidget(option);
    }
    groupings_->button(static_cast<int>(Grouping::Year))->setChecked(true);
    scope_ = new QComboBox(this);
    scope_->setObjectName(prefix + QStringLiteral("ScopeValue"));
    scope_->setAccessibleName(QStringLiteral("统计范围"));
    controls->addWidget(scope_);
    controls->addStretch();
    // Each pie's figures in a table under it, for reading instead of looking;
    // made in the order Tab takes them.
    expense_ = newChartView(byPerson ? "personExpensePie" : "descriptionExpensePie", this);
    expenseTable_ =
        newFigureTableView(byPerson ? "personExpenseTable" : "descriptionExpenseTable", this);
    income_ = newChartView(byPerson ? "personIncomePie" : "descriptionIncomePie", this);
    incomeTable_ =
        newFigureTableView(byPerson ? "personIncomeTable" : "descriptionIncomeTable", this);
    auto* charts = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(expense_, 1);
    if (!byPerson) {
        // The colours of the five largest descriptions, under their pie.
        auto* swatches = new QHBoxLayout;
        for (std::uint32_t colour : kSliceColours) {
            auto* swatch = new QLabel(this);
            swatch->setFixedSize(16, 16);
            swatch->setStyleSheet(QStringLiteral("background: %1").arg(chartColour(colour).name()));
            swatches->addWidget(swatch);
        }
        swatches->addStretch();
        left->addLayout(swatches);
    }
    left->addWidget(expenseTable_);
    auto* right = new QVBoxLayout;
    right->addWidget(income_, 1);
    right->addWidget(incomeTable_);
    charts->addLayout(left, 1);
    charts->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(charts, 1);
    // Another grouping offers its own scopes, the newest chosen.
    connect(groupings_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (!checked) return;
        refillChooser(scope_, pieScopeChoices(choices_, scopeGrouping()), QString());
        drawPies();
    });
    connect(scope_, &QComboBox::activated, this, &PieTab::drawPies);
}

void PieTab::refresh() {
    refillChooser(scope_, pieScopeChoices(choices_, scopeGrouping()), scope_->currentText());
    drawPies();
}

Grouping PieTab::scopeGrouping() const { return static_cast<Grouping>(groupings_->checkedId()); }

void PieTab::drawPies() {
    const std::string scopeText = scope_->currentText().toStdString();
    for (bool expense : {true, false}) {
        const auto slices = pieSlices(ledger_.cursor(), subject_, expense, scopeGrouping(),
                                      pieScopeValue(scopeText));
        if (!reported(slices.status())) return;
        QChartView* view = expense ? expense_ : income_;
        const FigureTable table = pieTable(*slices, subject_);
        auto* series = new QPieSeries;
        for (std::size_t i = 0; i < slices->size(); ++i) {
            const PieSlice& slice = (*slices)[i];
            // Names are user text: shortened, and escaped, as labels read rich text.
            const QString label = elided(qt(slice.label), view->font(), kSliceNamePixels) +
                                  QLatin1Char(' ') + qt(sliceFigures(*slices, i));
            QPieSlice* drawn = series->append(asRichText(label), slice.value);
            drawn->setColor(chartColour(slice.colour));
            // The small slices share one colour: an outline tells them apart.
            if (slice.colour == kSmallSliceColour) drawn->setBorderColor(QColor(0x8c8c8c));
            drawn->setLabelVisible(sliceShare(*slices, i) >= kLabelledShare);
            // The label shows the sum cut; the pointer on the slice shows it whole.
            const std::vector<FigureCell>& row = table.rows[i];
            const QString tip =
                asRichText(qt(slice.label) + QLatin1Char(' ') + qt(row[1].exact) +
                           QStringLiteral(" (") + qt(row[2].shown) + QLatin1Char(')'));
            connect(drawn, &QPieSlice::hovered, view,
                    [view, tip](bool on) { showChartTip(view, on ? tip : QString()); });
        }
        auto* chart = new QChart;
        chart->addSeries(series);
        chart->setTitle(qt(pieTitle(scopeText, expense)));
        // The labels outside the pie get the chart's width; the legend goes under it.
        series->setPieSize(kPieSize);
        chart->legend()->setAlignment(Qt::AlignBottom);
        replaceChart(view, chart);
        const QString name = qt(table.columns.front()) + QLatin1Char(' ') + chart->title();
        describeChart(view, name, QStringLiteral("饼图"), table);
        QTableWidget* figures = expense ? expenseTable_ : incomeTable_;
        showFigureTable(figures, table, name + QStringLiteral(" 表格"));
        view->setVisible(!slices->empty());
        figures->setVisible(!slices->empty());
    }
}

}  // namespace pennywren
