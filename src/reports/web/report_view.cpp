/*
 * A web view set up for local report pages. The page turns off scripts, plugins, local storage and
 * remote access, and decides every main-frame navigation itself. Links to http or https open in
 * the desktop browser. A file in the report folder whose name contains 日 becomes a dayRequested
 * signal, and only the other files of that folder load. ReportView owns its page and reloads a
 * file that is already shown.
 */
#include "reports/web/report_view.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QWebEngineSettings>

namespace pennywren {

ReportPage::ReportPage(QString reportFolder, QObject* parent)
    : QWebEnginePage(parent), reportFolder_(QDir(std::move(reportFolder)).canonicalPath()) {
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    // The pages' pictures are files beside them.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setDefaultTextEncoding(QStringLiteral("GBK"));
}

bool ReportPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // A day's page asked for in any way (a click, the address) shows its entries.
    if (!isMainFrame) return false;
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
        if (type == NavigationTypeLinkClicked) QDesktopServices::openUrl(url);
        return false;
    }
    if (!url.isLocalFile()) return false;
    const QFileInfo file(url.toLocalFile());
    // Files in subfolders or elsewhere are refused, by comparing the file's canonical folder with
    // the report folder.
    if (QDir(file.absolutePath()).canonicalPath() != reportFolder_) return false;
    if (file.fileName().contains(QStringLiteral("日"))) {
        emit dayRequested(file.completeBaseName());
        return false;
    }
    return true;
}

ReportView::ReportView(const QString& reportFolder, QWidget* parent)
    : ReportView(new ReportPage(reportFolder, nullptr), reportFolder, parent) {}

ReportView::ReportView(ReportPage* page, const QString& reportFolder, QWidget* parent)
    : QWebEngineView(parent), page_(page), reportFolder_(reportFolder) {
    // The page is made without a parent in the delegating constructor and adopted here, so the
    // view deletes it.
    page_->setParent(this);
    setPage(page_);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void ReportView::showReport(const QString& fileName) {
    shown_ = fileName;
    // The same address again would show the cached page, not the file written anew.
    if (url() == QUrl::fromLocalFile(reportFolder_ + fileName)) {
        reload();
    } else {
        // reportFolder_ is joined to fileName without a separator, so it must end with one.
        load(QUrl::fromLocalFile(reportFolder_ + fileName));
    }
}

}  // namespace pennywren
