#pragma once

#include <string>

namespace pennywren {

enum class MessageIcon { Information, Warning, Critical, Question, None };

// What the core asks of the user while it carries out an action: messages,
// yes/no questions and the one-line input box. The windows supply it.
class Prompts {
  public:
    virtual ~Prompts() = default;
    virtual void showMessage(const std::string& caption, const std::string& text,
                             MessageIcon icon) = 0;
    virtual bool askYesNo(const std::string& caption, const std::string& text,
                          MessageIcon icon) = 0;
    // A question whose Yes keeps the user's work: Yes is the default button and
    // closing the box answers Yes too, so only a deliberate No answers false.
    virtual bool askToSave(const std::string& caption, const std::string& text,
                           MessageIcon icon) = 0;
    // The input box: its title is the question. Cancelling gives the empty text.
    virtual std::string askText(const std::string& title, bool masked) = 0;
    // The box for a new password: its title is the question; the password is
    // masked and typed twice, and given only once both agree. Cancelling gives
    // the empty text.
    virtual std::string askNewPassword(const std::string& title) = 0;
};

// Said when the two typings of a new password differ.
inline constexpr const char* kPasswordsDiffer = "两次输入的密码不一致";

}  // namespace pennywren
