#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/dialogs.h"

namespace pennywren::testing {

// Stands in for the real dialogs: records every message and question and
// answers from the queues the test filled. A question with no queued answer
// is counted in `unanswered` and gets No or the empty text.
class ScriptedDialogs : public Dialogs {
  public:
    enum class Kind { Message, YesNo, Text, NewPassword, File, Ending, Versions };
    struct Shown {
        Kind kind;
        QString caption;  // the title of an input box or file dialog
        QString text;
        MessageIcon icon = MessageIcon::Information;
        bool masked = false;
        bool yesByDefault = false;  // asked through askToSave or askYesFirst
        bool closesWindow = false;  // an end question about one window, not the program
    };

    void showMessage(QWidget*, const QString& caption, const QString& text,
                     MessageIcon icon) override {
        shown.push_back({Kind::Message, caption, text, icon});
    }
    bool askYesNo(QWidget*, const QString& caption, const QString& text,
                  MessageIcon icon) override {
        shown.push_back({Kind::YesNo, caption, text, icon});
        return next(yesNoAnswers, false);
    }
    // An unanswered box counts as closed, which answers No.
    bool askYesFirst(QWidget*, const QString& caption, const QString& text,
                     MessageIcon icon) override {
        shown.push_back({Kind::YesNo, caption, text, icon, false, true});
        return next(yesNoAnswers, false);
    }
    // An unanswered box counts as closed, which answers Yes.
    bool askToSave(QWidget*, const QString& caption, const QString& text,
                   MessageIcon icon) override {
        shown.push_back({Kind::YesNo, caption, text, icon, false, true});
        return next(yesNoAnswers, true);
    }
    QString askText(QWidget*, const QString& title, bool masked) override {
        shown.push_back({Kind::Text, title, {}, MessageIcon::Question, masked});
        return next(textAnswers, QString());
    }
    // Answered from textAnswers too: the password both lines agreed on (a
    // passphrase likewise, which a test scripts only when it is not empty).
    QString askNewPassword(QWidget*, const QString& title) override {
        shown.push_back({Kind::NewPassword, title, {}, MessageIcon::Question, true});
        return next(textAnswers, QString());
    }
    QString askNewPassphrase(QWidget*, const QString& title) override {
        shown.push_back({Kind::NewPassword, title, {}, MessageIcon::Question, true});
        return next(textAnswers, QString());
    }
    // An unanswered question goes back, which loses nothing.
    EndChoice askBeforeEnding(QWidget*, const QString& text,
                              Ending ending = Ending::Program) override {
        shown.push_back({Kind::Ending, QStringLiteral("询问"), text});
        shown.back().closesWindow = ending == Ending::Window;
        if (whileAskingToEnd) whileAskingToEnd();
        return next(endChoices, EndChoice::GoBack);
    }
    // An unanswered choice goes back, which loses nothing.
    VersionChoice chooseVersion(QWidget*, const QString& text, const QString& theirsTitle,
                                const std::vector<VersionRow>& rows) override {
        shown.push_back({Kind::Versions, theirsTitle, text});
        versionRows = rows;
        return next(versionChoices, VersionChoice::GoBack);
    }
    QString chooseFileToOpen(QWidget*, const QString& caption, const QString&) override {
        shown.push_back({Kind::File, caption, {}});
        return next(fileAnswers, QString());
    }

    QString chooseFileToSave(QWidget*, const QString& caption, const QString&,
                             const QString&) override {
        shown.push_back({Kind::File, caption, {}});
        return next(fileAnswers, QString());
    }

    QString chooseFolder(QWidget*, const QString& caption) override {
        shown.push_back({Kind::File, caption, {}});
        return next(fileAnswers, QString());
    }

    std::vector<Shown> messages() const { return only(Kind::Message); }
    std::vector<Shown> questions(Kind kind) const { return only(kind); }

    std::deque<bool> yesNoAnswers;
    std::deque<QString> textAnswers;
    std::deque<QString> fileAnswers;
    std::deque<EndChoice> endChoices;
    std::deque<VersionChoice> versionChoices;
    std::vector<VersionRow> versionRows;     // of the last version choice
    std::function<void()> whileAskingToEnd;  // what happens while the end question is open
    std::vector<Shown> shown;
    int unanswered = 0;

  private:
    template <typename T>
    T next(std::deque<T>& answers, T fallback) {
        if (answers.empty()) {
            ++unanswered;
            return fallback;
        }
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<Shown> only(Kind kind) const {
        std::vector<Shown> found;
        for (const Shown& s : shown) {
            if (s.kind == kind) found.push_back(s);
        }
        return found;
    }
};

}  // namespace pennywren::testing
