/*
 * Shows what a CSV import would bring in, lets the user choose how ambiguous dates are read, and
 * offers to skip duplicates. The preview holds one reading per date order. The constructor builds
 * the widgets, adds the order question only when the preview asks for it, and calls display.
 * display refills the summary, rows, problem list and buttons from the reading of the chosen
 * order. Choosing an order calls display again, and callers read dateOrder and skipDuplicates once
 * the dialog is accepted.
 */
#include "entries/ui/csv_import_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "ledger/conversions.h"
#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

// What each date order is called on screen and among the dialog's objects.
struct OrderNames {
    DateOrder order;
    const char* caption;
    const char* objectName;
};
constexpr OrderNames kOrderNames[] = {
    {DateOrder::YearMonthDay, "年/月/日", "yearMonthDay"},
    {DateOrder::DayMonthYear, "日/月/年", "dayMonthYear"},
    {DateOrder::MonthDayYear, "月/日/年", "monthDayYear"},
};

const OrderNames& namesOf(DateOrder order) {
    // order must be one of the three orders in kOrderNames, since the found entry is dereferenced
    // unchecked.
    return *std::find_if(std::begin(kOrderNames), std::end(kOrderNames),
                         [&](const OrderNames& names) { return names.order == order; });
}

bool countsAgree(const CsvPreview& preview) {
    // Needs at least one reading. True when every reading finds the same number of entries and of
    // unreadable lines, so the order does not change the counts.
    const CsvReading& first = preview.readings.front();
    return std::all_of(preview.readings.begin(), preview.readings.end(), [&](const CsvReading& r) {
        return r.entries == first.entries && r.unreadable == first.unreadable;
    });
}

QString countsText(const CsvReading& reading) {
    return QStringLiteral("可以导入 %1 条记录, %2 行无法读取。")
        .arg(reading.entries)
        .arg(reading.unreadable);
}

}  // namespace

CsvImportDialog::CsvImportDialog(CsvPreview preview, const QString& fileName, QWidget* parent)
    : QDialog(parent),
      preview_(std::move(preview)),
      fileName_(fileName),
      orders_(new QButtonGroup(this)),
      summary_(new QLabel(this)),
      rows_(new QTableWidget(this)),
      problemsLabel_(new QLabel(QStringLiteral("无法读取的行:"), this)),
      problems_(new QListWidget(this)),
      skip_(new QCheckBox(this)) {
    setObjectName("csvImportDialog");
    setWindowTitle(QStringLiteral("从CSV文件导入"));
    paintBackground(this);
    resize(760, 560);

    summary_->setObjectName("importSummary");
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    rows_->setObjectName("importPreview");
    rows_->setAccessibleName(QStringLiteral("将导入的记录"));
    rows_->setColumnCount(5);
    rows_->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("支出"),
                                      QStringLiteral("收入"), QStringLiteral("经手人"),
                                      QStringLiteral("备注")});
    rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows_->setTabKeyNavigation(false);  // Tab goes on to the next control
    rows_->verticalHeader()->hide();
    rows_->horizontalHeader()->setStretchLastSection(true);
    rows_->setColumnWidth(0, 160);  // a whole date and time on one line
    problems_->setObjectName("importProblems");
    problems_->setAccessibleName(QStringLiteral("无法读取的行"));
    problemsLabel_->setBuddy(problems_);
    skip_->setObjectName("skipDuplicates");
    // Skipping duplicates starts on; display sets the checkbox's text and visibility.
    skip_->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    importButton_ = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole);
    importButton_->setObjectName("importButton");
    importButton_->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    if (preview_.asksForDateOrder()) layout->addWidget(makeOrderChoice());
    layout->addWidget(rows_, 2);
    layout->addWidget(problemsLabel_);
    layout->addWidget(problems_, 1);
    layout->addWidget(skip_);
    layout->addWidget(buttons);
    // Tab follows the reading order: the question first.
    QWidget* previous = orders_->buttons().isEmpty() ? nullptr : orders_->buttons().back();
    // When the question is shown, the chain starts after its last choice; otherwise it starts at
    // the table.
    const QList<QWidget*> chain{rows_, problems_, skip_, importButton_, cancel};
    for (QWidget* next : chain) {
        if (previous) setTabOrder(previous, next);
        previous = next;
    }
    // Fills the widgets once. With a question and nothing chosen yet, this shows the first
    // reading's rows.
    display();
}

