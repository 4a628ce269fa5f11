/*
 * Keeps at most one ShareSession for the open ledger and merges other computers' writes through
 * it. Merges start when a session is taken, when watched folders or files change (coalesced into
 * one call), or on a 30-second tick that also retries attaching when there is no session. Each
 * merge updates the counts and problems, widens the set of watched paths and emits changed, which
 * the sharing line reads through line(), hasProblem() and problems(). drop clears all of this and
 * runs on every ledger switch. The counter following_ voids waits started before a later follow or
 * end.
 */
#include "app/ui/share_watch.h"

#include <QApplication>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/program_state.h"
#include "app/share_home.h"
#include "app/sharing_texts.h"
#include "app/ui/syncthing_calls.h"
#include "platform/global_ids.h"
#include "platform/ui/coalesced_call.h"
#include "sharing/share_log.h"

namespace pennywren {

namespace {

// A sync engine may carry a file without the watch seeing it (a network
// folder, a missed event): the timer catches up.
constexpr std::chrono::seconds kMergeEvery{30};

}  // namespace

ShareWatch::ShareWatch(ProgramState& state, QObject* owner)
    : QObject(owner),
      state_(state),
      folderWatch_(new QFileSystemWatcher(this)),
      mergeSoon_(new CoalescedCall(this,
                                   [this] {
                                       // The session may have gone meanwhile.
                                       if (session_ && mayMerge()) merge();
                                   })),
      tellChanged_(new CoalescedCall(this, [this] { emit changed(); })),
      syncthingCalls_(
          new SyncthingCalls(userSyncthing(state.syncthingConfigs, state.userHome), this)) {
    connect(syncthingCalls_, &SyncthingCalls::looked, this,
            [this](const std::string& folder, const SyncthingLook& look) {
                // Answers can arrive late. An answer for a folder other than the current
                // session's, for example from before a switch, is ignored.
                if (!session_ || session_->folder() != folder) return;  // asked for another
                syncthingLook_ = look;
                emit changed();
            });
    connect(folderWatch_, &QFileSystemWatcher::directoryChanged, mergeSoon_,
            &CoalescedCall::request);
    connect(folderWatch_, &QFileSystemWatcher::fileChanged, mergeSoon_, &CoalescedCall::request);
    ticks_.setInterval(kMergeEvery);
    connect(&ticks_, &QTimer::timeout, this, [this] {
        // No session but an open ledger means the last attach failed or found no share, so each
        // tick retries it. Ticks are skipped while a modal question is open.
        if (!mayMerge()) return;
        if (session_) return merge();
        if (state_.ledger.isOpen()) attach();
    });
    ticks_.start();
    switching_ = state_.ledger.onSwitch([this] { drop(); });
    // A local write was sent (or not) by the session: the line tells it once
    // the write is announced to everyone.
    changes_ = state_.ledger.onEntriesChanged([this](const EntryChanges&) {
        // Coalesced so that a burst of entry changes produces only one changed signal.
        if (session_) tellChanged_->request();
    });
}

ShareWatch::~ShareWatch() = default;

void ShareWatch::follow() {
    // The current session is dropped before anything else, so nothing from the previous ledger
    // lingers while the new one waits for its check.
    drop();
    const int watch = ++following_;
    if (!state_.ledger.isOpen()) return;
    // Attaching waits for the check for damage; the window does not.
    const std::shared_future<Status> verdict = state_.ledger.integrityVerdict();
    // An invalid future or a verdict already in hand means attaching now. Otherwise a pool thread
    // waits for the verdict, and only the watch number taken above may attach: for example, a
    // follow that got 1 followed by end, which makes following_ 2, attaches nothing.
    if (!verdict.valid() ||
        verdict.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        return attach();
    }
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, watch] {
        watcher->deleteLater();
        if (watch == following_ && state_.ledger.isOpen()) attach();
    });
    watcher->setFuture(QtConcurrent::run([verdict] { verdict.wait(); }));
}

