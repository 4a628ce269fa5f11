/*
 * Adjusts HTML and the QTextDocument built from it so that tables and pictures take the shares of
 * the page width the HTML asks for. withoutSpanningCellWidths works on the HTML before it is
 * parsed, dropping the widths of cells spanning several columns. layTablesOut turns each table's
 * column widths into percentages and flattens empty cells, all in one edit block.
 * sizePicturesByShare pairs the HTML's img tags, in order, with the document's image characters
 * and hands the percentage widths to ShareSizedPictureDrawer. Attributes are found with regular
 * expressions rather than an HTML parser.
 */
#include "platform/ui/browser_layout.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/ui/share_sized_picture_drawer.h"

namespace pennywren {

namespace {

constexpr auto kCaseless = QRegularExpression::CaseInsensitiveOption;

// An attribute's pattern: its value quoted either way, or bare.
QRegularExpression attributePattern(const char* name) {
    // Group 1 holds a double-quoted value, group 2 a single-quoted one and group 3 a bare one. The
    // leading \s keeps, say, data-width from matching as width.
    return QRegularExpression(QStringLiteral(R"re(\s%1\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re")
                                  .arg(QLatin1String(name)),
                              kCaseless);
}

QString attribute(const QString& tag, const QRegularExpression& pattern) {
    const QRegularExpressionMatch match = pattern.match(tag);
    // The first group that took part in the match gives the value. With no match the result is
    // empty, as it is for an empty quoted value.
    for (int group = 1; group <= 3 && match.hasMatch(); ++group) {
        if (match.capturedStart(group) >= 0) return match.captured(group).trimmed();
    }
    return {};
}

// The share a width such as "47.5%" gives; negative for any other width.
double percentOf(const QString& width) {
    if (!width.endsWith(QLatin1Char('%'))) return -1;
    bool ok = false;
    const double percent = width.chopped(1).trimmed().toDouble(&ok);
    return ok && percent >= 0 ? percent : -1;
}

// Every table in the frame, tables in tables included.
void forEachTable(QTextFrame* frame, const std::function<void(QTextTable*)>& act) {
    for (QTextFrame* child : frame->childFrames()) {
        // Each child frame is searched before it is handled itself, so inner tables are stretched
        // before the tables holding them.
        forEachTable(child, act);
        if (auto* table = qobject_cast<QTextTable*>(child)) act(table);
    }
}

void stretch(QTextTable* table) {
    QTextTableFormat format = table->format();
    QList<QTextLength> columns = format.columnWidthConstraints();
    // Columns all in percent or all in pixels; a table sized by its content
    // shrinks to it instead.
    const auto allOf = [&](QTextLength::Type type) {
        return std::all_of(columns.begin(), columns.end(),
                           [type](const QTextLength& column) { return column.type() == type; });
    };
    double sum = 0;
    for (const QTextLength& column : columns) sum += column.rawValue();
    // Percent columns are rescaled only when they add up to less than 100, pixel columns always:
    // pixels 100 and 300 sum to 400 and become 25% and 75%, and percents 20 and 30 become 40% and
    // 60%.
    const bool percent = allOf(QTextLength::PercentageLength) && sum < 100;
    const bool pixels = allOf(QTextLength::FixedLength);
    // Only a table whose own width is a percentage changes. A table with no column widths sums to
    // zero and is also left alone.
    if (format.width().type() != QTextLength::PercentageLength || sum <= 0 ||
        !(percent || pixels)) {
        return;
    }
    for (QTextLength& column : columns) {
        column = QTextLength(QTextLength::PercentageLength, column.rawValue() * 100 / sum);
    }
    format.setColumnWidthConstraints(columns);
    // A hair narrower: where a column needs more than its share, Qt's
    // rounding would otherwise make the table a pixel wider than the page.
    format.setWidth(QTextLength(QTextLength::PercentageLength, format.width().rawValue() * 0.998));
    table->setFormat(format);
}

void collapseEmptyCells(QTextTable* table, QTextCursor& cursor) {
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // cellAt gives the spanning cell for every position it covers, so each cell is handled
            // only at its top-left position.
            if (cell.row() != row || cell.column() != column) continue;  // spanned over
            const QTextBlock block = cell.firstCursorPosition().block();
            // A block holds its paragraph separator; a rule is no empty block.
            if (block != cell.lastCursorPosition().block() || block.length() > 1 ||
                block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
                continue;
            }
            QTextBlockFormat format = block.blockFormat();
            // A fixed line height of 0 keeps the empty block from adding a line's height to its
            // row.
            format.setLineHeight(0, QTextBlockFormat::FixedHeight);
            // The caller's cursor applies the format inside the caller's edit block.
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
    }
}

}  // namespace

QString withoutSpanningCellWidths(const QString& html) {
    static const QRegularExpression cells(QStringLiteral(R"(<t[dh]\b[^>]*>)"), kCaseless);
    static const QRegularExpression span = attributePattern("colspan");
    static const QRegularExpression width = attributePattern("width");
    QString adapted;
    adapted.reserve(html.size());
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& cell : cells.globalMatch(html)) {
        // Cells without a colspan, or with colspan 1, are kept as they are; an absent or
        // non-numeric value reads as 0.
        if (attribute(cell.captured(), span).toInt() <= 1) continue;
        adapted += QStringView(html).mid(copied, cell.capturedStart() - copied);
        // The text up to the cell is copied unchanged, then the tag with every width attribute
        // removed; copied marks how far the original has been taken.
        adapted += cell.captured().remove(width);
        copied = cell.capturedEnd();
    }
    // With no spanning cell found, the HTML is returned as it came.
    if (copied == 0) return html;
    adapted += QStringView(html).mid(copied);
    return adapted;
}

void layTablesOut(QTextDocument& document) {
    QTextCursor cursor(&document);
    // All the table changes form one step of the document's undo stack.
    cursor.beginEditBlock();
    forEachTable(document.rootFrame(), [&](QTextTable* table) {
        stretch(table);
        collapseEmptyCells(table, cursor);
    });
    cursor.endEditBlock();
}

void sizePicturesByShare(const QString& html, QTextDocument& document) {
    static const QRegularExpression tags(QStringLiteral(R"(<img\b[^>]*>)"), kCaseless);
    static const QRegularExpression source = attributePattern("src");
    static const QRegularExpression width = attributePattern("width");
    struct Tag {
        QString source;
        double percent;
    };
    std::vector<Tag> written;
    bool anyShare = false;
    // Tags are listed in their HTML order, each with its source and its width share, which is -1
    // when the width is no percentage.
    for (const QRegularExpressionMatch& tag : tags.globalMatch(html)) {
        written.push_back(
            {attribute(tag.captured(), source), percentOf(attribute(tag.captured(), width))});
        anyShare = anyShare || written.back().percent >= 0;
    }
    // With no percentage width anywhere, the document is left as it is.
    if (!anyShare) return;
    QHash<int, double> percents;
    std::size_t next = 0;
    // Image characters are walked in document order. A fragment of several like images covers as
    // many tags, one per character position.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            for (int i = 0; i < fragment.length(); ++i, ++next) {
                // A mismatch in count or source means the tags cannot be paired with the images,
                // so nothing is installed.
                if (next >= written.size() || written[next].source != name) return;
                if (written[next].percent >= 0) {
                    // Shares are keyed by the image's character position in the document.
                    percents.insert(fragment.position() + i, written[next].percent);
                }
            }
        }
    }
    // Installed only when every tag met its image; more images than tags already returned at the
    // check above.
    if (next == written.size()) ShareSizedPictureDrawer::install(document, std::move(percents));
}

}  // namespace pennywren
