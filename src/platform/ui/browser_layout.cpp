#include "platform/ui/browser_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace pennywren {

namespace {

constexpr auto kCaseless = QRegularExpression::CaseInsensitiveOption;

// An attribute's value: quoted either way, or bare.
QString attribute(const QString& tag, const QString& name) {
    const QRegularExpression pattern(
        QStringLiteral(R"re(\s%1\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re").arg(name), kCaseless);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch()) return {};
    for (int group = 1; group <= 3; ++group) {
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

void stretchTablesIn(QTextFrame* frame) {
    for (QTextFrame* child : frame->childFrames()) {
        stretchTablesIn(child);
        auto* table = qobject_cast<QTextTable*>(child);
        if (!table) continue;
        QTextTableFormat format = table->format();
        QList<QTextLength> columns = format.columnWidthConstraints();
        double sum = 0;
        bool allPercent = true;
        for (const QTextLength& column : columns) {
            allPercent = allPercent && column.type() == QTextLength::PercentageLength;
            sum += column.rawValue();
        }
        // A table of a given width fills it; one sized by its content shrinks to it.
        if (!allPercent || format.width().type() != QTextLength::PercentageLength || sum <= 0 ||
            sum >= 100) {
            continue;
        }
        for (QTextLength& column : columns) {
            column = QTextLength(QTextLength::PercentageLength, column.rawValue() * 100 / sum);
        }
        format.setColumnWidthConstraints(columns);
        // A hair narrower: where a column needs more than its share, Qt's
        // rounding would otherwise make the table a pixel wider than the page.
        format.setWidth(
            QTextLength(QTextLength::PercentageLength, format.width().rawValue() * 0.998));
        table->setFormat(format);
    }
}

}  // namespace

QString withoutSpanningCellWidths(const QString& html) {
    static const QRegularExpression cells(QStringLiteral(R"(<t[dh]\b[^>]*>)"), kCaseless);
    static const QRegularExpression width(
        QStringLiteral(R"re(\swidth\s*=\s*(?:"[^"]*"|'[^']*'|[^\s>]+))re"), kCaseless);
    QString adapted;
    adapted.reserve(html.size());
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& cell : cells.globalMatch(html)) {
        if (attribute(cell.captured(), QStringLiteral("colspan")).toInt() <= 1) continue;
        adapted += QStringView(html).mid(copied, cell.capturedStart() - copied);
        adapted += cell.captured().remove(width);
        copied = cell.capturedEnd();
    }
    if (copied == 0) return html;
    adapted += QStringView(html).mid(copied);
    return adapted;
}

void stretchPercentColumns(QTextDocument& document) { stretchTablesIn(document.rootFrame()); }

ShareSizedPictures::ShareSizedPictures(const QString& html, const QTextDocument& document) {
    static const QRegularExpression tags(QStringLiteral(R"(<img\b[^>]*>)"), kCaseless);
    struct Tag {
        QString source;
        double percent;
    };
    std::vector<Tag> written;
    bool anyShare = false;
    for (const QRegularExpressionMatch& tag : tags.globalMatch(html)) {
        written.push_back({attribute(tag.captured(), QStringLiteral("src")),
                           percentOf(attribute(tag.captured(), QStringLiteral("width")))});
        anyShare = anyShare || written.back().percent >= 0;
    }
    if (!anyShare) return;
    std::size_t next = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            for (int i = 0; i < fragment.length(); ++i, ++next) {
                if (next >= written.size() || written[next].source != name) {
                    pictures_.clear();
                    return;
                }
                if (written[next].percent >= 0) {
                    pictures_.push_back({fragment.position() + i, written[next].percent});
                }
            }
        }
    }
    if (next != written.size()) pictures_.clear();
}

void ShareSizedPictures::fit(QTextDocument& document) const {
    if (pictures_.empty()) return;
    QTextCursor cursor(&document);
    const auto setWidths = [&](const auto& widthOf) {
        cursor.beginEditBlock();
        for (std::size_t i = 0; i < pictures_.size(); ++i) {
            cursor.setPosition(pictures_[i].position);
            cursor.setPosition(pictures_[i].position + 1, QTextCursor::KeepAnchor);
            QTextImageFormat format = cursor.charFormat().toImageFormat();
            format.setWidth(widthOf(i));
            cursor.setCharFormat(format);
        }
        cursor.endEditBlock();
    };
    // Out of the way first, so that the cells take the widths their columns give them.
    setWidths([](std::size_t) { return 0.0; });
    std::vector<qreal> cells;
    cells.reserve(pictures_.size());
    for (const Picture& picture : pictures_) {
        cells.push_back(document.documentLayout()
                            ->blockBoundingRect(document.findBlock(picture.position))
                            .width());
    }
    setWidths([&](std::size_t i) { return cells[i] * pictures_[i].percent / 100; });
}

}  // namespace pennywren