void ShareWatch::attach() {
    // A damaged ledger is closed and told about elsewhere; nothing is shared from it.
    if (!state_.ledger.confirm(state_.ledger.path())) return;
    // There are three outcomes. An error is stored in unreachable_ for the line. An empty success
    // means the ledger is not shared. A value becomes the session.
    auto attached = attachCurrentShare(state_);
    if (!attached) {
        unreachable_ = attached.status().message();
        emit changed();
        return;
    }
    unreachable_.clear();
    if (!*attached) {
        emit changed();
        return;
    }
    take(std::move(attached).value());
}

void ShareWatch::adopt(std::unique_ptr<ShareSession> session) {
    drop();
    take(std::move(session));
}

// This expects a non-null session. Each write the session makes asks Syncthing to scan the changed
// path, and a first merge runs at once so the line has counts straight away.
void ShareWatch::take(std::unique_ptr<ShareSession> session) {
    session_ = std::move(session);
    session_->onWritten([this](const std::string& changed) { syncthingCalls_->scan(changed); });
    lookAtSyncthing();
    merge();
}

void ShareWatch::lookAtSyncthing() {
    if (session_) syncthingCalls_->look(session_->folder());
}

void ShareWatch::mergeNow() {
    if (session_) return merge();
    if (state_.ledger.isOpen()) attach();
}

void ShareWatch::merge() {
    // Another writer using this computer's id makes takeNewId run first. That call can leave
    // session_ empty, which the next line checks before merging.
    if (session_->foundAnotherWriter()) {
        takeNewId();
        if (!session_) return;
    }
    auto merged = session_->merge();
    if (!merged) {
        // The computers counted before stay: a folder that is gone lists none.
        lastMerge_ = {};
        lastMerge_.problems.push_back(merged.status().message());
        emit changed();
        return;
    }
    lastMerge_ = std::move(merged).value();
    if (auto computers = session_->computers()) {
        computerCount_ = computers->size();
        // This is true when no other computer has received anything. With only this computer
        // listed it is also true, because none_of over no matching computer holds.
        nothingReceived_ =
            std::none_of(computers->begin(), computers->end(),
                         [](const ShareComputer& c) { return !c.isThisComputer && c.received; });
    } else {
        lastMerge_.problems.push_back(computers.status().message());
    }
    // Run after every merge so that folders of computers that have joined since the last merge are
    // watched too.
    watchFolder();
    emit changed();
    if (lastMerge_.profileChanged) emit profileTakenIn();
}

void ShareWatch::takeNewId() {
    // An empty id is recorded as a merge problem and the current session is kept.
    const std::string id = renewComputerId(state_.settings());
    if (id.empty()) {
        lastMerge_ = {};
        lastMerge_.problems.push_back(kNewComputerIdUnsaved);
        emit changed();
        return;
    }
    auto moved = ShareSession::takeNewId(std::move(session_), shareHomeOf(state_));
    if (!moved) {
        unreachable_ = moved.status().message();
        emit changed();
        return;
    }
    session_ = std::move(moved).value();
    session_->onWritten([this](const std::string& changed) { syncthingCalls_->scan(changed); });
    // The notice is kept until drop. problems() lists it first, but hasProblem() does not count
    // it, so on its own it shows the details button without turning the line red.
    notice_ = kNewComputerIdNotice;
}

Status ShareWatch::stop() {
    if (!session_) return Status::refused("此帐本没有共享。");
    // drop runs only after the session has stopped, so a failed stop leaves the session and the
    // line as they were.
    if (Status stopped = session_->stop(); !stopped) return stopped;
    drop();
    return Status::ok();
}

