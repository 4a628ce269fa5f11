/*
 * Paints the entry list's small icons on demand: listIcon draws an arrow with its tip at the top
 * (Expense, blue) or at the bottom (Income, red), or a framed sheet with three ruled lines, grey
 * for Sheet and blue for NumberedSheet. keypadIcon draws a three by three grid of rounded squares.
 * Each call paints a fresh canvas and wraps it in a QIcon.
 */
#include "entries/ui/entry_icons.h"

#include <QPainter>
#include <QPolygonF>

#include "platform/ui/artwork.h"

namespace pennywren::artwork {

QIcon listIcon(ListIcon icon) {
    // None yields a null QIcon and paints nothing.
    if (icon == ListIcon::None) return {};
    QPixmap pixmap = canvas(16, 16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    switch (icon) {
        case ListIcon::Expense:
            p.setBrush(kBlue);
            p.drawPolygon(QPolygonF({{8, 1}, {14, 8}, {10, 8}, {10, 15}, {6, 15}, {6, 8}, {2, 8}}));
            break;
        case ListIcon::Income:
            p.setBrush(kRed);
            p.drawPolygon(QPolygonF({{8, 15}, {14, 8}, {10, 8}, {10, 1}, {6, 1}, {6, 8}, {2, 8}}));
            break;
        case ListIcon::Sheet:
        case ListIcon::NumberedSheet:
            p.setBrush(Qt::white);
            p.setPen(QPen(QColor(0x99, 0xA3, 0xAE), 1));
            // The half-pixel offsets centre the 1-pixel pen on pixel rows, so antialiasing keeps
            // the frame and the rules sharp.
            p.drawRect(QRectF(3.5, 1.5, 9, 13));
            p.setPen(QPen(icon == ListIcon::Sheet ? QColor(0xB8, 0xC4, 0xD0) : kBlue, 1));
            // Rules fall at y = 5, 8 and 11.
            for (int y = 5; y <= 11; y += 3)
                p.drawLine(QPointF(5.5, y + 0.5), QPointF(10.5, y + 0.5));
            break;
        case ListIcon::None:
            break;
    }
    return QIcon(pixmap);
}

QIcon keypadIcon() {
    QPixmap pixmap = canvas(18, 18);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Squares start at 1, 7 and 13 on each axis and are 4.5 wide, so the last ends at
            // 17.5, inside the 18-pixel canvas.
            p.drawRoundedRect(QRectF(1 + column * 6, 1 + row * 6, 4.5, 4.5), 1, 1);
        }
    }
    return QIcon(pixmap);
}

}  // namespace pennywren::artwork
