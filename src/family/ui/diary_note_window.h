#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace pennywren {

class Clock;
class Diary;
class Dialogs;

// "添加新的日记" writes a new note; "修改日记" changes the note it opened on.
class DiaryNoteWindow : public QWidget {
    Q_OBJECT
  public:
    // An id of 0 adds a note.
    DiaryNoteWindow(Diary& diary, long long noteId, Dialogs& dialogs, const Clock& clock,
                    QWidget* parent);

  signals:
    void noteSaved();

  private:
    void accept();

    Diary& diary_;
    const long long noteId_;
    Dialogs& dialogs_;
    const Clock& clock_;
    QPlainTextEdit* text_;
    QPushButton* ok_;
};

}  // namespace pennywren
