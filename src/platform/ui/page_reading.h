#pragma once

#include <QString>
#include <vector>

class QTextDocument;

namespace pennywren {

// What a page says to a screen reader. Qt's rich text keeps table cells,
// frames and pictures as marker characters that a reader would speak or skip
// wrongly; the reading text replaces them one for one, so that an offset into
// it is the document's own cursor position.

// The document's text with every cell of a table but a row's first begun by a
// tab, row, paragraph and line breaks as line feeds, and pictures as spaces.
QString readingText(const QTextDocument& document);

struct PageLink {
    int start = 0;  // document positions, the end excluded
    int end = 0;
    QString href;  // as written in the page
    QString name;
};

// The links of the document in their order, each named by its words in the
// reading text or, when it has none, by its pictures' alternative texts.
std::vector<PageLink> pageLinks(const QTextDocument& document, const QString& readingText);

// The start and end of the table row holding the position, as document
// positions; {-1, -1} outside tables.
std::pair<int, int> tableRowAround(const QTextDocument& document, int position);

}  // namespace pennywren
