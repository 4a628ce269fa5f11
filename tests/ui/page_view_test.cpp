// The page view over the pages the program writes: their encoding, where
// their pictures may come from, where their links lead, and a layout that
// matches a web browser's.
#include "platform/ui/page_view.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QDesktopServices>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpServer>
#include <QTextTable>
#include <QVBoxLayout>
#include <QtTest>
#include <filesystem>

#include "app/appearance.h"
#include "platform/encoding.h"
#include "reports/day_pages.h"
#include "reports/stat_page.h"
#include "support/assistive_tools.h"
#include "support/page_links.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

namespace pennywren {

namespace {

// Answers the desktop's requests to open web addresses in place of a browser.
class DesktopBrowser : public QObject {
    Q_OBJECT
  public:
    DesktopBrowser() {
        for (const char* scheme : {"http", "https"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    ~DesktopBrowser() override {
        for (const char* scheme : {"http", "https"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QList<QUrl> opened;

  public slots:
    void open(const QUrl& url) { opened << url; }
};

QImage picture(const QColor& colour) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

int pixelsOf(const QImage& shot, QColor colour) {
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) count += shot.pixelColor(x, y) == colour;
    }
    return count;
}

// The left edge of a table's cell as laid out in the view.
int cellLeft(PageView* view, QTextTable* table, int row, int column) {
    return view->cursorRect(table->cellAt(row, column).firstCursorPosition()).left();
}

}  // namespace

class PageViewTest : public QObject {
    Q_OBJECT

  private:
    testing::TempFolder root;
    const std::string folder = root.file("pages/");
    testing::ScriptedDialogs dialogs;

    // Writes a page as the program does: GBK, with references for the rest.
    void writePage(const std::string& name, const std::string& html) {
        std::filesystem::create_directories(folder);
        testing::writeBytes(folder + name, utf8ToGbkWithReferences(html).value());
    }
    std::unique_ptr<PageView> shownView(const char* page) {
        auto view = std::make_unique<PageView>(QString::fromStdString(folder), dialogs);
        view->resize(800, 600);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
        view->showPage(QString::fromLatin1(page));
        return view;
    }

    // A page of a table, pictures and links: one before the table, one in
    // it that the window takes, and one made of a picture alone.
    void writeReadPage() {
        std::filesystem::create_directories(folder);
        picture(Qt::green).save(QString::fromStdString(folder + "beside.png"));
        writePage("read.htm",
                  "<html><head><title>本月统计</title></head><body>"
                  "<p>上面&nbsp;<a href=\"other.htm\">另一页</a></p>"
                  "<table><tr><td>日期</td><td>支出</td><td><img src=\"beside.png\"></td></tr>"
                  "<tr><td><a href=\"taken.htm?id=3\">2010年03月02日</a></td><td>12.50</td>"
                  "<td>奶粉</td></tr></table>"
                  "<p>第一行<br>第二行 <a href=\"del.htm?id=4\"> <img src=\"beside.png\" "
                  "alt=\"删除\"></a></p></body></html>");
        writePage("other.htm",
                  "<html><head><title>单日查询</title></head><body><p>另一页的字</p>"
                  "<p><a href=\"read.htm\">返回上一页</a></p></body></html>");
    }

  private slots:
    void aPageReachesAssistiveToolsAsADocumentOfItsTextAndLinks() {
        writeReadPage();
        auto view = shownView("read.htm");
        QVERIFY(view);
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(view.get());
        QCOMPARE(page->role(), QAccessible::Document);
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("本月统计"));
        QAccessibleTextInterface* text = page->textInterface();
        QVERIFY(text);
        const QString read = text->text(0, text->characterCount());
        for (char16_t marker : {u'\xfdd0', u'\xfdd1', u'\xfffc', u'\x2029', u'\x2028', u'\xa0'}) {
            QVERIFY2(!read.contains(QChar(marker)), qPrintable(QString::number(marker, 16)));
        }
        QVERIFY2(read.contains(QStringLiteral("上面 另一页\n日期\t支出\t \n2010年03月02日\t12.50\t"
                                              "奶粉\n\n第一行\n第二行")),
                 qPrintable(read));
        // Offsets are the document's positions, so the caret and the
        // selection the view reports fall on the same words.
        const QTextCursor amount = view->document()->find(QStringLiteral("12.50"));
        QCOMPARE(text->text(amount.selectionStart(), amount.selectionEnd()),
                 QStringLiteral("12.50"));
        view->setTextCursor(amount);
        QCOMPARE(text->cursorPosition(), amount.position());
        int start = 0;
        int end = 0;
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(text->text(start, end), QStringLiteral("12.50"));
        // A table's row is read as one line, the lines around it too.
        QCOMPARE(
            text->textAtOffset(amount.selectionStart(), QAccessible::LineBoundary, &start, &end),
            QStringLiteral("2010年03月02日\t12.50\t奶粉"));
        QCOMPARE(text->textBeforeOffset(amount.selectionStart(), QAccessible::LineBoundary, &start,
                                        &end),
                 QStringLiteral("日期\t支出\t "));
        QCOMPARE(
            text->textAfterOffset(amount.selectionStart(), QAccessible::LineBoundary, &start, &end),
            QStringLiteral("第一行"));

        // The links are its children, named by their words or pictures.
        QCOMPARE(page->childCount(), 3);
        const QString names[] = {QStringLiteral("另一页"), QStringLiteral("2010年03月02日"),
                                 QStringLiteral("删除")};
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* link = page->child(i);
            QCOMPARE(link->role(), QAccessible::Link);
            QCOMPARE(link->text(QAccessible::Name), names[i]);
            QCOMPARE(link->parent(), page);
            QCOMPARE(page->indexOfChild(link), i);
            QVERIFY(link->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
        }
        const QRect other = page->child(0)->rect();
        QCOMPARE(page->childAt(other.center().x(), other.center().y()), page->child(0));

        // Pressed, a link leads where a click leads: the window's handler
        // takes its own links, the view follows the others.
        QString taken;
        view->setLinkHandler([&](const QUrl& link) {
            if (link.fileName() != QLatin1String("taken.htm")) return false;
            taken = link.query();
            return true;
        });
        QVERIFY(testing::pressAccessible(
            testing::accessibleChild(page, QStringLiteral("2010年03月02日"))));
        QTRY_COMPARE(taken, QStringLiteral("id=3"));
        QCOMPARE(view->shownFile(), QStringLiteral("read.htm"));
        QVERIFY(testing::pressAccessible(testing::accessibleChild(page, QStringLiteral("另一页"))));
        QTRY_COMPARE(view->shownFile(), QStringLiteral("other.htm"));
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("单日查询"));
        QCOMPARE(page->childCount(), 1);
        QCOMPARE(page->child(0)->text(QAccessible::Name), QStringLiteral("返回上一页"));
        QVERIFY(dialogs.shown.empty());
    }

    // What a screen reader first asks of a long page leaves what does not
    // show unlaid out: Qt lays a long page out in steps after painting it.
    void aReaderOfALongPageLaysOutOnlyWhatItReads() {
        std::string notes;
        for (int i = 0; i < 2000; ++i) {
            notes += "<p>日记 " + std::to_string(i) +
                     " <a href=\"modify.htm?id=" + std::to_string(i) + "\">编辑</a></p>";
        }
        writePage("long.htm", "<html><head><title>宝宝成长日记</title></head><body>" + notes +
                                  "</body></html>");
        auto view = shownView("long.htm");
        QVERIFY(view);
        view->viewport()->repaint();
        const QTextBlock last = view->document()->lastBlock();
        QCOMPARE(last.layout()->lineCount(), 0);
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(view.get());
        QAccessibleTextInterface* text = page->textInterface();
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("宝宝成长日记"));
        QVERIFY(text->text(0, text->characterCount()).endsWith(QStringLiteral("日记 1999 编辑")));
        int start = 0;
        int end = 0;
        for (auto boundary :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::LineBoundary, QAccessible::ParagraphBoundary}) {
            QVERIFY(!text->textAtOffset(text->cursorPosition(), boundary, &start, &end).isEmpty());
            text->textAfterOffset(text->cursorPosition(), boundary, &start, &end);
        }
        QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("日记 0 编辑"));
        QCOMPARE(page->childCount(), 2000);
        QCOMPARE(page->child(1999)->text(QAccessible::Name), QStringLiteral("编辑"));
        QCOMPARE(last.layout()->lineCount(), 0);
    }

