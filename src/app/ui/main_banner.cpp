/*
 * Builds the main window's top strip as direct children of the window at fixed coordinates. It
 * consists of a painted banner picture, a right-aligned date label, three link-styled tool buttons
 * and a hidden red announcement button. The returned struct only points at the widgets; the window
 * owns them as their parent.
 */
#include "app/ui/main_banner.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "platform/ui/artwork.h"

namespace pennywren {

namespace {

// The banner picture, drawn at whatever width the window gives it.
class BannerPicture : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        // The pixmap is requested at the widget's current size on every paint, so the picture
        // follows the widget when its width changes.
        QPainter(this).drawPixmap(0, 0, artwork::banner(width(), height()));
    }
};

QToolButton* makeLink(const QString& caption, const char* name, QWidget* parent) {
    auto* link = new QToolButton(parent);
    link->setObjectName(name);
    link->setText(caption);
    // Auto-raise draws no frame until the pointer is over the button, so it reads as a link.
    link->setAutoRaise(true);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

}  // namespace

MainBanner buildMainBanner(QWidget* window, int width) {
    MainBanner banner;
    banner.picture = new BannerPicture(window);
    banner.picture->setObjectName("banner");
    banner.picture->setGeometry(0, 0, width, 72);

    banner.date = new QLabel(window);
    banner.date->setObjectName("dateLabel");
    banner.date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    banner.date->setGeometry(582, 8, 300, 20);

    banner.childInfo = makeLink(QStringLiteral("宝宝信息"), "childInfoLink", window);
    banner.togglePanels = makeLink(QStringLiteral("切换外观"), "togglePanelsLink", window);
    banner.quickMenu = makeLink(QStringLiteral("快速菜单▼"), "quickMenuLink", window);
    banner.childInfo->setGeometry(664, 38, 68, 24);
    banner.togglePanels->setGeometry(736, 38, 68, 24);
    banner.quickMenu->setGeometry(808, 38, 76, 24);

    banner.announcement = makeLink(QString(), "announcementLabel", window);
    // Spans x 240 to 655, ending 9 pixels before the first link at x 664.
    banner.announcement->setGeometry(240, 40, 416, 22);
    banner.announcement->setAccessibleName(QStringLiteral("公告"));
    banner.announcement->setStyleSheet(QStringLiteral("QToolButton { color: #c0392b; }"));
    banner.announcement->hide();

    return banner;
}

}  // namespace pennywren
