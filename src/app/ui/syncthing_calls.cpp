/*
 * Runs Syncthing requests on one worker thread. scan() and look() post lambdas to worker_, which
 * lives on thread_, and each lambda holds its own copy of shared_, so the link, the waiting set
 * and the log state stay alive while it runs. look() hands its answer back by queuing looked() to
 * this object.
 */
#include "app/ui/syncthing_calls.h"

#include <iostream>
#include <mutex>
#include <set>

namespace pennywren {

struct SyncthingCalls::Shared {
    explicit Shared(SyncthingLink made) : link(std::move(made)) {}
    const SyncthingLink link;
    std::mutex mutex;
    std::set<std::string> scansWaiting;  // under mutex
    std::string lastLogged;              // the worker's thread only

    void log(const Status& outcome) {
        // Success counts as empty text, so the same failure twice in a row is printed once. A
        // success in between lets the next failure print again.
        const std::string text = outcome ? std::string() : outcome.message();
        if (text == lastLogged) return;
        lastLogged = text;
        if (!text.empty()) std::cerr << "Pennywren: Syncthing: " << text << std::endl;
    }
};

SyncthingCalls::SyncthingCalls(SyncthingLink link, QObject* owner)
    : QObject(owner), worker_(new QObject), shared_(std::make_shared<Shared>(std::move(link))) {
    worker_->moveToThread(&thread_);
    // worker_ has no parent, so it is deleted on its own thread once the thread finishes.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName("syncthing");
    thread_.start();
}

SyncthingCalls::~SyncthingCalls() {
    thread_.quit();
    thread_.wait();
}

void SyncthingCalls::scan(const std::string& changedPath) {
    {
        std::lock_guard lock(shared_->mutex);
        // A path that is already waiting is not posted again.
        if (!shared_->scansWaiting.insert(changedPath).second) return;
    }
    QMetaObject::invokeMethod(
        worker_,
        [shared = shared_, changedPath] {
            {
                std::lock_guard lock(shared->mutex);
                // The path is taken off before the scan runs, so a change during the scan posts a
                // fresh one.
                shared->scansWaiting.erase(changedPath);
            }
            shared->log(shared->link.scan(changedPath));
        },
        Qt::QueuedConnection);
}

void SyncthingCalls::look(const std::string& shareFolder) {
    QMetaObject::invokeMethod(
        worker_,
        [this, shared = shared_, shareFolder] {
            Status trouble = Status::ok();
            const SyncthingLook look = shared->link.look(shareFolder, trouble);
            shared->log(trouble);
            // Queued to this object: dropped when it is gone before the answer.
            QMetaObject::invokeMethod(
                this, [this, shareFolder, look] { emit looked(shareFolder, look); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

}  // namespace pennywren