Status ShareWatch::nameThisComputer(const std::string& name) {
    const std::string tidy = tidyComputerName(name);
    if (tidy.empty()) return Status::refused("电脑的名称不能为空。");
    // The name is written to the settings before the session is told. A failed write returns
    // before telling anyone, while a failed telling is still returned after changed has been
    // emitted.
    if (Status kept = state_.settings().writeSetting(setting::kComputerName, tidy); !kept) {
        return kept;
    }
    Status told = Status::ok();
    if (session_) told = session_->tellName(tidy);
    emit changed();
    return told;
}

void ShareWatch::end() {
    ticks_.stop();
    // Bumping the counter makes any wait still running in follow fail its watch test, so it
    // attaches nothing after the end.
    ++following_;  // a wait for the ledger's check attaches nothing either
    drop();
}

void ShareWatch::drop() {
    // Worked out before anything is cleared, so changed is emitted only when the line had
    // something to take away.
    const bool wasShown = session_ || !unreachable_.empty();
    session_.reset();
    syncthingLook_.reset();
    lastMerge_ = {};
    computerCount_ = 0;
    nothingReceived_ = false;
    unreachable_.clear();
    notice_.clear();
    if (!folderWatch_->files().isEmpty()) folderWatch_->removePaths(folderWatch_->files());
    if (!folderWatch_->directories().isEmpty()) {
        folderWatch_->removePaths(folderWatch_->directories());
    }
    if (wasShown) emit changed();
}

void ShareWatch::watchFolder() {
    // A sync engine adds a computer's folder, adds segments, replaces a file
    // by renaming over it or appends to it in place: each shows in one of these.
    QStringList paths{QString::fromStdString(session_->folder())};
    // With an error_code, a folder that cannot be read yields no files instead of throwing. The
    // same error object is reused for every folder.
    std::error_code error;
    for (const std::string& computer : listShareComputers(session_->folder())) {
        const std::filesystem::path folder = std::filesystem::path(session_->folder()) / computer;
        if (computer == state_.ledger.computerId()) continue;  // only this computer writes there
        paths << QString::fromStdString(folder.string());
        for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
            paths << QString::fromStdString(file.path().string());
        }
    }
    // Only paths not watched yet are added. Paths leave the watcher only through drop.
    const QStringList watched = folderWatch_->files() + folderWatch_->directories();
    QStringList added;
    for (const QString& path : paths) {
        if (!watched.contains(path)) added << path;
    }
    if (!added.isEmpty()) folderWatch_->addPaths(added);
}

bool ShareWatch::mayMerge() const {
    // A question open in some window may belong to a write under way; the
    // merge, a write of its own, waits for the next change or tick.
    return QApplication::activeModalWidget() == nullptr;
}

QString ShareWatch::line() const {
    // An empty result means no session and nothing unreachable, which hides the box built by
    // buildShareLine.
    if (session_) {
        return QString::fromStdString(shareLineText(computerCount_, session_->lastMergeMillis(),
                                                    nothingReceived_,
                                                    static_cast<std::size_t>(problems().size())));
    }
    if (!unreachable_.empty()) return QString::fromStdString(shareUnreachableText());
    return {};
}

bool ShareWatch::hasProblem() const {
    // With a session, any lost, clock-ahead or merge problem, or a publishing problem, counts.
    // Without one, only an unreachable share does.
    if (session_) {
        return !lastMerge_.problems.empty() || !lastMerge_.lost.empty() ||
               !lastMerge_.clockAhead.empty() || !session_->publishProblem().empty();
    }
    return !unreachable_.empty();
}

QStringList ShareWatch::problems() const {
    QStringList told;
    // The notice goes first, ahead of the session's problems or the unreachable message.
    if (!notice_.empty()) told << QString::fromStdString(notice_);
    if (session_) {
        for (const std::string& problem : shareProblems(lastMerge_, session_->publishProblem())) {
            told << QString::fromStdString(problem);
        }
    } else if (!unreachable_.empty()) {
        told << QString::fromStdString(unreachable_);
    }
    return told;
}

}  // namespace pennywren
