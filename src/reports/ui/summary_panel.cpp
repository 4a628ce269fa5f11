/*
 * Lays out and fills the summary panel: three month blocks and two year blocks stacked at fixed
 * pixel positions, then an overview button under them. Each block has a bold heading and rows for
 * expense, income and balance. showFor computes a Summary from the ledger, paints it with
 * showSummary and keeps it as shown_. follow first asks whether a change of months affects shown_,
 * and recomputes only then. Month blocks also carry a marker picture whose tooltip and accessible
 * text come from the month's tooltip string.
 */
#include "reports/ui/summary_panel.h"

#include <QLabel>
#include <QToolButton>

#include "ledger/conversions.h"
#include "platform/ui/artwork.h"
#include "platform/ui/figure_label.h"

namespace pennywren {

namespace {

// The vertical pitch of one block: the heading sits at top+2 and the last row ends 72 pixels below
// the top, so block i starts at i * 78.
constexpr int kBlockHeight = 78;
constexpr int kWidth = 155;

QString text(const std::string& value) { return QString::fromStdString(value); }

// The tooltip's own markup stays; anything a ledger holds is shown as typed.
QString tooltipMarkup(const std::string& tooltip) {
    // Escaping first turns every <, > and & into entities, then turns back only the escaped <br>
    // and <hr>. So those two tags render, and any other markup in the text shows literally.
    return text(tooltip)
        .toHtmlEscaped()
        .replace(QStringLiteral("&lt;br&gt;"), QStringLiteral("<br>"))
        .replace(QStringLiteral("&lt;hr&gt;"), QStringLiteral("<hr>"));
}

}  // namespace

SummaryPanel::SummaryPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("summaryPanel");
    setAccessibleName(QStringLiteral("收支概况"));
    for (int i = 0; i < 3; ++i) {
        months_[static_cast<std::size_t>(i)] =
            addBlock(QStringLiteral("month%1").arg(i + 1), i * kBlockHeight, true);
    }
    for (int i = 0; i < 2; ++i) {
        years_[static_cast<std::size_t>(i)] =
            addBlock(QStringLiteral("year%1").arg(i + 1), (i + 3) * kBlockHeight, false);
    }
    auto* overview = new QToolButton(this);
    overview->setObjectName("overviewButton");
    overview->setAccessibleName(QStringLiteral("统计概况"));
    overview->setToolTip(QStringLiteral("统计概况"));
    overview->setAutoRaise(true);
    overview->setIcon(artwork::overviewPicture());
    overview->setIconSize(QSize(133, 60));
    // The button starts just under the fifth block, at 5 * 78 + 6 = 396.
    overview->setGeometry(10, 5 * kBlockHeight + 6, 135, 62);
    connect(overview, &QToolButton::clicked, this, &SummaryPanel::overviewRequested);
}

SummaryPanel::Block SummaryPanel::addBlock(const QString& name, int top, bool withMarker) {
    // Value-initialised, so marker stays null for year blocks, which get none.
    Block block{};
    block.heading = new QLabel(this);
    block.heading->setObjectName(name + "Heading");
    block.heading->setTextFormat(Qt::PlainText);
    block.heading->setGeometry(4, top + 2, kWidth - 6, 18);
    QFont bold = block.heading->font();
    bold.setBold(true);
    block.heading->setFont(bold);
    const QString titles[] = {QStringLiteral("支出"), QStringLiteral("收入"),
                              QStringLiteral("总计")};
    // Pointers to the block's fields let one loop fill all three rows in title order.
    QLabel** values[] = {&block.expense, &block.income, &block.balance};
    const QString suffixes[] = {QStringLiteral("Expense"), QStringLiteral("Income"),
                                QStringLiteral("Balance")};
    for (int row = 0; row < 3; ++row) {
        // Rows fall at top+22, top+39 and top+56.
        const int y = top + 22 + row * 17;
        auto* title = new QLabel(titles[row], this);
        title->setGeometry(14, y, 40, 16);
        QLabel* value = new FigureLabel(this);
        value->setText(QStringLiteral("0"));
        value->setObjectName(name + suffixes[row]);
        value->setGeometry(56, y, 78, 16);
        // No buddy: the figure's name says what it is, and a label relation
        // would have a screen reader say the caption twice.
        *values[row] = value;
    }
    if (withMarker) {
        block.marker = new FigureLabel(this);  // its name holds the month's details
        block.marker->setObjectName(name + "Tip");
        block.marker->setPixmap(artwork::tooltipMarker());
        // The marker sits at the right end of the balance row: top + 22 + 34 + 2 = top+58.
        block.marker->setGeometry(136, top + 22 + 2 * 17 + 2, 12, 12);
        block.marker->setCursor(Qt::WhatsThisCursor);
    }
    return block;
}

template <typename Period>
void SummaryPanel::showBlock(Block& block, const Period& period) {
    const QString title = text(period.heading);
    block.heading->setText(title);
    // A screen reader hears which figure of which period a value is, and the
    // exact figure where the panel shows it cut.
    showCutFigure(block.expense, title + QStringLiteral(" 支出"), text(numberText(period.expense)),
                  text(numberText(period.exactExpense)));
    showCutFigure(block.income, title + QStringLiteral(" 收入"), text(numberText(period.income)),
                  text(numberText(period.exactIncome)));
    // The balance shows period.balance as given, while its exact figure is derived here as
    // exactIncome minus exactExpense.
    showCutFigure(block.balance, title + QStringLiteral(" 总计"), text(period.balance),
                  text(numberText(period.exactIncome - period.exactExpense)));
}

void SummaryPanel::showSummary(const Summary& summary) {
    // Indexes summary.months and summary.years by the panel's block counts, so the summary must
    // hold at least three months and two years.
    for (std::size_t i = 0; i < months_.size(); ++i) {
        const MonthSummary& month = summary.months[i];
        showBlock(months_[i], month);
        // Every month block has a marker, because addBlock was called with withMarker true for
        // them.
        months_[i].marker->setToolTip(tooltipMarkup(month.tooltip));
        // The marker is a picture: its name says what it is, its description
        // the figures its tooltip shows, without the tooltip's markup.
        months_[i].marker->setAccessibleName(text(month.heading) + QStringLiteral(" 详细信息"));
        months_[i].marker->setAccessibleDescription(text(plainTooltip(month.tooltip)).simplified());
    }
    for (std::size_t i = 0; i < years_.size(); ++i) {
        const YearSummary& year = summary.years[i];
        showBlock(years_[i], year);
    }
}

Status SummaryPanel::showFor(LedgerCursor& cursor, const DateTime& now) {
    auto summary = computeSummary(cursor, now);
    if (!summary) return summary.status();
    showSummary(*summary);
    // shown_ is replaced only after a successful computation; on failure the previous summary
    // stays, and follow keeps comparing against it.
    shown_ = std::move(summary).value();
    return Status::ok();
}

Result<bool> SummaryPanel::follow(LedgerCursor& cursor, const std::set<std::string>& months,
                                  const DateTime& now) {
    auto affected = summaryAffectedBy(cursor, shown_, months);
    // Returns the error, or false when the change does not touch what is shown, without
    // recomputing anything.
    if (!affected || !*affected) return affected;
    // A failed recomputation is passed on as the failed Result.
    if (Status shown = showFor(cursor, now); !shown) return shown;
    return true;
}

}  // namespace pennywren
