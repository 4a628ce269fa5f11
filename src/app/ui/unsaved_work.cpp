#include "app/ui/unsaved_work.h"

#include <QStringList>
#include <QWidget>

#include "platform/ui/dialogs.h"
#include "platform/ui/unsaved_input.h"

namespace pennywren {

namespace {

void bringForward(QWidget* window) {
    window->raise();
    window->activateWindow();
}

QString draftSummary(const Draft& draft) {
    if (const auto entry = entryDraftOf(draft)) {
        return QString::fromStdString(entryDraftSummary(*entry));
    }
    if (const auto note = diaryDraftOf(draft)) {
        return QString::fromStdString(diaryDraftSummary(*note));
    }
    return QString::fromStdString(draft.kind);
}

}  // namespace

bool settleUnsavedInput(QWidget* parent, Dialogs& dialogs) {
    const auto holders = windowsWithUnsavedInput();
    if (holders.empty()) return true;
    QStringList names;
    for (const WindowWithInput& holder : holders) names << holder.window->windowTitle();
    const QString question =
        QStringLiteral("这些窗口中有尚未保存的内容:\n%1\n\n退出前是否保存?").arg(names.join('\n'));
    switch (dialogs.askBeforeEnding(parent, question)) {
        case Dialogs::EndChoice::Save:
            for (const WindowWithInput& holder : holders) {
                if (!holder.input->saveInput()) {
                    bringForward(holder.window);
                    return false;
                }
            }
            return true;
        case Dialogs::EndChoice::Discard:
            return true;
        case Dialogs::EndChoice::GoBack:
            break;
    }
    bringForward(holders.front().window);
    return false;
}

Status keepUnsavedInput(const std::string& draftsPath) {
    const auto holders = windowsWithUnsavedInput();
    if (holders.empty()) return Status::ok();
    auto drafts = readDrafts(draftsPath);
    if (!drafts) drafts = std::vector<Draft>{};  // an unreadable file must not stop the new ones
    for (const WindowWithInput& holder : holders) drafts->push_back(holder.input->inputDraft());
    return writeDrafts(draftsPath, *drafts);
}

void offerKeptDrafts(const std::string& draftsPath, QWidget* parent, Dialogs& dialogs,
                     const DraftOpeners& open) {
    const auto drafts = readDrafts(draftsPath);
    if (!drafts) return dialogs.showFailure(parent, drafts.status().message());
    if (drafts->empty()) return;
    QStringList summaries;
    for (const Draft& draft : *drafts) summaries << draftSummary(draft);
    const bool restore = dialogs.askToSave(
        parent, QStringLiteral("询问"),
        QStringLiteral(
            "上次程序被结束时, 这些内容还没有保存:\n%1\n\n是否恢复? 选择\"否\"将丢弃它们。")
            .arg(summaries.join('\n')),
        MessageIcon::Question);
    std::vector<Draft> later;
    for (const Draft& draft : *drafts) {
        if (!restore) break;
        if (const auto entry = entryDraftOf(draft)) {
            if (!open.openEntry(*entry)) later.push_back(draft);
        } else if (const auto note = diaryDraftOf(draft)) {
            open.openDiaryNote(*note);
        }
    }
    if (Status written = writeDrafts(draftsPath, later); !written) {
        dialogs.showFailure(parent, written.message());
    }
}

}  // namespace pennywren
