#pragma once

#include <QWidget>
#include <memory>

class QPrinter;
class QTextDocument;

namespace pennywren {

class Dialogs;
class PageView;

// "指定日期统计 (本月)": one report page, maximised, with "打印(&P)" (the desktop's
// print dialog; "print to PDF" needs no printer) and "关闭(&E)".
class DetailWindow : public QWidget {
    Q_OBJECT
  public:
    // Shows the page of the report folder under the caption (apostrophes removed).
    DetailWindow(const QString& caption, const QString& reportFolder, const QString& fileName,
                 Dialogs& dialogs, QWidget* parent = nullptr);
    PageView* view() const { return view_; }
    void print();
    // Prints on the printer chosen already (a PDF file, say, written private to
    // the user) under the caption; says so when it failed.
    void printWith(QPrinter& printer);
    // What goes on paper: on paper the window's caption is gone, so the page
    // carries it, with what was counted (the keyword or the period) and the total.
    std::unique_ptr<QTextDocument> printedPage() const;

  private:
    bool printOn(QPrinter& printer);
    void told(bool printed);

    PageView* view_;
    Dialogs& dialogs_;
    const QString caption_;
};

}  // namespace pennywren
