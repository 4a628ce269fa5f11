#pragma once

#include <QWidget>

#include "platform/ui/unsaved_input.h"

class QPlainTextEdit;
class QPushButton;

namespace pennywren {

class Clock;
class Diary;
class Dialogs;

// "添加新的日记" writes a new note; "修改日记" changes the note it opened on.
class DiaryNoteWindow : public QWidget, public UnsavedInput {
    Q_OBJECT
  public:
    // An id of 0 adds a note.
    DiaryNoteWindow(Diary& diary, long long noteId, Dialogs& dialogs, const Clock& clock,
                    QWidget* parent);
    // Puts a draft kept from an earlier run in place of the stored text.
    void showDraft(const QString& text);

    bool holdsUnsavedInput() const override;
    bool saveInput() override { return accept(); }
    Draft inputDraft() const override;

  signals:
    void noteSaved();

  private:
    // "确定": true when the note was saved (and the window closes).
    bool accept();

    Diary& diary_;
    const long long noteId_;
    Dialogs& dialogs_;
    const Clock& clock_;
    QPlainTextEdit* text_;
    QPushButton* ok_;
    QString stored_;  // the text as the diary holds it
};

}  // namespace pennywren
