#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace pennywren::artwork {

// The program's own pictures, drawn in one palette so they match.
inline const QColor kBlue(0x33, 0x99, 0xFF);
inline const QColor kRed(0xEC, 0x00, 0x00);
// A transparent pixmap to draw a picture on.
QPixmap canvas(int width, int height);
QPixmap banner(int width, int height);
// A navigation picture button: a symbol and a caption on a soft card.
enum class NavigationSymbol { List, Statistics, Diary, Exit };
QPixmap navigationButton(NavigationSymbol symbol, const QString& caption);
// The ">" picture that carries a month's tooltip.
QPixmap tooltipMarker();
// The picture under the summary blocks whose click shows the overview.
QPixmap overviewPicture();
// The program's icon, also shown in the notification area.
QIcon programIcon();

}  // namespace pennywren::artwork
