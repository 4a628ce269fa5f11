/*
 * Replaces Qt's picture handler in a text document, drawing pictures whose position appears in the
 * percent map at that percent of their block's width and passing all others to the handler it
 * replaced. install captures Qt's handler before registering itself, so the fallback is the one Qt
 * had. During layout intrinsicSize gives such a picture no width; drawObject then stretches it
 * across its share when painting.
 */
#include "platform/ui/share_sized_picture_drawer.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>

namespace pennywren {

void ShareSizedPictureDrawer::install(QTextDocument& document, QHash<int, double> percents) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    auto* drawer = new ShareSizedPictureDrawer(document, std::move(percents),
                                               layout->handlerForObject(QTextFormat::ImageObject));
    layout->registerHandler(QTextFormat::ImageObject, drawer);
}

ShareSizedPictureDrawer::ShareSizedPictureDrawer(QTextDocument& document,
                                                 QHash<int, double> percents,
                                                 QTextObjectInterface* qtDrawer)
    : QObject(&document), percents_(std::move(percents)), qtDrawer_(qtDrawer) {}

QSizeF ShareSizedPictureDrawer::intrinsicSize(QTextDocument* document, int position,
                                              const QTextFormat& format) {
    if (!percents_.contains(position)) return qtDrawer_->intrinsicSize(document, position, format);
    // The height in the device's pixels, as Qt sizes its pictures.
    const QPaintDevice* device = document->documentLayout()->paintDevice();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The height is scaled by the device's vertical DPI over the primary screen's: 600 against 96
    // turns a height of 10 into 62.5, and without a device or a screen it is kept.
    const qreal scale =
        device && screen ? device->logicalDpiY() / screen->logicalDotsPerInchY() : 1.0;
    return QSizeF(0, format.toImageFormat().height() * scale);
}

void ShareSizedPictureDrawer::drawObject(QPainter* painter, const QRectF& rect,
                                         QTextDocument* document, int position,
                                         const QTextFormat& format) {
    const auto percent = percents_.constFind(position);
    if (percent == percents_.constEnd()) {
        qtDrawer_->drawObject(painter, rect, document, position, format);
        return;
    }
    // The width is the percent of the width of the block holding the picture, so a 400-pixel block
    // at 25 percent gives 100 pixels, at the height Qt laid out.
    const qreal cell =
        document->documentLayout()->blockBoundingRect(document->findBlock(position)).width();
    const QImage picture =
        document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
            .value<QImage>();
    painter->drawImage(QRectF(rect.topLeft(), QSizeF(cell * *percent / 100, rect.height())),
                       picture);
}

}  // namespace pennywren
