#pragma once

class QLabel;
class QToolButton;
class QWidget;

namespace pennywren {

// The top of the main window: the banner picture, today's date, the links
// "宝宝信息", "切换外观" and "快速菜单▼", and the maker's announcement, hidden
// until an update check brings one.
struct MainBanner {
    QWidget* picture = nullptr;
    QLabel* date = nullptr;
    QToolButton* childInfo = nullptr;
    QToolButton* togglePanels = nullptr;
    QToolButton* quickMenu = nullptr;
    QToolButton* announcement = nullptr;
};

// Builds the banner across the top of the window, `width` pixels wide.
MainBanner buildMainBanner(QWidget* window, int width);

}  // namespace pennywren
