/*
 * Edits one diary note in its own window: an id above zero loads the stored text and saving
 * changes that note, while any other id adds a new one. stored_ holds the text as the diary last
 * held it, so comparing it with the edit box tells whether input is unsaved. accept serves both
 * the 确定 button and saveInput.
 */
#include "family/ui/diary_note_window.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "family/diary.h"
#include "family/diary_draft.h"
#include "platform/clock.h"
#include "platform/ui/button_row.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_style.h"

namespace pennywren {

DiaryNoteWindow::DiaryNoteWindow(Diary& diary, long long noteId, Dialogs& dialogs,
                                 const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window),
      diary_(diary),
      noteId_(noteId),
      dialogs_(dialogs),
      clock_(clock),
      text_(new QPlainTextEdit(this)),
      ok_(new QPushButton(QStringLiteral("确定(&Y)"), this)) {
    setObjectName("diaryNoteWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("添加新的日记"));
    paintBackground(this);
    resize(520, 360);
    text_->setObjectName("diaryNoteText");
    text_->setAccessibleName(QStringLiteral("日记内容"));
    ok_->setObjectName("diaryNoteOk");
    auto* cancel = new QPushButton(QStringLiteral("取消(&N)"), this);
    cancel->setObjectName("diaryNoteCancel");
    connect(ok_, &QPushButton::clicked, this, &DiaryNoteWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = rightAlignedButtons({ok_, cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);

    // If loading fails, the failure is shown and both the box and stored_ stay empty, so the empty
    // text counts as nothing unsaved.
    if (noteId_ > 0) {
        setWindowTitle(QStringLiteral("修改日记"));
        const auto text = diary_.noteText(noteId_);
        if (!text) dialogs_.showFailure(this, text.status().message());
        if (text) stored_ = QString::fromStdString(*text);
        text_->setPlainText(stored_);
    }
    text_->setFocus();
}

void DiaryNoteWindow::showDraft(const QString& text) { text_->setPlainText(text); }

bool DiaryNoteWindow::holdsUnsavedInput() const { return text_->toPlainText() != stored_; }

// The draft carries the note id along with the text now in the box.
Draft DiaryNoteWindow::inputDraft() const {
    return makeDiaryDraft({noteId_, text_->toPlainText().toStdString()});
}

bool DiaryNoteWindow::accept() {
    const std::string text = text_->toPlainText().toStdString();
    // Only a wholly empty text is refused; text made only of blanks or line breaks still saves.
    if (text.empty()) {
        dialogs_.showMessage(this, QStringLiteral("提示"), QStringLiteral("日记内容不能为空"),
                             MessageIcon::Information);
        text_->setFocus();
        return false;
    }
    // A second click must not add the note twice.
    ok_->setEnabled(false);
    const Status saved = noteId_ > 0 ? diary_.changeNote(noteId_, text, clock_.now())
                                     : diary_.addNote(text, clock_.now()).status();
    if (!saved) {
        // Enabled again on failure so the user can retry after reading the message.
        ok_->setEnabled(true);
        dialogs_.showFailure(this, saved.message());
        return false;
    }
    // Set before close(), so that holdsUnsavedInput already reports false if closing checks for
    // unsaved input.
    stored_ = text_->toPlainText();
    emit noteSaved();
    close();
    return true;
}

}  // namespace pennywren
