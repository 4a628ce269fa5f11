/*
 * Deals with unsaved input when the program ends. settleUnsavedInput() asks the user before a
 * normal exit. keepUnsavedInput() saves without asking, as drafts and notepad files.
 * offerKeptDrafts() offers those drafts back and writes out only what was neither restored nor
 * declined.
 */
#include "app/ui/unsaved_work.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "family/ui/notepad_window.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/unsaved_input.h"

namespace pennywren {

namespace {

void bringForward(QWidget* window) {
    window->raise();
    window->activateWindow();
}

}  // namespace

bool settleUnsavedInput(QWidget* parent, Dialogs& dialogs) {
    // Saving may show messages, so the windows are held where they can vanish.
    std::vector<QPointer<QWidget>> holders;
    QStringList names;
    for (const WindowWithInput& holder : windowsWithUnsavedInput()) {
        holders.emplace_back(holder.window);
        names << holder.window->windowTitle();
    }
    if (holders.empty()) return true;
    const QString question =
        QStringLiteral("这些窗口中有尚未保存的内容:\n%1\n\n退出前是否保存?").arg(names.join('\n'));
    switch (dialogs.askBeforeEnding(parent, question)) {
        case Dialogs::EndChoice::Save:
            for (const QPointer<QWidget>& window : holders) {
                // A window that vanished meanwhile gives a null pointer and is skipped.
                auto* input = dynamic_cast<UnsavedInput*>(window.data());
                // The first failed save stops the exit and brings its window forward; windows
                // saved before it stay saved.
                if (input && !input->saveInput()) {
                    if (window) bringForward(window);
                    return false;
                }
            }
            return true;
        case Dialogs::EndChoice::Discard:
            return true;
        case Dialogs::EndChoice::GoBack:
            break;
    }
    // Going back brings the first window with input forward, if it still exists.
    if (holders.front()) bringForward(holders.front());
    return false;
}

namespace {

Status keepDrafts(const std::string& draftsPath) {
    const auto holders = windowsWithUnsavedInput();
    if (holders.empty()) return Status::ok();
    auto drafts = readDrafts(draftsPath);
    if (!drafts) return drafts.status();  // never overwrite drafts that could not be read
    // New drafts are appended to those already kept rather than replacing them.
    for (const WindowWithInput& holder : holders) drafts->push_back(holder.input->inputDraft());
    return writeDrafts(draftsPath, *drafts);
}

}  // namespace

std::vector<std::string> keepUnsavedInput(const std::string& draftsPath, QWidget* owner) {
    std::vector<std::string> failures;
    if (Status kept = keepDrafts(draftsPath); !kept) failures.push_back(kept.message());
    for (NotepadWindow* notepad : owner->findChildren<NotepadWindow*>()) {
        if (!notepad->isVisible()) continue;  // closed, after its own question
        // Failures are collected instead of stopping, so every visible notepad is tried.
        if (Status saved = notepad->saveWithoutAsking(); !saved) {
            failures.push_back(saved.message());
        }
    }
    return failures;
}

void offerKeptDrafts(const std::string& draftsPath, const std::string& ledgerPath, QWidget* parent,
                     Dialogs& dialogs, const DraftOpeners& open) {
    const auto drafts = readDrafts(draftsPath);
    if (!drafts) return dialogs.showFailure(parent, drafts.status().message());
    std::vector<Draft> offered;
    std::vector<Draft> later;
    QStringList summaries;
    // Offered are entry drafts of this ledger and every diary note; anything else stays in later
    // untouched. Example: an entry for this ledger, a note and an entry for another ledger give
    // two offered and one kept.
    for (const Draft& draft : *drafts) {
        const auto entry = entryDraftOf(draft);
        const auto note = diaryDraftOf(draft);
        if (entry && entry->target.ledgerPath == ledgerPath) {
            summaries << QString::fromStdString(entryDraftSummary(*entry));
        } else if (note) {
            summaries << QString::fromStdString(diaryDraftSummary(*note));
        } else {
            later.push_back(draft);
            continue;
        }
        offered.push_back(draft);
    }
    // With nothing to offer, the drafts file is left as it is.
    if (offered.empty()) return;
    const bool restore = dialogs.askToSave(
        parent, QStringLiteral("询问"),
        QStringLiteral(
            "上次程序被结束时, 这些内容还没有保存:\n%1\n\n是否恢复? 选择\"否\"将丢弃它们。")
            .arg(summaries.join('\n')),
        MessageIcon::Question);
    for (const Draft& draft : offered) {
        // Declining drops every offered draft: none reaches later, so the rewrite below discards
        // them.
        if (!restore) break;
        const auto entry = entryDraftOf(draft);
        const auto note = diaryDraftOf(draft);
        const bool opened = entry ? open.openEntry(*entry) : open.openDiaryNote(*note);
        // A draft that could not be opened is kept for another try.
        if (!opened) later.push_back(draft);
    }
    if (Status written = writeDrafts(draftsPath, later); !written) {
        dialogs.showFailure(parent, written.message());
    }
}

}  // namespace pennywren
