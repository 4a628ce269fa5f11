#pragma once

#include <QTextBrowser>
#include <functional>
#include <memory>

namespace pennywren {

class Dialogs;

// How a long page opens: its first parts (each ending with partEnd) at once,
// the whole page when it has been read in the background. No parts, or a page
// of no more parts, shows the whole page at once.
struct PageOpening {
    QString partEnd;
    int parts = 0;
};

// Shows the HTML pages the program writes into one folder (GBK with numeric
// references for the rest, read as GB18030), laid out as a web browser would;
// print() prints the page so too.
// It reads nothing but the folder's files: pictures come from beside the page;
// nothing remote or outside the folder loads, and nothing runs. A click on a
// web link opens the desktop's browser; a link to a file of the folder goes to
// the link handler, and when that leaves it, the page it names is shown; any
// other link is refused.
class PageView : public QTextBrowser {
    Q_OBJECT
  public:
    PageView(const QString& folder, Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the page file of the folder, read afresh (the same page again
    // keeps its scroll position, and is shown whole at once). When it cannot
    // be read, says why, keeps the page shown before and returns false.
    bool showPage(const QString& fileName, const PageOpening& opening = {});
    // The page shown last (empty before any).
    QString shownFile() const { return shown_; }
    // The page shown, read afresh and laid out as on screen, with the heading
    // (plain text) above it: a page to print, which needs the view no more.
    // None when it cannot be read.
    std::unique_ptr<QTextDocument> pageUnder(const QString& heading) const;
    // Takes the clicked links to files of the folder, resolved against the
    // page; returns true when it took the link over.
    void setLinkHandler(std::function<bool(const QUrl& link)> handler);
    // Every page shown prints this timing mark (timing_marks.h) when it is
    // first painted, and the second one when it is first painted whole (at
    // once, or after its opening).
    void markPaints(const char* what, const char* whole = nullptr) {
        paintMark_ = what;
        wholePaintMark_ = whole;
    }

  signals:
    // The page opened in parts is shown whole now.
    void wholePageShown();

  protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void paintEvent(QPaintEvent* event) override;
    // Tab and Shift+Tab go from link to link, telling assistive technology.
    bool focusNextPrevChild(bool next) override;

  private:
    // A document of the page's markup, as the view lays it out; the caller owns it.
    QTextDocument* adjustedPage(const QString& markup) const;
    // Shows the page, the view's scroll position at scrolled.
    void present(QTextDocument* page, int scrolled);
    // Reads the whole page in the background and shows it in place of its opening.
    void showWholeLater(const QString& markup);
    // Shows the whole page in place of its opening, where the reader is.
    void replaceOpening(QTextDocument* whole);
    void follow(const QUrl& link);
    QUrl pageAddress() const;
    // The name of the file of the folder that the address names; empty when
    // it names anything else.
    QString fileInFolder(const QUrl& address) const;

    const QString folder_;
    Dialogs& dialogs_;
    std::function<bool(const QUrl&)> linkHandler_;
    QString shown_;
    const char* paintMark_ = nullptr;
    const char* wholePaintMark_ = nullptr;
    bool openingPaintPending_ = false;
    bool wholePaintPending_ = false;
    // Counts the pages shown: a whole page read in the background is shown
    // only if no other page came meanwhile.
    unsigned shownCount_ = 0;
};

}  // namespace pennywren
