/*
 * Builds the keyword statistics tab. It has a side choice, an editable box offering pieces of that
 * side's most used descriptions, and a count button. A successful count fills the total label and
 * the row table and stores the keyword and side in shown_, so refresh can count them again after
 * the ledger changes. showKeywordReport also writes the report page and opens it in a new detail
 * window. The caption, total and rows stay hidden until the first successful count.
 */
#include "reports/ui/keyword_tab.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "entries/frequency_learning.h"
#include "ledger/conversions.h"
#include "platform/ui/figure_label.h"
#include "platform/ui/user_text.h"
#include "reports/breakdowns.h"
#include "reports/stat_page.h"
#include "reports/ui/detail_window.h"
#include "reports/ui/figure_table_view.h"

namespace pennywren {

namespace {

// How wide the total's caption may be: it names the keyword, which may be long.
constexpr int kCaptionPixels = 400;

}  // namespace

KeywordTab::KeywordTab(CurrentLedger& ledger, std::string htmlFolder, Dialogs& dialogs,
                       QWidget* parent)
    : StatisticsTab(ledger, std::move(htmlFolder), dialogs, parent) {
    expense_ = new QRadioButton(QStringLiteral("支出"), this);
    auto* income = new QRadioButton(QStringLiteral("收入"), this);
    expense_->setObjectName("keywordExpense");
    income->setObjectName("keywordIncome");
    title_ = new QLabel(this);
    title_->setObjectName("keywordTitle");
    keyword_ = new QComboBox(this);
    keyword_->setObjectName("keywordChoice");
    // The box takes free text, and NoInsert keeps a typed keyword from being added to the offered
    // pieces when Enter is pressed.
    keyword_->setEditable(true);
    keyword_->setInsertPolicy(QComboBox::NoInsert);
    // The descriptions are offered in a list below the box, never written into
    // it: the statistics count the text typed, which a longer description
    // holding it would narrow.
    keyword_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    keyword_->completer()->setFilterMode(Qt::MatchContains);
    keepChooserWidth(keyword_);
    auto* prompt = new QLabel(QStringLiteral("请输入要统计的关键词"), this);
    prompt->setBuddy(keyword_);
    expense_->setChecked(true);
    // toggled fires for both buttons of the pair, so changing the side refills the offers; it does
    // not count again.
    connect(expense_, &QRadioButton::toggled, this, &KeywordTab::offerKeywords);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(expense_);
    kinds->addWidget(income);
    kinds->addWidget(title_);
    kinds->addStretch();
    auto* count = new QPushButton(QStringLiteral("统计"), this);
    count->setObjectName("keywordCount");
    // The box's text is read at the moment of the click or Enter, and the side is taken from the
    // radio buttons at that moment.
    const auto countTyped = [this] {
        showKeywordReport(keyword_->currentText().toStdString(), expense_->isChecked());
    };
    connect(count, &QPushButton::clicked, this, countTyped);
    connect(keyword_->lineEdit(), &QLineEdit::returnPressed, this, countTyped);
    auto* row = new QHBoxLayout;
    row->addWidget(prompt);
    row->addWidget(keyword_, 1);
    row->addWidget(new QLabel(QStringLiteral("(可自由输入)"), this));
    row->addWidget(count);

    totalCaption_ = new QLabel(this);
    totalCaption_->setTextFormat(Qt::PlainText);
    // A Tab stop named with its keyword, so a screen reader reads it; no
    // buddy, which would have the caption said twice.
    total_ = new FigureLabel(this);
    total_->setObjectName("keywordTotal");
    rows_ = newFigureTableView("keywordRows", this);
    auto* result = new QHBoxLayout;
    result->addWidget(totalCaption_);
    result->addWidget(total_);
    result->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addLayout(row);
    layout->addLayout(result);
    layout->addWidget(rows_, 1);
    // Hidden until the first count, so no empty caption, zero total or empty table shows.
    for (QWidget* figure : std::initializer_list<QWidget*>{totalCaption_, total_, rows_}) {
        figure->hide();
    }
}

void KeywordTab::refresh() {
    // offerKeywords clears the box and picks the first piece, so the typed text and cursor are
    // saved first and put back afterwards.
    const QString typed = keyword_->currentText();
    const int cursor = keyword_->lineEdit()->cursorPosition();
    offerKeywords();
    // shown_ is counted with its own side, which may differ from the side now chosen.
    if (shown_) countKeyword(shown_->first, shown_->second);
    // With nothing typed there is nothing to put back, and the box keeps the first offered piece.
    if (typed.isEmpty()) return;
    keyword_->setEditText(typed);
    keyword_->lineEdit()->setCursorPosition(cursor);
}

void KeywordTab::offerKeywords() {
    const bool expense = expense_->isChecked();
    title_->setText(expense ? QStringLiteral("按支出说明里的关键词统计")
                            : QStringLiteral("按收入说明里的关键词统计"));
    // The box is cleared before the read, so when the read fails it is left empty.
    keyword_->clear();
    const auto descriptions = frequentDescriptions(
        ledger_.frequencyCursor(), expense ? EntryKind::Expense : EntryKind::Income, 20);
    if (!reported(descriptions.status())) return;
    for (const std::string& piece : keywordChoices(*descriptions)) keyword_->addItem(qt(piece));
    keyword_->setCurrentIndex(0);
    // The cursor is set to 0 so the start of a long piece stays in view.
    keyword_->lineEdit()->setCursorPosition(0);
}

std::optional<KeywordReport> KeywordTab::countKeyword(const std::string& keyword, bool expense) {
    auto report = keywordReport(ledger_.cursor(), keyword, expense);
    if (!reported(report.status())) return std::nullopt;
    // shown_ changes only on success, so a failed count leaves the previous keyword to be counted
    // again by refresh.
    shown_ = {keyword, expense};
    const QString side = expense ? QStringLiteral("支出总计") : QStringLiteral("收入总计");
    const QString what = QStringLiteral("关键词 %1 %2").arg(qt(keyword), side);
    // Only the caption is elided to kCaptionPixels; the full text reaches the total and the table
    // as their accessible names.
    totalCaption_->setText(elided(what, font(), kCaptionPixels) + QLatin1Char(':'));
    showFigure(total_, what, qt(numberText(report->total)));
    showFigureTable(rows_, keywordTable(*report, expense), what + QStringLiteral(" 明细"));
    for (QWidget* figure : std::initializer_list<QWidget*>{totalCaption_, total_, rows_}) {
        figure->show();
    }
    // The report is handed back so showKeywordReport can write its page and take its caption.
    return std::move(report).value();
}

void KeywordTab::showKeywordReport(const std::string& keyword, bool expense) {
    const auto report = countKeyword(keyword, expense);
    if (!report) return;
    // The page is written to the same file on every count, and each count opens another
    // DetailWindow owned by the top-level window.
    if (!reported(writeReportPage(htmlFolder_ + "tongji5.htm", report->page))) return;
    auto* detail = new DetailWindow(qt(report->caption), qt(htmlFolder_),
                                    QStringLiteral("tongji5.htm"), dialogs_, window());
    detail->showMaximized();
}

}  // namespace pennywren
