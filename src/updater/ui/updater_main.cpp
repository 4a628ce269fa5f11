// pennywren-update HAND-OVER-FILE: fetches the package the hand-over file
// names, with a progress bar, and hands it to the desktop only once its
// signature is verified. Nothing unverified is ever opened or run.
#include <QApplication>
#include <QDesktopServices>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QProgressDialog>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

#include "platform/ui/translations.h"
#include "updater/package_download.h"

using namespace pennywren;

namespace {

// A package may be large and the line slow: no total limit, but a stall ends it.
FetchLimits packageLimits() {
    FetchLimits limits;
    limits.connectSeconds = 15;
    limits.totalSeconds = 0;
    limits.stallSeconds = 60;
    limits.maxBytes = std::size_t(1) << 30;
    return limits;
}

int fail(const QString& title, const std::string& why) {
    QMessageBox::warning(nullptr, title, QString::fromStdString(why));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    installChineseTranslations(app);
    const QString fallbackTitle = QStringLiteral("软件升级");
    if (argc != 2) return fail(fallbackTitle, "用法: pennywren-update 升级信息文件");
    const auto handOver = readUpdateHandOver(argv[1]);
    if (!handOver) return fail(fallbackTitle, handOver.status().message());
    const QString title =
        handOver->title.empty() ? fallbackTitle : QString::fromStdString(handOver->title) + " 升级";

    QProgressDialog progress(QStringLiteral("正在下载新版本..."), QStringLiteral("取消"), 0, 0);
    progress.setWindowTitle(title);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    std::atomic<bool> cancelled = false;
    QObject::connect(&progress, &QProgressDialog::canceled, [&] { cancelled = true; });

    const auto report = [&](std::size_t received, std::size_t total) {
        QMetaObject::invokeMethod(&progress, [&progress, received, total] {
            if (total > 0) progress.setMaximum(1000);
            progress.setValue(total > 0 ? static_cast<int>(received * 1000 / total) : 0);
            progress.setLabelText(QStringLiteral("正在下载新版本... %1 KB").arg(received / 1024));
        });
        return !cancelled.load();
    };
    QFutureWatcher<Result<std::string>> watcher;
    QObject::connect(&watcher, &QFutureWatcher<Result<std::string>>::finished, &app,
                     [&] { app.quit(); });
    watcher.setFuture(QtConcurrent::run(
        [&] { return downloadVerifiedPackage(*handOver, packageLimits(), report); }));
    progress.show();
    app.exec();
    progress.hide();

    const Result<std::string> package = watcher.result();
    if (!package) {
        if (package.status().code() == StatusCode::Cancelled) return 1;
        return fail(title, "没有安装新版本: " + package.status().message());
    }
    // The desktop's handler for the package (a software installer) takes over.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(*package)))) {
        return fail(title, "新版本已下载到 " + *package + ", 请手动打开它。");
    }
    return 0;
}
