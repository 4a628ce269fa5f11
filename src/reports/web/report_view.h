#pragma once

#include <QString>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace pennywren {

// A page that shows report files only: no scripts, no plugins, nothing
// remote. A click on a day's page ("2024年03月05日.htm") is taken over: the
// window builds that day's page instead. Links out of the report folder open
// in the desktop's browser (web addresses) or are refused.
class ReportPage : public QWebEnginePage {
    Q_OBJECT
  public:
    ReportPage(QString reportFolder, QObject* parent);

  signals:
    // The long day label of the clicked day.
    void dayRequested(const QString& longLabel);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

  private:
    QString reportFolder_;
};

// A browser control showing report files of the folder.
class ReportView : public QWebEngineView {
    Q_OBJECT
  public:
    ReportView(const QString& reportFolder, QWidget* parent);
    // Shows the folder's files in the given page, which the view takes.
    ReportView(ReportPage* page, const QString& reportFolder, QWidget* parent);
    ReportPage* reportPage() const { return page_; }
    // Shows the file of the report folder, read afresh.
    void showReport(const QString& fileName);
    // The file shown last (empty before any).
    QString shownFile() const { return shown_; }

  private:
    ReportPage* page_;
    QString reportFolder_;
    QString shown_;
};

}  // namespace pennywren