    // A new page, shown by a link or by the window, is told to assistive
    // technology, and spoken when the view has the focus.
    void aNewPageIsAnnounced() {
        writeReadPage();
        auto view = shownView("read.htm");
        QVERIFY(view);
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        // Pressed, a link gives the page the focus, as a click does.
        view->clearFocus();
        testing::AccessibleEvents told;
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(view.get());
        QVERIFY(testing::pressAccessible(testing::accessibleChild(page, QStringLiteral("另一页"))));
        QTRY_COMPARE(view->shownFile(), QStringLiteral("other.htm"));
        QVERIFY(view->hasFocus());
        QVERIFY(
            told.told(QAccessible::NameChanged, QAccessible::Document, QStringLiteral("单日查询")));
        QVERIFY(told.told(QAccessible::Focus, QAccessible::Document, QStringLiteral("单日查询")));
        told.events.clear();
        view->showPage(QStringLiteral("read.htm"));
        QVERIFY(told.told(QAccessible::Focus, QAccessible::Document, QStringLiteral("本月统计")));
        QCOMPARE(page->childCount(), 3);
    }

    // Tab goes from link to link, each one told as it gets there, and on out
    // of the page after the last; Enter follows the link.
    void theKeyboardGoesFromLinkToLinkAndOutOfThePage() {
        writeReadPage();
        QWidget window;
        auto* view = new PageView(QString::fromStdString(folder), dialogs, &window);
        auto* after = new QPushButton(QStringLiteral("关闭"), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(after);
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->showPage(QStringLiteral("read.htm"));
        view->setFocus();
        testing::AccessibleEvents told;
        for (const char* name : {"另一页", "2010年03月02日", "删除"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(told.told(QAccessible::Focus, QAccessible::Link, QString::fromUtf8(name)),
                     name);
            QCOMPARE(QApplication::focusWidget(), view);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);

        // Shift+Tab comes back and goes back.
        QTest::keyClick(after, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), view);
        for (const char* name : {"删除", "2010年03月02日", "另一页"}) {
            told.events.clear();
            QTest::keyClick(view, Qt::Key_Backtab);
            QVERIFY2(told.told(QAccessible::Focus, QAccessible::Link, QString::fromUtf8(name)),
                     name);
        }
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_COMPARE(view->shownFile(), QStringLiteral("other.htm"));
    }

    void aPageReadsAsItsCharsetWithItsPicturesFromBesideItAndNothingElse() {
        std::filesystem::create_directories(folder);
        picture(Qt::green).save(QString::fromStdString(folder + "beside.png"));
        picture(Qt::red).save(QString::fromStdString(root.file("outside.png")));
        std::filesystem::create_symlink(root.file("outside.png"), folder + "link.png");
        QTcpServer web;
        QVERIFY(web.listen(QHostAddress::LocalHost));
        const std::string remote =
            "http://127.0.0.1:" + std::to_string(web.serverPort()) + "/remote.png";
        writePage("page.htm",
                  "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                  "charset=gb2312\"></head><body><p>体重&lt;10kg 😀 𠀀 ü</p>"
                  "<img src=\"beside.png\">"
                  "<img src=\"../outside.png\"><img src=\"" +
                      root.file("outside.png") + "\"><img src=\"file://" +
                      root.file("outside.png") + "\"><img src=\"link.png\"><img src=\"" + remote +
                      "\"></body></html>");
        auto view = shownView("page.htm");
        QVERIFY(view);
        QVERIFY(view->toPlainText().contains(QStringLiteral("体重<10kg 😀 𠀀 ü")));
        QCOMPARE(view->shownFile(), QStringLiteral("page.htm"));
        const QImage shot = view->viewport()->grab().toImage();
        QVERIFY(pixelsOf(shot, Qt::green) >= 40 * 20);
        QCOMPARE(pixelsOf(shot, Qt::red), 0);
        QTest::qWait(50);
        QVERIFY(!web.hasPendingConnections());
        QVERIFY(dialogs.shown.empty());
    }

    void linksLeadIntoTheFolderOrToTheDesktopsBrowserAndNowhereElse() {
        std::filesystem::create_directories(folder);
        testing::writeBytes(root.file("outside.htm"), "<p>outside</p>");
        std::filesystem::create_symlink(root.file("outside.htm"), folder + "linked.htm");
        writePage("other.htm", "<p>另一页</p>");
        picture(Qt::green).save(QString::fromStdString(folder + "beside.png"));
        const char* links[] = {"other.htm",
                               "taken.htm?id=3",
                               "https://example.com/a",
                               "http://example.com/b",
                               "../outside.htm",
                               "linked.htm",
                               "file:///etc/hostname",
                               "mailto:a@example.com",
                               "javascript:alert(1)",
                               "beside.png",
                               "gone.htm"};
        std::string page = "<html><body>";
        for (const char* link : links)
            page += "<p><a href=\"" + std::string(link) + "\">链接</a></p>";
        writePage("page.htm", page + "</body></html>");

        const struct {
            const char* link;
            const char* shown;    // the page shown after the click
            const char* browser;  // what the desktop's browser was asked to open
            const char* taken;    // what the window's handler took
            bool failed;          // the user was told a page could not be read
        } cases[] = {
            {"other.htm", "other.htm", "", "", false},
            {"taken.htm?id=3", "page.htm", "", "taken.htm?id=3", false},
            {"https://example.com/a", "page.htm", "https://example.com/a", "", false},
            {"http://example.com/b", "page.htm", "http://example.com/b", "", false},
            {"../outside.htm", "page.htm", "", "", false},
            {"linked.htm", "page.htm", "", "", false},
            {"file:///etc/hostname", "page.htm", "", "", false},
            {"mailto:a@example.com", "page.htm", "", "", false},
            {"javascript:alert(1)", "page.htm", "", "", false},
            {"beside.png", "page.htm", "", "", false},
            {"gone.htm", "page.htm", "", "", true},
        };
        for (const auto& c : cases) {
            auto view = shownView("page.htm");
            QVERIFY(view);
            DesktopBrowser browser;
            QString taken;
            view->setLinkHandler([&](const QUrl& link) {
                if (!link.fileName().startsWith(QLatin1String("taken"))) return false;
                taken = link.fileName() + QLatin1Char('?') + link.query();
                return true;
            });
            dialogs.shown.clear();
            QVERIFY2(testing::clickLink(view.get(), QString::fromLatin1(c.link)), c.link);
            QCOMPARE(view->shownFile(), QString::fromLatin1(c.shown));
            QCOMPARE(browser.opened.isEmpty() ? QString() : browser.opened.front().toString(),
                     QString::fromLatin1(c.browser));
            QCOMPARE(taken, QString::fromLatin1(c.taken));
            QCOMPARE(dialogs.shown.size(), std::size_t(c.failed ? 1 : 0));
            if (c.failed) QVERIFY(dialogs.shown.front().text.contains(QStringLiteral("gone.htm")));
        }
        auto view = shownView("page.htm");
        testing::clickLink(view.get(), QStringLiteral("other.htm"));
        QVERIFY(view->toPlainText().contains(QStringLiteral("另一页")));
    }

    void theSamePageAgainKeepsItsPlace() {
        std::string rows;
        for (int i = 0; i < 200; ++i) rows += "<p>第" + std::to_string(i) + "行</p>";
        writePage("long.htm", "<html><body>" + rows + "</body></html>");
        writePage("short.htm", "<html><body>" + rows + "</body></html>");
        auto view = shownView("long.htm");
        QVERIFY(view);
        view->verticalScrollBar()->setValue(300);
        view->showPage(QStringLiteral("long.htm"));
        QCOMPARE(view->verticalScrollBar()->value(), 300);
        view->showPage(QStringLiteral("short.htm"));
        QCOMPARE(view->verticalScrollBar()->value(), 0);
    }

    // A long page opens with its first parts and is shown whole once read,
    // where the reader was; the same page again, or one with no more parts
    // than its opening, is shown whole at once; a page read in the background
    // after another page came is never shown.
    void aLongPageOpensWithItsFirstPartsAndBecomesWhole() {
        std::string parts;
        for (int i = 0; i < 100; ++i) {
            parts += "<p><a href=\"part.htm?id=" + std::to_string(i) + "\">第" + std::to_string(i) +
                     "段</a></p><hr>";
        }
        writePage("parts.htm", "<html><body>" + parts + "</body></html>");
        writePage("other.htm", "<html><body><p>另一页</p></body></html>");
        PageView view(QString::fromStdString(folder), dialogs);
        view.resize(800, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const auto text = [&view] { return view.document()->toPlainText(); };
        const auto settle = [] {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        };
        QSignalSpy whole(&view, &PageView::wholePageShown);
        const PageOpening tenParts{QStringLiteral("<hr>"), 10};

        view.showPage(QStringLiteral("parts.htm"), tenParts);
        QVERIFY(text().contains(QStringLiteral("第9段")));
        QVERIFY(!text().contains(QStringLiteral("第10段")));
        QTextCursor link(view.document());
        const int fifth = text().indexOf(QStringLiteral("第5段"));
        link.setPosition(fifth);
        link.setPosition(fifth + 3, QTextCursor::KeepAnchor);
        view.setTextCursor(link);
        view.verticalScrollBar()->setValue(40);
        settle();
        QCOMPARE(whole.count(), 1);
        QVERIFY(text().contains(QStringLiteral("第99段")));
        QCOMPARE(view.textCursor().selectedText(), QStringLiteral("第5段"));
        QCOMPARE(view.verticalScrollBar()->value(), 40);

        view.showPage(QStringLiteral("parts.htm"), tenParts);
        QVERIFY(text().contains(QStringLiteral("第99段")));
        view.showPage(QStringLiteral("other.htm"), tenParts);
        QCOMPARE(text(), QStringLiteral("另一页"));

        view.showPage(QStringLiteral("parts.htm"), tenParts);
        view.showPage(QStringLiteral("other.htm"));
        settle();
        QCOMPARE(whole.count(), 1);
        QCOMPARE(text(), QStringLiteral("另一页"));
    }

    // Browsers take column widths from single-column cells, widen percentage
    // columns that leave room, and give a picture its share of its cell: the
    // statistics page's columns of 9 : 1 : 20 : 10 : 20 : 10 : 20 percent fill
    // the width, and its bars have the width of their amount.
    void theStatisticsPageIsLaidOutAsInABrowser() {
        QVERIFY(writeReportImages(folder).isOk());
        std::vector<StatRow> rows = {{"2010年03月01日", 1999, 0},
                                     {"2010年03月02日", 100, 500},
                                     {"2010年03月03日", 0, 12000}};
        for (int day = 4; day <= 40; ++day)
            rows.push_back({"2010年03月" + std::to_string(day) + "日", day * 10.0, day * 3.0});
        QVERIFY(writeReportPage(folder + "one.htm", statPage({rows.front()})).isOk());
        QVERIFY(writeReportPage(folder + "tongji.htm", statPage(rows)).isOk());
        auto view = shownView("tongji.htm");
        QVERIFY(view);
        QTextTable* table = nullptr;
        for (QTextFrame* frame : view->document()->rootFrame()->childFrames()) {
            if (auto* found = qobject_cast<QTextTable*>(frame)) table = found;
        }
        QVERIFY(table);
        // How wide the bar of the cell is drawn on the whole page: its longest
        // run of coloured pixels from the cell's left edge.
        QImage page;
        const auto drawnWidth = [&](int row, int column, int left) {
            const QTextBlock block = table->cellAt(row, column).firstCursorPosition().block();
            const QRectF line = view->document()->documentLayout()->blockBoundingRect(block);
            int longest = 0;
            for (int y = int(line.top()); y < int(line.bottom()); ++y) {
                int x = left;
                while (x < page.width() && page.pixelColor(x, y) != QColor(Qt::white)) ++x;
                longest = std::max(longest, x - left);
            }
            return longest;
        };
        // The empty first row takes no height, the row of the rule keeps its own.
        const auto top = [&](int row) {
            return view->cursorRect(table->cellAt(row, 2).firstCursorPosition()).top();
        };
        const QRectF frame = view->document()->documentLayout()->frameBoundingRect(table);
        QVERIFY(top(1) - frame.top() < 3);
        QVERIFY(top(3) - top(2) > 5);
        const StatScales scales = statScales(rows);
        const auto share = [](const std::string& width) { return std::stod(width) / 100; };
        for (int width : {800, 500, 1300}) {
            view->resize(width, 400);
            QCoreApplication::processEvents();
            const QString shown = QStringLiteral("at width %1").arg(width);
            std::vector<int> lefts;
            for (int column = 0; column < 7; ++column) {
                lefts.push_back(cellLeft(view.get(), table, 3, column));
            }
            lefts.push_back(
                qRound(view->document()->documentLayout()->frameBoundingRect(table).right()));
            const double whole = lefts.back() - lefts.front();
            QVERIFY2(whole >= 0.99 * (view->viewport()->width() - 2 * lefts.front()),
                     qPrintable(shown));
            // The second column holds a full-width space and may need more than
            // its share, which Qt takes from the last column alone.
            const double shares[] = {9, 1, 20, 10, 20, 10, 20};
            for (int column : {0, 2, 3, 4, 5}) {
                const double taken = (lefts[column + 1] - lefts[column]) / whole;
                QVERIFY2(
                    qAbs(taken - shares[column] / 90) < 0.015,
                    qPrintable(shown + QStringLiteral(" column %1: %2").arg(column).arg(taken)));
            }
            // Every bar, down the whole page, has its amount's share of its cell.
            page = QImage(view->document()->size().toSize(), QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            view->document()->drawContents(&painter);
            painter.end();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const int row = 3 + static_cast<int>(i);
                const QString where = shown + QStringLiteral(" row %1").arg(row);
                const double expense = share(barWidth(rows[i].expense, scales.expense));
                const double income = share(barWidth(rows[i].income, scales.income));
                QVERIFY2(qAbs(drawnWidth(row, 4, lefts[4]) - (lefts[5] - lefts[4]) * expense) <= 2,
                         qPrintable(where));
                QVERIFY2(qAbs(drawnWidth(row, 6, lefts[6]) - (lefts[7] - lefts[6]) * income) <= 2,
                         qPrintable(where));
            }
        }
        // Where a column needs more than its share, no width makes that a
        // scroll bar for a pixel.
        view->showPage(QStringLiteral("one.htm"));
        for (int width = 500; width <= 1400; ++width) {
            view->resize(width, 400);
            QCoreApplication::processEvents();
            QVERIFY2(view->horizontalScrollBar()->maximum() == 0,
                     qPrintable(QStringLiteral("at width %1").arg(width)));
        }
    }

    // The single-day page gives its columns in pixels and its table the whole
    // width: a browser widens them in proportion.
    void aTableOfPixelColumnsFillsItsWidthInProportion() {
        QVERIFY(writeReportImages(folder).isOk());
        QVERIFY(
            writeReportPage(folder + "SingleDay.htm",
                            singleDayPage("2010年03月02日", {{12.5, 0, "奶粉"}}, "tongji4A.htm"))
                .isOk());
        auto view = shownView("SingleDay.htm");
        QVERIFY(view);
        QTextTable* table =
            qobject_cast<QTextTable*>(view->document()->rootFrame()->childFrames().front());
        QVERIFY(table);
        for (int width : {1400, 1100}) {
            view->resize(width, 400);
            QCoreApplication::processEvents();
            const QString shown = QStringLiteral("at width %1").arg(width);
            const QRectF frame = view->document()->documentLayout()->frameBoundingRect(table);
            QVERIFY2(frame.width() >= 0.99 * (view->viewport()->width() - 2 * frame.left()),
                     qPrintable(shown));
            // Date, expense, income and note: 187 : 188 : 188 : 282.
            const int date = cellLeft(view.get(), table, 3, 2);
            const int note = cellLeft(view.get(), table, 3, 5);
            QVERIFY2(qAbs((note - date) / (frame.right() - date) - 563.0 / 845) < 0.01,
                     qPrintable(shown));
        }
    }
};

}  // namespace pennywren

QTEST_MAIN(pennywren::PageViewTest)
#include "page_view_test.moc"
