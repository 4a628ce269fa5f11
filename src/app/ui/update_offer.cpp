/*
 * Runs the update check off the GUI thread and turns its result into the banner announcement and,
 * when the fetched version is newer, an offer that hands the download address to the separate
 * updater. fetch runs fetchUpdateInfo on a worker and calls the given handler back on this
 * object's thread. Both startDailyCheck and checkNow store the result in update_, which offer and
 * announcementClicked read later. offer minimizes the window while it asks and restores it on
 * every path that does not start the updater.
 */
#include "app/ui/update_offer.h"

#include <QDesktopServices>
#include <QFutureWatcher>
#include <QProcess>
#include <QToolButton>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "app/program_state.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/user_text.h"

namespace pennywren {

UpdateOffer::UpdateOffer(ProgramState& state, Dialogs& dialogs, const Clock& clock, QWidget* window,
                         QToolButton* announcement)
    : QObject(window),
      state_(state),
      dialogs_(dialogs),
      clock_(clock),
      window_(window),
      announcement_(announcement) {
    connect(announcement_, &QToolButton::clicked, this, &UpdateOffer::announcementClicked);
}

void UpdateOffer::fetch(std::function<void(const Result<UpdateInfo>&)> handle) {
    const std::string url = state_.settings().readSetting(kUpdateAddress);
    // The watcher is a child of this object, so it is destroyed with it if the window goes while a
    // fetch still runs.
    auto* watcher = new QFutureWatcher<Result<UpdateInfo>>(this);
    connect(watcher, &QFutureWatcher<Result<UpdateInfo>>::finished, this,
            [watcher, handle = std::move(handle)] {
                // deleteLater waits until control returns to the event loop, so result() can still
                // be read on the next line.
                watcher->deleteLater();
                handle(watcher->result());
            });
    // The address, product name and limits go to the worker as arguments, so the worker never
    // reads state_ while it runs.
    watcher->setFuture(
        QtConcurrent::run(fetchUpdateInfo, url, state_.productName, state_.updateLimits));
}

void UpdateOffer::startDailyCheck() {
    // The stored day text is compared with today's, so at most one automatic check runs per
    // calendar day, whatever the hour.
    if (!updateCheckDue(state_.settings(), clock_.now())) return;
    fetch([this](const Result<UpdateInfo>& fetched) {
        // A failed fetch falls straight through to recording the day, so a day without network
        // counts as checked and is not retried before the next day.
        if (fetched) {
            update_ = *fetched;
            showAnnouncement();
            const UpdateNeed need =
                mustUpdate(update_, state_.version) ? UpdateNeed::Required : UpdateNeed::Optional;
            // Once the updater has started, the day is not recorded, because the program is to
            // end.
            if (offer(UpdateCheckKind::Daily, need)) return emit updaterStarted();
        }
        recordUpdateCheck(state_.settings(), clock_.now());
    });
}

// Unlike the daily check, a failure is reported with its message, and the check date is never
// recorded here.
void UpdateOffer::checkNow() {
    fetch([this](const Result<UpdateInfo>& fetched) {
        if (!fetched) {
            return dialogs_.showMessage(
                window_, QStringLiteral("检测结果"),
                QStringLiteral("无法检查更新:\n%1")
                    .arg(QString::fromStdString(fetched.status().message())),
                MessageIcon::Information);
        }
        update_ = *fetched;
        showAnnouncement();
        // An asked-for check always offers as Optional, so even a version listed in forcedVersions
        // gets the question here.
        if (offer(UpdateCheckKind::AskedFor, UpdateNeed::Optional)) emit updaterStarted();
    });
}

void UpdateOffer::showAnnouncement() {
    // An empty announcement leaves the banner untouched.
    if (update_.announcement.empty()) return;
    announcement_->setText(QString::fromStdString(update_.announcement));
    // The maker's text comes from the network: shown as text, never as markup.
    announcement_->setToolTip(asRichText(QString::fromStdString(update_.announcement)));
    announcement_->show();
}

bool UpdateOffer::offer(UpdateCheckKind kind, UpdateNeed need) {
    if (!isNewerVersion(update_.latestVersion, state_.version)) {
        if (kind == UpdateCheckKind::AskedFor) {
            dialogs_.showMessage(window_, QStringLiteral("检测结果"),
                                 QStringLiteral("您的版本是最新的!"), MessageIcon::Information);
        }
        return false;
    }
    // Every path below that returns false restores the window with showNormal; a started updater
    // leaves it minimized while the program ends.
    window_->showMinimized();
    // A Required update skips the question and goes straight to the hand-over.
    if (need == UpdateNeed::Optional &&
        !dialogs_.askYesNo(
            window_, QStringLiteral("升级提示"),
            QString::fromStdString(updateQuestion(update_.latestVersion, state_.version)),
            MessageIcon::None)) {
        window_->showNormal();
        return false;
    }
    // The updater fetches over HTTPS and checks the signature; it is handed
    // the address only, never anything to run.
    Status handed = writeUpdateHandOver(state_.updateHandOver, state_.productName,
                                        state_.downloadFolder, update_.downloadUrl);
    // The updater is started only after the hand-over file was written, with that file's path as
    // its one argument; startDetached lets it outlive this process.
    if (handed && !QProcess::startDetached(QString::fromStdString(state_.updaterPath),
                                           {QString::fromStdString(state_.updateHandOver)})) {
        handed = Status::error("无法启动升级程序 " + state_.updaterPath);
    }
    // A failed write and a failed launch both arrive here as one status, shown with its message.
    if (!handed) {
        window_->showNormal();
        dialogs_.showFailure(window_, handed.message());
        return false;
    }
    return true;
}

void UpdateOffer::announcementClicked() {
    // An update notice offers the stored update_ again instead of fetching anew.
    if (isUpdateNotice(update_.announcement)) {
        if (offer(UpdateCheckKind::AskedFor, UpdateNeed::Optional)) emit updaterStarted();
        return;
    }
    const QUrl page(QString::fromStdString(update_.announcementUrl));
    // Only http and https addresses are opened; any other scheme, or an empty address, does
    // nothing.
    if (page.scheme() == QLatin1String("https") || page.scheme() == QLatin1String("http")) {
        QDesktopServices::openUrl(page);
    }
}

}  // namespace pennywren
