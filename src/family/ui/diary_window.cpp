/*
 * Main window of the diary. open() opens the diary file, empties old binned notes and builds the
 * window, which then owns the Diary. The page is built off the GUI thread by rebuildDiaryPage from
 * the diary path and page folder, then shown in a PageView. Note windows and the bin window work
 * on the same Diary and ask for a rebuild when they save or restore. Links in the page are decoded
 * into edit or delete actions that run later on the event loop.
 */
#include "family/ui/diary_window.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QtConcurrent/QtConcurrentRun>

#include "family/ui/diary_bin_window.h"
#include "family/ui/diary_note_window.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/page_view.h"
#include "platform/ui/window_placement.h"

namespace pennywren {

DiaryWindow* DiaryWindow::open(const std::string& diaryPath, const std::string& pageFolder,
                               int binKeepDays, Dialogs& dialogs, const Clock& clock,
                               QWidget* parent) {
    auto diary = std::make_unique<Diary>();
    // On failure no window is built and the Diary is freed with its unique_ptr.
    if (Status opened = diary->open(diaryPath); !opened) {
        dialogs.showFailure(parent, opened.message());
        return nullptr;
    }
    // The diary is opened here anyway: no need to touch it at every start.
    if (Status emptied = diary->purgeNotesOlderThan(binKeepDays, clock.now()); !emptied) {
        // A failed purge is only reported; the window still opens.
        dialogs.showFailure(parent, emptied.message());
    }
    return new DiaryWindow(std::move(diary), pageFolder, dialogs, clock, parent);
}

DiaryWindow::DiaryWindow(std::unique_ptr<Diary> diary, std::string pageFolder, Dialogs& dialogs,
                         const Clock& clock, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      diary_(std::move(diary)),
      pageFolder_(std::move(pageFolder)),
      dialogs_(dialogs),
      clock_(clock),
      count_(new QLabel(this)) {
    setObjectName("diaryWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("宝宝日记本 - ") + QString::fromStdString(diary_->path()));
    resize(900, 640);

    view_ = new PageView(QString::fromStdString(pageFolder_), dialogs_, this);
    view_->setObjectName("diaryView");
    // A note's edit and delete links act on the note; the page stays. Deferred,
    // so no window or question opens inside the view's mouse event.
    view_->setLinkHandler([this](const QUrl& link) {
        const DiaryLink note = diaryLinkOf(link.toString().toStdString());
        // Returning false leaves the link to the view. True means the link was taken, even when
        // its id is not positive and nothing happens.
        if (note.kind == DiaryLink::Kind::Other) return false;
        if (note.id > 0) {
            // note is captured by value, so the deferred call does not depend on the link text.
            QTimer::singleShot(0, this, [this, note] {
                if (note.kind == DiaryLink::Kind::Edit) {
                    openNoteWindow(note.id);
                } else {
                    askToDelete(note.id);
                }
            });
        }
        return true;
    });
    setCentralWidget(view_);

    auto* add = new QAction(QStringLiteral("添加新的日记"), this);
    add->setObjectName("addNoteAction");
    add->setShortcut(QKeySequence::New);
    auto* refresh = new QAction(QStringLiteral("刷新日记"), this);
    refresh->setObjectName("refreshDiaryAction");
    refresh->setShortcut(QKeySequence::Refresh);
    auto* quit = new QAction(QStringLiteral("退出"), this);
    quit->setObjectName("closeDiaryAction");
    quit->setShortcut(QKeySequence::Close);
    auto* bin = new QAction(QStringLiteral("日记回收站"), this);
    bin->setObjectName("diaryBinAction");
    connect(bin, &QAction::triggered, this, &DiaryWindow::openBin);
    connect(add, &QAction::triggered, this, &DiaryWindow::addNote);
    connect(refresh, &QAction::triggered, this, &DiaryWindow::rebuildPage);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    auto* tools = addToolBar(QStringLiteral("日记"));
    tools->setObjectName("diaryToolBar");
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addActions({add, refresh, bin, quit});
    menuBar()->addMenu(QStringLiteral("基本[&A]"))->addActions({add, bin});
    count_->setObjectName("diaryCount");
    statusBar()->addWidget(count_);
    rebuildPage();
}

void DiaryWindow::rebuildPage() {
    // Only one build runs at a time, and any number of requests made while it runs collapse into a
    // single further build.
    if (rebuilding_) {
        rebuildAgain_ = true;
        return;
    }
    rebuilding_ = true;
    auto* watcher = new QFutureWatcher<Result<std::size_t>>(this);
    connect(watcher, &QFutureWatcher<Result<std::size_t>>::finished, this, [this, watcher] {
        // deleteLater rather than delete, because the watcher is still emitting this signal.
        watcher->deleteLater();
        // Cleared before the follow-up check, so the rebuildPage call below starts a build instead
        // of being taken as a repeat.
        rebuilding_ = false;
        const Result<std::size_t> shown = watcher->result();
        if (!shown) {
            dialogs_.showFailure(this, shown.status().message());
        } else {
            count_->setText(QString::fromStdString(diaryCountText(*shown)));
            // Enough notes to fill the first screen come first.
            const PageOpening firstNotes{QString::fromUtf8(kDiaryNoteEnd), 30};
            if (view_->showPage(QString::fromUtf8(kDiaryPageName), firstNotes)) emit pageShown();
        }
        if (rebuildAgain_) {
            rebuildAgain_ = false;
            rebuildPage();
        }
    });
    // QtConcurrent::run copies the path and folder, so the worker gets them by value rather than
    // reading them through diary_.
    watcher->setFuture(QtConcurrent::run(rebuildDiaryPage, diary_->path(), pageFolder_));
}

void DiaryWindow::addNote() { openNoteWindow(0); }

DiaryNoteWindow* DiaryWindow::openNoteWindow(long long noteId) {
    // Parented to this window, so it goes at the latest with it; it deletes itself when closed.
    auto* note = new DiaryNoteWindow(*diary_, noteId, dialogs_, clock_, this);
    connect(note, &DiaryNoteWindow::noteSaved, this, &DiaryWindow::rebuildPage);
    showCentredOn(note, this);
    return note;
}

void DiaryWindow::openBin() {
    auto* bin = new DiaryBinWindow(*diary_, dialogs_, this);
    // Only restores trigger a rebuild, since purged notes were already off the page.
    connect(bin, &BinWindow::restored, this, &DiaryWindow::rebuildPage);
    showCentredOn(bin, this);
}

void DiaryWindow::askToDelete(long long noteId) {
    if (!dialogs_.askYesNo(this, QStringLiteral("询问"), QStringLiteral("是否确定删除此文章?"),
                           MessageIcon::Question)) {
        return;
    }
    // The page is rebuilt even when deletion fails, so it shows whatever the diary now holds.
    if (Status deleted = diary_->deleteNote(noteId, clock_.now()); !deleted) {
        dialogs_.showFailure(this, deleted.message());
    }
    rebuildPage();
}

}  // namespace pennywren
