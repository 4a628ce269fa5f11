#pragma once

#include <QString>
#include <vector>

class QTextDocument;

namespace pennywren {

// Where Qt's rich text lays the program's pages out otherwise than a web
// browser, and no style sheet can say it: Qt lets a cell that spans columns
// fix their widths, leaves percentage columns that add up to less than the
// table's width short, and ignores percentage widths of pictures (the bars).

// The markup with no width on cells that span columns, so that the columns
// take their widths from single-column cells, as in a browser.
QString withoutSpanningCellWidths(const QString& html);

// Widens the percentage columns of every table whose columns are all given in
// percent and add up to less than the whole, each in proportion.
void stretchPercentColumns(QTextDocument& document);

// The pictures of a page whose width is a share of their cell ("47.5%").
class ShareSizedPictures {
  public:
    ShareSizedPictures() = default;
    // Finds them in the markup and in the document made from it; none when
    // the two do not match picture for picture.
    ShareSizedPictures(const QString& html, const QTextDocument& document);
    bool empty() const { return pictures_.empty(); }
    // Gives each picture its share of its cell's width as the document is
    // laid out now (the document, or a copy of it laid out for printing).
    void fit(QTextDocument& document) const;

  private:
    struct Picture {
        int position;  // of its character in the document
        double percent;
    };
    std::vector<Picture> pictures_;
};

}  // namespace pennywren
