#include "entries/ui/csv_import_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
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

}  // namespace

CsvImportDialog::CsvImportDialog(const CsvImport& import, const QString& fileName, QWidget* parent)
    : QDialog(parent), skip_(new QCheckBox(this)) {
    setObjectName("csvImportDialog");
    setWindowTitle(QStringLiteral("从CSV文件导入"));
    paintBackground(this);
    resize(720, 520);

    auto* summary = new QLabel(this);
    summary->setObjectName("importSummary");
    summary->setTextFormat(Qt::PlainText);
    summary->setText(QStringLiteral("%1\n可以导入 %2 条记录, %3 行无法读取。")
                         .arg(fileName)
                         .arg(import.entries.size())
                         .arg(import.problems.size()));

    auto* preview = new QTableWidget(this);
    preview->setObjectName("importPreview");
    preview->setAccessibleName(QStringLiteral("将导入的记录"));
    preview->setColumnCount(5);
    preview->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("支出"),
                                        QStringLiteral("收入"), QStringLiteral("经手人"),
                                        QStringLiteral("备注")});
    preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview->verticalHeader()->hide();
    preview->horizontalHeader()->setStretchLastSection(true);
    const int shown = std::min<int>(kPreviewRows, static_cast<int>(import.entries.size()));
    preview->setRowCount(shown);
    for (int row = 0; row < shown; ++row) {
        const Entry& entry = import.entries[static_cast<std::size_t>(row)];
        const QString cells[] = {qt(entry.dateText), qt(numberText(entry.expense)),
                                 qt(numberText(entry.income)), qt(entry.person), qt(entry.note)};
        for (int column = 0; column < 5; ++column) {
            preview->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }

    auto* problems = new QListWidget(this);
    problems->setObjectName("importProblems");
    problems->setAccessibleName(QStringLiteral("无法读取的行"));
    for (const CsvProblem& problem : import.problems) {
        problems->addItem(QStringLiteral("第%1行: %2").arg(problem.line).arg(qt(problem.reason)));
    }
    problems->setVisible(!import.problems.empty());

    skip_->setObjectName("skipDuplicates");
    skip_->setText(QStringLiteral("跳过帐本中已有的 %1 条相同记录").arg(import.duplicates.size()));
    skip_->setChecked(true);
    skip_->setVisible(!import.duplicates.empty());

    auto* buttons = new QDialogButtonBox(this);
    auto* add = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole);
    add->setObjectName("importButton");
    add->setEnabled(!import.entries.empty());
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(preview, 2);
    layout->addWidget(problems, 1);
    layout->addWidget(skip_);
    layout->addWidget(buttons);
}

bool CsvImportDialog::skipDuplicates() const { return skip_->isChecked(); }

}  // namespace pennywren
