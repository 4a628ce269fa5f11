#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include "entries/entry_listing.h"

namespace pennywren::artwork {

// The program's own pictures, drawn in one palette so they match.
QPixmap banner(int width, int height);
// A navigation picture button: a symbol and a caption on a soft card.
enum class NavigationSymbol { List, Statistics, Diary, Exit };
QPixmap navigationButton(NavigationSymbol symbol, const QString& caption);
// The ">" picture that carries a month's tooltip.
QPixmap tooltipMarker();
// The picture under the summary blocks whose click shows the overview.
QPixmap overviewPicture();
// The 16 × 16 icons of the entry list.
QIcon listIcon(ListIcon icon);
// The small picture beside the amount box that opens the keypad.
QIcon keypadIcon();
// The program's icon, also shown in the notification area.
QIcon programIcon();

}  // namespace pennywren::artwork
