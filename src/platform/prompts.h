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
};

}  // namespace pennywren
