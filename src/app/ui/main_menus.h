#pragma once

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace pennywren {

using Command = std::function<void()>;

// What the quick menu's and the navigation panel's items do.
struct ProgramCommands {
    Command openCatalogue, openSharing, openChildSetup, openNotepad, openStatistics, openDiary,
        openOptions, checkForUpdate, openContact, openHomePage, openRecycleBin, restoreBackup,
        exportLedgerCsv, importCsv, importOldLedger, showEntries, exit;
};

// "快速菜单▼". Its "退出软件" also answers Ctrl+Q in the window while the menu is closed.
QMenu* buildQuickMenu(QWidget* window, const ProgramCommands& commands);

// The side panel's big buttons: "收支明细", "统计报表", "宝宝日记", "退出软件".
QWidget* buildNavigationPanel(QWidget* window, const ProgramCommands& commands);

// What the list's menu items do.
struct ListCommands {
    Command edit, remove, refresh, undo, redo, beforeShowing, chooseRange, showAsWebPage,
        showAsText, exportCsv;
};

// The list's menu, with the items whose state the window changes. Delete,
// undo and redo keys work in the list (Delete) and the window (undo, redo)
// while the menu is closed.
struct TableMenu {
    QMenu* menu = nullptr;
    QAction* remove = nullptr;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
};
TableMenu buildTableMenu(QWidget* window, QWidget* list, const ListCommands& commands);

}  // namespace pennywren
