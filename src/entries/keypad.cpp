/*
 * Keeps the keypad text, with the placeholder standing in for an empty amount; pressing a key and
 * reading the amount both strip the placeholder first, so it never mixes with typed digits.
 */
#include "entries/keypad.h"

namespace pennywren {

namespace {

std::string withoutPlaceholder(std::string text) {
    const std::string placeholder = KeypadDisplay::kPlaceholder;
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder)) {
        text.erase(at, placeholder.size());
    }
    return text;
}

}  // namespace

KeypadDisplay::KeypadDisplay(const std::string& amountText)
    : text_(amountText.empty() ? kPlaceholder : amountText) {}

void KeypadDisplay::press(const std::string& caption) {
    // On the placeholder the first key replaces it: the placeholder and then "5" give "5".
    text_ = withoutPlaceholder(text_) + caption;
}

std::string KeypadDisplay::amountText() const { return withoutPlaceholder(text_); }

}  // namespace pennywren
