/*
 * Feeds the shared bin window with the diary's deleted notes. Each row carries its bin id, the
 * deletion time, the note's time and a one-line opening of its text, and restoring and purging go
 * back to the diary by bin id.
 */
#include "family/ui/diary_bin_window.h"

namespace pennywren {

namespace {

// The start of a note on one line, as a list row can show it.
QString noteOpening(const std::string& content) {
    // simplified() first turns line breaks and runs of blanks into single spaces. Anything longer
    // than 80 characters is then cut to its first 80 and ends with an ellipsis.
    constexpr int kShown = 80;
    QString text = QString::fromStdString(content).simplified();
    if (text.size() > kShown) text = text.left(kShown) + QStringLiteral("…");
    return text;
}

}  // namespace

DiaryBinWindow::DiaryBinWindow(Diary& diary, Dialogs& dialogs, QWidget* parent)
    : BinWindow(
          QStringLiteral("日记回收站"), QStringLiteral("已删除的日记"),
          {QStringLiteral("删除时间"), QStringLiteral("日记时间"), QStringLiteral("内容")},
          {QStringLiteral("2026/12/31 23:59:59"), QStringLiteral("2026/12/31 23:59:59"), QString()},
          2, dialogs, parent),
      diary_(diary) {
    setObjectName("diaryBinWindow");
    fill();
}

// Fails with the diary's status when the bin cannot be read; otherwise the rows keep the order
// binnedNotes returns.
Result<std::vector<BinWindow::Row>> DiaryBinWindow::binRows() {
    const auto binned = diary_.binnedNotes();
    if (!binned) return binned.status();
    std::vector<Row> rows;
    rows.reserve(binned->size());
    for (const BinnedNote& item : *binned) {
        rows.push_back(
            {item.binId,
             {QString::fromStdString(item.deletedAt), QString::fromStdString(item.note.created),
              noteOpening(item.note.content)}});
    }
    return rows;
}

Status DiaryBinWindow::restoreOne(long long binId) { return diary_.restoreNote(binId).status(); }

Result<bool> DiaryBinWindow::purge(const std::vector<long long>& binIds, Prompts& prompts) {
    return purgeBinnedNotes(diary_, binIds, prompts);
}

}  // namespace pennywren
