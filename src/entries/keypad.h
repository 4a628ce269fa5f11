#pragma once

#include <string>

namespace pennywren {

// The numeric keypad's display: the text composed so far, or the placeholder
// "未输入". It builds text only; the editor reads it as a number when saving.
class KeypadDisplay {
  public:
    static constexpr const char* kPlaceholder = "未输入";

    // Starts on the amount box's text, or the placeholder when it is empty.
    explicit KeypadDisplay(const std::string& amountText = {});

    // A digit or point key: its caption is appended.
    void press(const std::string& caption);
    void clear() { text_ = kPlaceholder; }
    const std::string& text() const { return text_; }
    // What "确定" writes into the amount box: the text without the placeholder.
    std::string amountText() const;

  private:
    std::string text_;
};

}  // namespace pennywren
