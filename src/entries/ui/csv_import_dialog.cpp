#include "entries/ui/csv_import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ledger/conversions.h"
#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

constexpr int kPreviewRows = 20;

QString qt(const std::string& text) { return QString::fromStdString(text); }

QString orderCaption(DateOrder order) {
    switch (order) {
        case DateOrder::YearMonthDay:
            return QStringLiteral("年-月-日");
        case DateOrder::DayMonthYear:
            return QStringLiteral("日-月-年");
        case DateOrder::MonthDayYear:
            return QStringLiteral("月-日-年");
    }
    return {};
}

}  // namespace

CsvImportDialog::CsvImportDialog(CsvImport import, const QString& fileName, Reader reread,
                                 QWidget* parent)
    : QDialog(parent),
      import_(std::move(import)),
      fileName_(fileName),
      reread_(std::move(reread)),
      summary_(new QLabel(this)),
      dateOrder_(new QComboBox(this)),
      preview_(new QTableWidget(this)),
      problems_(new QListWidget(this)),
      skip_(new QCheckBox(this)) {
    setObjectName("csvImportDialog");
    setWindowTitle(QStringLiteral("从CSV文件导入"));
    paintBackground(this);
    resize(720, 520);

    summary_->setObjectName("importSummary");
    summary_->setTextFormat(Qt::PlainText);
    dateOrder_->setObjectName("importDateOrder");
    dateOrder_->setAccessibleName(QStringLiteral("日期的顺序"));
    for (DateOrder order : import_.dateOrders) {
        dateOrder_->addItem(orderCaption(order), static_cast<int>(order));
    }
    auto* orderLabel = new QLabel(QStringLiteral("文件中的日期是哪种顺序?"), this);
    orderLabel->setBuddy(dateOrder_);
    const bool ask = import_.dateOrders.size() > 1;
    orderLabel->setVisible(ask);
    dateOrder_->setVisible(ask);
    connect(dateOrder_, &QComboBox::activated, this, [this] {
        auto again = reread_(static_cast<DateOrder>(dateOrder_->currentData().toInt()));
        if (again) display(import_ = std::move(again).value());
    });

    preview_->setObjectName("importPreview");
    preview_->setAccessibleName(QStringLiteral("将导入的记录"));
    preview_->setColumnCount(5);
    preview_->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("支出"),
                                         QStringLiteral("收入"), QStringLiteral("经手人"),
                                         QStringLiteral("备注")});
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->verticalHeader()->hide();
    preview_->horizontalHeader()->setStretchLastSection(true);
    preview_->setColumnWidth(0, 160);  // a whole date and time on one line
    problems_->setObjectName("importProblems");
    problems_->setAccessibleName(QStringLiteral("无法读取的行"));
    skip_->setObjectName("skipDuplicates");
    skip_->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    importButton_ = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole);
    importButton_->setObjectName("importButton");
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* order = new QHBoxLayout;
    order->addWidget(orderLabel);
    order->addWidget(dateOrder_);
    order->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addLayout(order);
    layout->addWidget(preview_, 2);
    layout->addWidget(problems_, 1);
    layout->addWidget(skip_);
    layout->addWidget(buttons);
    display(import_);
}

void CsvImportDialog::display(const CsvImport& import) {
    summary_->setText(QStringLiteral("%1\n可以导入 %2 条记录, %3 行无法读取。")
                          .arg(fileName_)
                          .arg(import.entries.size())
                          .arg(import.problems.size()));
    const int shown = std::min<int>(kPreviewRows, static_cast<int>(import.entries.size()));
    preview_->setRowCount(shown);
    for (int row = 0; row < shown; ++row) {
        const Entry& entry = import.entries[static_cast<std::size_t>(row)];
        const QString cells[] = {qt(entry.dateText), qt(numberText(entry.expense)),
                                 qt(numberText(entry.income)), qt(entry.person), qt(entry.note)};
        for (int column = 0; column < 5; ++column) {
            preview_->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    problems_->clear();
    for (const CsvProblem& problem : import.problems) {
        problems_->addItem(QStringLiteral("第%1行: %2").arg(problem.line).arg(qt(problem.reason)));
    }
    problems_->setVisible(!import.problems.empty());
    skip_->setText(QStringLiteral("跳过帐本中已有的 %1 条相同记录").arg(import.duplicates.size()));
    skip_->setVisible(!import.duplicates.empty());
    importButton_->setEnabled(!import.entries.empty());
}

bool CsvImportDialog::skipDuplicates() const { return skip_->isChecked(); }

}  // namespace pennywren
