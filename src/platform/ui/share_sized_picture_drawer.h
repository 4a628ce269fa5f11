#pragma once

#include <QHash>
#include <QObject>
#include <QTextObjectInterface>

namespace pennywren {

// Draws the pictures of a document in place of Qt's own picture drawing, and
// those whose width is a share of their cell (the bars of a statistics page)
// as a browser does: in the line they take no width, so that the cell takes
// the width its column gives it, and they are drawn at their share of that
// width as the cell is laid out for the device drawn on, screen or printer.
// Every other picture is left to Qt.
class ShareSizedPictureDrawer : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
  public:
    // Draws the document's pictures from now on; `percents` gives the share
    // of the pictures sized by share, by their position in the document.
    static void install(QTextDocument& document, QHash<int, double> percents);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

  private:
    ShareSizedPictureDrawer(QTextDocument& document, QHash<int, double> percents,
                            QTextObjectInterface* qtDrawer);

    const QHash<int, double> percents_;
    QTextObjectInterface* const qtDrawer_;
};

}  // namespace pennywren
