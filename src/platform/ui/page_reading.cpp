/*
 * Derives screen-reader text and link data from a rich text document. readingText maps each marker
 * character of toRawText to a readable one without changing the length, then turns each table
 * cell's begin marker into a tab except in a row's first column. Offsets into that text are
 * therefore document positions, which pageLinks and tableRowAround use directly.
 */
#include "platform/ui/page_reading.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <functional>

namespace pennywren {

namespace {

void forEachTable(QTextFrame* frame, const std::function<void(QTextTable*)>& act) {
    for (QTextFrame* child : frame->childFrames()) {
        // Depth first: a table's nested tables are visited after it.
        if (auto* table = qobject_cast<QTextTable*>(child)) act(table);
        forEachTable(child, act);
    }
}

QChar readable(QChar c) {
    switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0:  // a frame or table cell begins
        case 0xfdd1:  // a frame ends
            return QLatin1Char('\n');
        case QChar::ObjectReplacementCharacter:
        case QChar::Nbsp:
            return QLatin1Char(' ');
        default:
            return c;
    }
}

}  // namespace

QString readingText(const QTextDocument& document) {
    QString text = document.toRawText();
    for (QChar& c : text) c = readable(c);
    // A cell begins with its marker just before its first position.
    forEachTable(document.rootFrame(), [&](QTextTable* table) {
        for (int row = 0; row < table->rows(); ++row) {
            // Column starts at 1 so that a row's first cell keeps the line feed its marker became,
            // and each row reads as one line.
            for (int column = 1; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                // A cell covered by a span reports the spanning cell's row and column, so its
                // marker is set only once.
                if (cell.row() != row || cell.column() != column) continue;  // spanned over
                const int marker = cell.firstPosition() - 1;
                if (marker >= 0 && marker < text.size()) text[marker] = QLatin1Char('\t');
            }
        }
    });
    return text;
}

std::vector<PageLink> pageLinks(const QTextDocument& document, const QString& readingText) {
    std::vector<PageLink> links;
    std::vector<QStringList> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString href = format.anchorHref();
            if (!format.isAnchor() || href.isEmpty()) continue;
            const int start = fragment.position();
            // Adjacent fragments with the same target form one link. A link split by a format
            // change, say 10–13 plain and 13–15 bold, becomes one link 10–15.
            if (links.empty() || links.back().href != href || links.back().end != start) {
                links.push_back({start, start, href, {}});
                // pictures runs parallel to links, holding one list of alternative texts per link.
                pictures.emplace_back();
            }
            links.back().end = start + fragment.length();
            const QString alt = format.stringProperty(QTextFormat::ImageAltText);
            if (format.isImageFormat() && !alt.isEmpty()) pictures.back() << alt;
        }
    }
    for (std::size_t i = 0; i < links.size(); ++i) {
        PageLink& link = links[i];
        link.name = readingText.mid(link.start, link.end - link.start).simplified();
        // With no words, the pictures' alternative texts name it; with neither, the target itself
        // does.
        if (link.name.isEmpty()) link.name = pictures[i].join(QLatin1Char(' '));
        if (link.name.isEmpty()) link.name = link.href;
    }
    return links;
}

std::pair<int, int> tableRowAround(const QTextDocument& document, int position) {
    QTextFrame* frame = document.frameAt(position);
    while (frame && !qobject_cast<QTextTable*>(frame)) frame = frame->parentFrame();
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) return {-1, -1};
    const QTextTableCell cell = table->cellAt(position);
    if (!cell.isValid()) return {-1, -1};
    const int row = cell.row();
    const QTextTableCell last = table->cellAt(row, table->columns() - 1);
    return {table->cellAt(row, 0).firstPosition(), last.lastPosition()};
}

}  // namespace pennywren
