#pragma once

#include <QDir>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/prompts.h"

class QMessageBox;
class QWidget;

namespace pennywren {

// Every message and question a window shows goes through here, so tests can
// script the answers instead of poking real dialogs.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual void showMessage(QWidget* parent, const QString& caption, const QString& text,
                             MessageIcon icon) = 0;
    // Yes/No; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& caption, const QString& text,
                          MessageIcon icon) = 0;
    // Yes/No where Yes is what the user came for (open what was just made):
    // Enter answers Yes; Escape and the close box answer No.
    virtual bool askYesFirst(QWidget* parent, const QString& caption, const QString& text,
                             MessageIcon icon) = 0;
    // Yes/No where Yes keeps the user's work: Yes is the default and closing
    // the box answers Yes; false only for No.
    virtual bool askToSave(QWidget* parent, const QString& caption, const QString& text,
                           MessageIcon icon) = 0;
    // The input box: the title is the question; cancelling gives the empty text.
    virtual QString askText(QWidget* parent, const QString& title, bool masked) = 0;
    // The box for a new password, typed twice; given only once both agree.
    virtual QString askNewPassword(QWidget* parent, const QString& title) = 0;
    // The same for a passphrase, which may not be empty: the empty text
    // only when cancelled.
    virtual QString askNewPassphrase(QWidget* parent, const QString& title) = 0;
    // Before the program ends, or a window closes, with unsaved input: save
    // it, discard it, or go back to it. Enter saves; Escape and the close box
    // go back.
    enum class EndChoice { Save, Discard, GoBack };
    enum class Ending { Program, Window };
    virtual EndChoice askBeforeEnding(QWidget* parent, const QString& text,
                                      Ending ending = Ending::Program) = 0;
    // Two versions of one thing side by side: keep mine, take theirs, or go
    // back. Enter, Escape and the close box go back.
    enum class VersionChoice { Mine, Theirs, GoBack };
    struct VersionRow {
        QString label;
        QString mine;
        QString theirs;
    };
    virtual VersionChoice chooseVersion(QWidget* parent, const QString& text,
                                        const QString& theirsTitle,
                                        const std::vector<VersionRow>& rows) = 0;
    // The open-file dialog; the empty text when cancelled.
    virtual QString chooseFileToOpen(QWidget* parent, const QString& caption,
                                     const QString& filter) = 0;
    // The save-file dialog, starting on the suggested name; the empty text when cancelled.
    virtual QString chooseFileToSave(QWidget* parent, const QString& caption, const QString& filter,
                                     const QString& suggested) = 0;
    // The dialog for an existing folder; the empty text when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& caption) = 0;

    // A failure the core reported, shown as a warning captioned "提示".
    void showFailure(QWidget* parent, const std::string& message);
};

// Real, modal Qt dialogs.
class QtDialogs : public Dialogs {
  public:
    void showMessage(QWidget* parent, const QString& caption, const QString& text,
                     MessageIcon icon) override;
    bool askYesNo(QWidget* parent, const QString& caption, const QString& text,
                  MessageIcon icon) override;
    bool askYesFirst(QWidget* parent, const QString& caption, const QString& text,
                     MessageIcon icon) override;
    bool askToSave(QWidget* parent, const QString& caption, const QString& text,
                   MessageIcon icon) override;
    QString askText(QWidget* parent, const QString& title, bool masked) override;
    QString askNewPassword(QWidget* parent, const QString& title) override;
    QString askNewPassphrase(QWidget* parent, const QString& title) override;
    EndChoice askBeforeEnding(QWidget* parent, const QString& text,
                              Ending ending = Ending::Program) override;
    VersionChoice chooseVersion(QWidget* parent, const QString& text, const QString& theirsTitle,
                                const std::vector<VersionRow>& rows) override;
    QString chooseFileToOpen(QWidget* parent, const QString& caption,
                             const QString& filter) override;
    QString chooseFileToSave(QWidget* parent, const QString& caption, const QString& filter,
                             const QString& suggested) override;
    QString chooseFolder(QWidget* parent, const QString& caption) override;

  private:
    // The choosers open where the user chose last, at first in the home folder.
    QString remembered(const QString& chosen, bool isFolder);
    QString lastFolder_ = QDir::homePath();
};

// The box behind QtDialogs::askToSave, and what its answer means.
std::unique_ptr<QMessageBox> saveQuestionBox(QWidget* parent, const QString& caption,
                                             const QString& text, MessageIcon icon);
bool answeredSave(const QMessageBox& box);
// The box behind QtDialogs::askBeforeEnding, and the choice its answer makes.
std::unique_ptr<QMessageBox> endQuestionBox(QWidget* parent, const QString& text,
                                            Dialogs::Ending ending = Dialogs::Ending::Program);
Dialogs::EndChoice endChoiceOf(const QMessageBox& box);

// Lets the core ask its questions through a window's dialogs.
class DialogPrompts : public Prompts {
  public:
    DialogPrompts(Dialogs& dialogs, QWidget* parent) : dialogs_(dialogs), parent_(parent) {}

    void showMessage(const std::string& caption, const std::string& text,
                     MessageIcon icon) override;
    bool askYesNo(const std::string& caption, const std::string& text, MessageIcon icon) override;
    bool askToSave(const std::string& caption, const std::string& text, MessageIcon icon) override;
    std::string askText(const std::string& title, bool masked) override;
    std::string askNewPassword(const std::string& title) override;

  private:
    Dialogs& dialogs_;
    QWidget* parent_;
};

}  // namespace pennywren
