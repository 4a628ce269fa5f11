#pragma once

#include <QString>

class QTextDocument;

namespace pennywren {

// Where Qt's rich text lays the program's pages out otherwise than a web
// browser, and no style sheet can say it: Qt lets a cell that spans columns
// fix their widths, leaves a table short whose columns add up to less than its
// width, gives an empty cell a line's height, and ignores percentage widths of
// pictures (the bars).

// The markup with no width on cells that span columns, so that the columns
// take their widths from single-column cells, as in a browser.
QString withoutSpanningCellWidths(const QString& html);

// Lays every table out as a browser does: a table of a percentage width whose
// columns are all given in percent and add up to less than the whole, or all
// in pixels, has them widened in proportion to fill it; an empty cell takes
// no height.
void layTablesOut(QTextDocument& document);

// The pictures of the markup whose width is a share of their cell ("47.5%")
// take no width of their own in the document made from it and are drawn at
// that share of their cell, however wide the cell is laid out, on screen or
// for printing. Call it before the document is laid out and changes no more.
// Nothing changes when markup and document differ picture for picture.
void sizePicturesByShare(const QString& html, QTextDocument& document);

}  // namespace pennywren