// One choice for each order the dates fit, none chosen yet, each showing the
// sample dates as that order reads them.
QGroupBox* CsvImportDialog::makeOrderChoice() {
    auto* box = new QGroupBox(QStringLiteral("文件中的日期可以按不同的顺序读, 请选择:"), this);
    box->setObjectName("importDateOrder");
    auto* choices = new QVBoxLayout(box);
    const bool agree = countsAgree(preview_);
    for (const CsvReading& reading : preview_.readings) {
        QString text = QString::fromUtf8(namesOf(reading.order).caption);
        // Marks the order HomeBank reads by default, and does so only for HomeBank files.
        if (preview_.format == CsvFormat::HomeBank && reading.order == kHomeBankOrder) {
            text += QStringLiteral(" (HomeBank 默认)");
        }
        QStringList samples;
        for (const std::string& date : preview_.sampleDates) {
            const DateTime read = homeBankDate(date, reading.order);
            // A sample date that this order cannot read is left out of the choice's text, so a
            // choice may show fewer samples than another.
            if (read != kNoDate)
                samples << qt(date) + QStringLiteral(" → ") + qt(dateTimeText(read));
        }
        if (!samples.isEmpty()) text += QStringLiteral(": ") + samples.join(QStringLiteral(", "));
        // Counts go on each choice only when readings disagree; otherwise the summary shows them
        // once.
        if (!agree) text += QStringLiteral("; ") + countsText(reading);
        auto* choice = new QRadioButton(text, box);
        choice->setObjectName(namesOf(reading.order).objectName);
        // The button's id is the order's enum value, which dateOrder casts back.
        orders_->addButton(choice, static_cast<int>(reading.order));
        choices->addWidget(choice);
    }
    orders_->buttons().front()->setFocus();  // the question comes first
    // Chosen by a click, the keyboard or a screen reader's action alike.
    connect(orders_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // idToggled also fires for the choice being unchecked. Only the checked one redisplays, so
        // each change refreshes once.
        if (checked) display();
    });
    return box;
}

std::optional<DateOrder> CsvImportDialog::dateOrder() const {
    // Without the question, the first reading's order counts as chosen.
    if (!preview_.asksForDateOrder()) return preview_.readings.front().order;
    // checkedId is -1 while no choice is checked, which gives no order.
    if (orders_->checkedId() < 0) return std::nullopt;
    return static_cast<DateOrder>(orders_->checkedId());
}

bool CsvImportDialog::skipDuplicates() const { return skip_->isChecked(); }

void CsvImportDialog::display() {
    const auto order = dateOrder();
    // Before a choice, the first reading fills the rows. Its counts appear only when all readings
    // agree.
    const CsvReading& reading = order ? preview_.reading(*order) : preview_.readings.front();
    QString summary = fileName_ + QStringLiteral("\n");
    if (order || countsAgree(preview_)) summary += countsText(reading);
    if (!order) summary += QStringLiteral("请先选择文件中日期的顺序。");
    // For HomeBank files the summary also names the order in use.
    if (order && preview_.format == CsvFormat::HomeBank) {
        summary += QStringLiteral("日期按%1读。").arg(QString::fromUtf8(namesOf(*order).caption));
    }
    summary_->setText(summary);

    rows_->setRowCount(static_cast<int>(reading.firstRows.size()));
    for (int row = 0; row < rows_->rowCount(); ++row) {
        const CsvPreviewRow& shown = reading.firstRows[static_cast<std::size_t>(row)];
        const Entry& entry = shown.entry;
        // Until an order is chosen, the date is shown as the file has it.
        const QString cells[] = {qt(order ? entry.dateText : shown.fileDate),
                                 qt(numberText(entry.expense)), qt(numberText(entry.income)),
                                 qt(entry.person), qt(entry.note)};
        // The five cells match the five header columns set in the constructor.
        for (int column = 0; column < 5; ++column) {
            rows_->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    problems_->clear();
    for (const CsvProblem& problem : reading.problems) {
        problems_->addItem(QStringLiteral("第%1行: %2").arg(problem.line).arg(qt(problem.reason)));
    }
    // Problems beyond those listed get one summary line: 120 unreadable lines with 100 listed add
    // a line naming the other 20.
    const long long unlisted = reading.unreadable - static_cast<long long>(reading.problems.size());
    if (unlisted > 0)
        problems_->addItem(QStringLiteral("另有 %1 行无法读取, 未列出。").arg(unlisted));
    problemsLabel_->setVisible(reading.unreadable > 0);
    problems_->setVisible(reading.unreadable > 0);
    skip_->setText(QStringLiteral("跳过帐本中已有的 %1 条相同记录").arg(reading.duplicates));
    // Both skipping and importing need a chosen order. The checkbox shows only when that reading
    // finds duplicates, and import is enabled only when the reading has entries.
    skip_->setVisible(order && reading.duplicates > 0);
    importButton_->setEnabled(order && reading.entries > 0);
}

}  // namespace pennywren
