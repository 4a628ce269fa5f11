/*
 * Builds a dialog comparing two versions, with the caller's rows as table rows and the two
 * versions as columns, bolding rows whose values differ. Each of the two choice buttons stores its
 * choice in choice_ and accepts; going back rejects and leaves choice_ at GoBack, so the caller
 * reads choice() after the dialog closes.
 */
#include "platform/ui/version_choice.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/ui/button_row.h"
#include "platform/ui/window_style.h"

namespace pennywren {

VersionChoiceDialog::VersionChoiceDialog(QWidget* parent, const QString& text,
                                         const QString& theirsTitle,
                                         const std::vector<Dialogs::VersionRow>& rows)
    : QDialog(parent) {
    setObjectName("versionChoice");
    setWindowTitle(QStringLiteral("选择保留哪一份"));
    paintBackground(this);
    auto* told = new QLabel(text, this);
    told->setObjectName("versionChoiceText");
    told->setWordWrap(true);
    // Plain text, so the caller's message is never read as markup.
    told->setTextFormat(Qt::PlainText);

    auto* table = new QTableWidget(static_cast<int>(rows.size()), 2, this);
    table->setObjectName("versionTable");
    table->setAccessibleName(QStringLiteral("两份记录的比较"));
    table->setHorizontalHeaderLabels({QStringLiteral("您的修改"), theirsTitle});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTabKeyNavigation(false);  // Tab leaves the table
    table->setWordWrap(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    QStringList labels;
    for (int at = 0; at < static_cast<int>(rows.size()); ++at) {
        const Dialogs::VersionRow& row = rows[static_cast<std::size_t>(at)];
        labels << row.label;
        table->setItem(at, 0, new QTableWidgetItem(row.mine));
        table->setItem(at, 1, new QTableWidgetItem(row.theirs));
        if (row.mine != row.theirs) {
            // What differs is what the choice is about.
            for (int column : {0, 1}) {
                QFont bold = table->item(at, column)->font();
                bold.setBold(true);
                table->item(at, column)->setFont(bold);
            }
        }
    }
    table->setVerticalHeaderLabels(labels);
    // Run after every item is set, so rows grow to fit their wrapped text.
    table->resizeRowsToContents();

    auto* mine = new QPushButton(QStringLiteral("保留我的修改(&K)"), this);
    mine->setObjectName("keepMineButton");
    auto* theirs = new QPushButton(QStringLiteral("采用另一台电脑的(&T)"), this);
    theirs->setObjectName("takeTheirsButton");
    auto* back = new QPushButton(QStringLiteral("返回修改(&B)"), this);
    back->setObjectName("goBackButton");
    // As the default button, back takes Enter; Escape reaches QDialog::reject as well, so both
    // leave choice_ at GoBack.
    back->setDefault(true);
    // choose captures this, and the button lambdas copy choose, so each click writes this dialog's
    // choice_ before accept ends it.
    const auto choose = [this](Dialogs::VersionChoice choice) {
        choice_ = choice;
        accept();
    };
    connect(mine, &QPushButton::clicked, this, [choose] { choose(Dialogs::VersionChoice::Mine); });
    connect(theirs, &QPushButton::clicked, this,
            [choose] { choose(Dialogs::VersionChoice::Theirs); });
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(told);
    layout->addWidget(table, 1);
    layout->addLayout(rightAlignedButtons({mine, theirs, back}));
    // Tab runs table, keep, take, back, matching the buttons' left-to-right order.
    setTabOrder(table, mine);
    setTabOrder(mine, theirs);
    setTabOrder(theirs, back);
    resize(520, 320);
    // Focus starts on back, the choice that loses nothing.
    back->setFocus();
}

}  // namespace pennywren
