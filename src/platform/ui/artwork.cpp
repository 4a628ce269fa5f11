/*
 * Draws the program's pictures with QPainter on transparent pixmaps: a banner, navigation and
 * overview cards, a tooltip marker and the icon. Helpers in the anonymous namespace draw the
 * shared parts: the emblem, the four navigation symbols and one-line captions. Each helper takes a
 * box and scales its drawing to it. The public functions make a canvas, turn on antialiasing,
 * paint a background and place these parts at fixed pixel positions.
 */
#include "platform/ui/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pennywren::artwork {

// A new QPixmap's contents are uninitialized, so filling it keeps whatever is left unpainted, such
// as the corners outside rounded shapes, see-through.
QPixmap canvas(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

namespace {

const QColor kDeepBlue(0x1A, 0x75, 0xD1);
const QColor kInk(0x44, 0x4B, 0x55);
const QColor kPaper(251, 250, 248);

// A coin with the currency sign: the program's emblem.
void drawEmblem(QPainter& p, const QRectF& box) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(box, box.width() * 0.2, box.height() * 0.2);
    // Corner radius and coin inset are shares of the box: a 48-pixel box gets corners of 9.6, an
    // inset of 8.64 on each side and a coin of 30.72, whose sign is 70% of that, 21 pixels.
    const QRectF coin = box.adjusted(box.width() * 0.18, box.height() * 0.18, -box.width() * 0.18,
                                     -box.height() * 0.18);
    p.setBrush(Qt::white);
    p.drawEllipse(coin);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(static_cast<int>(coin.height() * 0.7));
    p.setFont(font);
    p.setPen(kBlue);
    p.drawText(coin, Qt::AlignCenter, QStringLiteral("¥"));
}

void drawSymbol(QPainter& p, NavigationSymbol symbol, const QRectF& box) {
    p.setPen(Qt::NoPen);
    switch (symbol) {
        case NavigationSymbol::List:
            p.setBrush(kBlue);
            // Four bars, each a quarter of the box high less 4 pixels and starting 2 pixels into
            // its quarter, leaving 4-pixel gaps; in a 26-pixel box a bar is 2.5 pixels high.
            for (int i = 0; i < 4; ++i) {
                p.drawRoundedRect(QRectF(box.left(), box.top() + i * box.height() / 4 + 2,
                                         box.width(), box.height() / 4 - 4),
                                  2, 2);
            }
            break;
        case NavigationSymbol::Statistics:
            p.setBrush(kBlue);
            // Three bars a quarter of the box wide stand on its bottom: half height at the left,
            // full height centred in the middle, two thirds flush at the right.
            p.drawRect(QRectF(box.left(), box.center().y(), box.width() / 4, box.height() / 2));
            p.setBrush(kRed);
            p.drawRect(
                QRectF(box.left() + box.width() * 3 / 8, box.top(), box.width() / 4, box.height()));
            p.setBrush(kBlue);
            p.drawRect(QRectF(box.right() - box.width() / 4, box.top() + box.height() / 3,
                              box.width() / 4, box.height() * 2 / 3));
            break;
        case NavigationSymbol::Diary:
            p.setBrush(kRed);
            p.drawRoundedRect(box, 3, 3);
            p.setBrush(Qt::white);
            // A white page over the red cover, inset a quarter of the width at the left and 3
            // pixels elsewhere, leaving a red strip at the left.
            p.drawRect(box.adjusted(box.width() * 0.25, 3, -3, -3));
            break;
        case NavigationSymbol::Exit: {
            QPen pen(kInk, 3, Qt::SolidLine, Qt::RoundCap);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // Angles are in sixteenths of a degree: the arc starts at 120 degrees and sweeps 300,
            // leaving a 60-degree gap at the top for the upright stroke drawn next.
            p.drawArc(box.adjusted(2, 4, -2, 0), 120 * 16, 300 * 16);
            p.drawLine(QPointF(box.center().x(), box.top()),
                       QPointF(box.center().x(), box.center().y()));
            break;
        }
    }
}

// One line of text, left-aligned and centred vertically in its box.
void drawCaption(QPainter& p, const QRectF& box, const QString& text, int pixels, bool bold,
                 const QColor& colour) {
    QFont font = p.font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace

QPixmap banner(int width, int height) {
    QPixmap pixmap = canvas(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs horizontally across the full width, fading into the paper colour at the
    // right.
    QLinearGradient sky(0, 0, width, 0);
    sky.setColorAt(0, QColor(0xDD, 0xEE, 0xFF));
    sky.setColorAt(1, kPaper);
    p.fillRect(pixmap.rect(), sky);
    p.setPen(QPen(QColor(0xCF, 0xDF, 0xF0), 1));
    p.drawLine(0, height - 1, width, height - 1);
    // Positions are fixed pixels whatever the banner's size; the emblem reaches down to y 60 and
    // the captions start right of its right edge at 62.
    drawEmblem(p, QRectF(14, 12, 48, 48));
    drawCaption(p, QRectF(74, 8, 400, 34), QStringLiteral("Pennywren"), 26, true, kDeepBlue);
    drawCaption(p, QRectF(76, 40, 400, 22), QStringLiteral("宝宝成长收支账本"), 14, false, kInk);
    return pixmap;
}

// A soft card with a symbol at the left and a caption beside it.
QPixmap symbolCard(QSize size, NavigationSymbol symbol, const QString& caption, int fontPixels,
                   bool bold) {
    QPixmap pixmap = canvas(size.width(), size.height());
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient card(0, 0, 0, size.height());
    card.setColorAt(0, Qt::white);
    card.setColorAt(1, QColor(0xEE, 0xF4, 0xFB));
    p.setBrush(card);
    p.setPen(QPen(QColor(0xC8, 0xD8, 0xEA), 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 8, 8);
    // The symbol is a fixed 26-pixel square centred vertically: on the 59-pixel navigation card
    // its top is at 16.5, and the caption starts at 47, clear of the symbol's span from 13 to 39.
    const qreal symbolTop = (size.height() - 26) / 2.0;
    drawSymbol(p, symbol, QRectF(13, symbolTop, 26, 26));
    drawCaption(p, QRectF(47, 0, size.width() - 50, size.height()), caption, fontPixels, bold,
                kInk);
    return pixmap;
}

QPixmap navigationButton(NavigationSymbol symbol, const QString& caption) {
    // The navigation cards and the overview card share the card drawing and differ only in size,
    // caption font and weight.
    return symbolCard(QSize(143, 59), symbol, caption, 15, true);
}

QPixmap tooltipMarker() {
    QPixmap pixmap = canvas(12, 12);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(0, 0, 12, 12));
    p.setPen(QPen(Qt::white, 1.6));
    // Two strokes meeting at (8, 6) make a right-pointing chevron in the middle of the dot.
    p.drawLine(QPointF(4.5, 3), QPointF(8, 6));
    p.drawLine(QPointF(8, 6), QPointF(4.5, 9));
    return pixmap;
}

QPixmap overviewPicture() {
    return symbolCard(QSize(133, 60), NavigationSymbol::Statistics, QStringLiteral("统计概况"), 14,
                      false);
}

QIcon programIcon() {
    QPixmap pixmap = canvas(64, 64);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel margin keeps the emblem's antialiased edges inside the 64-pixel icon.
    drawEmblem(p, QRectF(2, 2, 60, 60));
    return QIcon(pixmap);
}

}  // namespace pennywren::artwork
