// What a screen reader first asks of a newly shown diary page of 1,000 notes:
// the document's name, its whole text, the line at the caret and its first
// link, answered by the page view's accessible interface.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QAccessibleInterface>

#include "bench_ledger.h"
#include "family/diary.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/page_view.h"

namespace pennywren::bench {
namespace {

// A folder holding the page of a diary of 1,000 notes.
std::string diaryPageFolder() {
    const std::string folder = scratchFolder("diary-page") + "/";
    Diary diary;
    if (!makeFolders(folder) || !diary.open(folder + kDiaryFileName)) std::abort();
    for (int i = 0; i < 1000; ++i) {
        const std::string text = "今天宝宝学会了新本领, 第 " + std::to_string(i + 1) +
                                 " 篇。\n吃饭、睡觉、散步, 一切都好。";
        if (!diary.addNote(text, addDays({2020, 1, 1, 20, 0, 0}, i))) std::abort();
    }
    if (!rebuildDiaryPage(folder + kDiaryFileName, folder)) std::abort();
    return folder;
}

void BM_NewDiaryPageReadByAScreenReader1000(benchmark::State& state) {
    const std::string folder = diaryPageFolder();
    QtDialogs dialogs;
    PageView view(QString::fromStdString(folder), dialogs);
    view.resize(900, 600);
    view.show();
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(&view);
    for (auto _ : state) {
        state.PauseTiming();
        view.showPage(QString::fromUtf8(kDiaryPageName));
        // Painted, as the window is before a reader asks: Qt lays out what shows.
        view.viewport()->repaint();
        state.ResumeTiming();
        int start = 0;
        int end = 0;
        benchmark::DoNotOptimize(page->text(QAccessible::Name));
        QAccessibleTextInterface* text = page->textInterface();
        benchmark::DoNotOptimize(text->text(0, text->characterCount()));
        benchmark::DoNotOptimize(
            text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end));
        benchmark::DoNotOptimize(page->childCount());
        benchmark::DoNotOptimize(page->child(0)->text(QAccessible::Name));
    }
}
BENCHMARK(BM_NewDiaryPageReadByAScreenReader1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pennywren::bench
