/*
 * Builds the main window's three command surfaces from structs of callbacks: the quick menu, the
 * side panel's picture buttons and the list's context menu. Each item holds a copy of its Command
 * and calls it when triggered, so these builders need nothing from the window but its callbacks.
 * Shortcut actions are also added to the window or the list, so their keys work while the menus
 * are closed. The list menu hands back the actions whose enabled state and captions the window
 * keeps up to date.
 */
#include "app/ui/main_menus.h"

#include <QMenu>
#include <QToolButton>

#include "platform/ui/artwork.h"

namespace pennywren {

namespace {

QAction* addItem(QMenu* menu, const QString& caption, const char* name, const Command& command) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    // The command is copied into the lambda, and the menu is the context, so the connection ends
    // when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, menu, [command] { command(); });
    return action;
}

}  // namespace

QMenu* buildQuickMenu(QWidget* window, const ProgramCommands& c) {
    auto* menu = new QMenu(window);
    menu->setObjectName("quickMenu");
    addItem(menu, QStringLiteral("帐户管理"), "catalogueAction", c.openCatalogue);
    addItem(menu, QStringLiteral("共享帐本"), "shareAction", c.openSharing);
    addItem(menu, QStringLiteral("设置宝宝信息"), "childProfileAction", c.openChildSetup);
    addItem(menu, QStringLiteral("私密记事本"), "notepadAction", c.openNotepad);
    menu->addSeparator();
    addItem(menu, QStringLiteral("统计报表"), "statisticsAction", c.openStatistics);
    addItem(menu, QStringLiteral("宝宝日记"), "diaryAction", c.openDiary);
    menu->addSeparator();
    addItem(menu, QStringLiteral("软件选项"), "optionsAction", c.openOptions);
    addItem(menu, QStringLiteral("检查更新"), "checkUpdateAction", c.checkForUpdate);
    menu->addSeparator();
    addItem(menu, QStringLiteral("联系我们"), "contactAction", c.openContact);
    addItem(menu, QStringLiteral("软件主页"), "homePageAction", c.openHomePage);
    menu->addSeparator();
    addItem(menu, QStringLiteral("回收站"), "recycleBinAction", c.openRecycleBin);
    addItem(menu, QStringLiteral("恢复备份..."), "restoreBackupAction", c.restoreBackup);
    addItem(menu, QStringLiteral("导出为CSV文件..."), "exportAllCsvAction", c.exportLedgerCsv);
    addItem(menu, QStringLiteral("从CSV文件导入..."), "importCsvAction", c.importCsv);
    addItem(menu, QStringLiteral("导入旧格式帐本..."), "importOldLedgerAction", c.importOldLedger);
    menu->addSeparator();
    QAction* exit = addItem(menu, QStringLiteral("退出软件"), "exitAction", c.exit);
    // The action is also added to the window below, because a shortcut on an action found only in
    // a closed menu does not fire.
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    window->addAction(exit);
    return menu;
}

QWidget* buildNavigationPanel(QWidget* window, const ProgramCommands& c) {
    auto* panel = new QWidget(window);
    panel->setObjectName("navigationPanel");
    // The table holds each Command by reference, which is valid only during this call; each
    // connection below copies it (command = b.command), so the buttons keep working after the
    // function returns.
    const struct {
        artwork::NavigationSymbol symbol;
        const char* caption;
        const char* name;
        // Vertical position inside the panel: with 61-pixel buttons, tops 47, 125 and 203 leave 17
        // pixels between them, and the exit button stands apart at 360.
        int top;
        const Command& command;
    } buttons[] = {
        {artwork::NavigationSymbol::List, "收支明细", "showEntriesButton", 47, c.showEntries},
        {artwork::NavigationSymbol::Statistics, "统计报表", "statisticsButton", 125,
         c.openStatistics},
        {artwork::NavigationSymbol::Diary, "宝宝日记", "diaryButton", 203, c.openDiary},
        {artwork::NavigationSymbol::Exit, "退出软件", "exitButton", 360, c.exit},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(panel);
        button->setObjectName(b.name);
        button->setAccessibleName(QString::fromUtf8(b.caption));
        button->setToolTip(QString::fromUtf8(b.caption));
        button->setIcon(artwork::navigationButton(b.symbol, QString::fromUtf8(b.caption)));
        // A 143x59 icon in a 145x61 button leaves a one-pixel margin on each side.
        button->setIconSize(QSize(143, 59));
        button->setAutoRaise(true);
        button->setGeometry(5, b.top, 145, 61);
        QObject::connect(button, &QToolButton::clicked, panel,
                         [command = b.command] { command(); });
    }
    return panel;
}

TableMenu buildTableMenu(QWidget* window, QWidget* list, const ListCommands& c) {
    TableMenu table;
    table.menu = new QMenu(window);
    QMenu* menu = table.menu;
    menu->setObjectName("tableMenu");
    addItem(menu, QStringLiteral("编辑"), "editAction", c.edit);
    table.remove = addItem(menu, QStringLiteral("删除"), "deleteAction", c.remove);
    // Off until the window learns from the list's choiceChanged that entries are chosen.
    table.remove->setEnabled(false);
    table.remove->setShortcut(QKeySequence::Delete);
    // WidgetWithChildrenShortcut limits Delete to the list and its children, so the key deletes
    // nothing while focus is elsewhere in the window.
    table.remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    list->addAction(table.remove);  // the Delete key in the list
    addItem(menu, QStringLiteral("刷新"), "refreshAction", c.refresh);
    menu->addSeparator();
    table.undo = addItem(menu, QStringLiteral("撤销"), "undoAction", c.undo);
    table.redo = addItem(menu, QStringLiteral("重做"), "redoAction", c.redo);
    table.undo->setShortcuts(QKeySequence::Undo);
    // The desktop's own redo key (Ctrl+Shift+Z on most) works besides Ctrl+Y.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Redo)) {
        if (!redoKeys.contains(keys)) redoKeys << keys;  // a key twice would be ambiguous
    }
    table.redo->setShortcuts(redoKeys);
    // Also in the window itself, so the keys work while the menu is closed.
    window->addAction(table.undo);
    window->addAction(table.redo);
    // Runs just before the menu opens, so the window can refresh the undo and redo captions and
    // enabled states first.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [command = c.beforeShowing] { command(); });
    menu->addSeparator();
    addItem(menu, QStringLiteral("指定日期范围显示"), "rangeAction", c.chooseRange);
    addItem(menu, QStringLiteral("以网页形式显示"), "webPageAction", c.showAsWebPage);
    addItem(menu, QStringLiteral("以文本形式显示"), "textAction", c.showAsText);
    addItem(menu, QStringLiteral("导出为CSV文件..."), "exportCsvAction", c.exportCsv);
    return table;
}

}  // namespace pennywren
