/*
 * Appends a choice only when the list lacks it, keeping first-seen order without duplicates.
 */
#include "reports/known_choices.h"

#include <algorithm>

namespace pennywren {

void KnownChoices::add(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace pennywren
