#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/prompts.h"

namespace pennywren::testing {

// The core's questions answered from queues; everything asked is recorded.
class ScriptedPrompts : public Prompts {
  public:
    struct Message {
        std::string caption;
        std::string text;
    };

    void showMessage(const std::string& caption, const std::string& text, MessageIcon) override {
        messages.push_back({caption, text});
    }
    bool askYesNo(const std::string& caption, const std::string& text, MessageIcon) override {
        questions.push_back({caption, text});
        return nextAnswer(false);
    }
    // With no queued answer the box counts as closed, which answers Yes.
    bool askToSave(const std::string& caption, const std::string& text, MessageIcon) override {
        questions.push_back({caption, text});
        return nextAnswer(true);
    }
    std::string askText(const std::string& title, bool masked) override {
        inputTitles.push_back(title);
        lastInputMasked = masked;
        if (textAnswers.empty()) return {};
        std::string answer = textAnswers.front();
        textAnswers.pop_front();
        return answer;
    }

    // Answered from textAnswers too: the password both lines agreed on.
    std::string askNewPassword(const std::string& title) override {
        newPasswordTitles.push_back(title);
        return askText(title, true);
    }

    std::deque<bool> yesNoAnswers;
    std::deque<std::string> textAnswers;
    std::vector<Message> messages;
    std::vector<Message> questions;
    std::vector<std::string> inputTitles;  // new passwords' too
    std::vector<std::string> newPasswordTitles;
    bool lastInputMasked = false;

  private:
    bool nextAnswer(bool unanswered) {
        if (yesNoAnswers.empty()) return unanswered;
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
};

}  // namespace pennywren::testing
