#include "app/sharing_texts.h"

#include "ledger/date_texts.h"
#include "platform/clock.h"

namespace pennywren {

namespace {

// Merge problems name a computer by this much of its id.
constexpr std::size_t kShownIdLength = 8;

// A failed send is told by the merge that tried it again as well as by the write.
void append(std::string& text, const std::string& part) {
    if (part.empty() || text.find(part) != std::string::npos) return;
    if (!text.empty()) text += "; ";
    text += part;
}

}  // namespace

std::string shareLineText(std::size_t computerCount, std::int64_t lastMergeMillis,
                          const std::string& problem) {
    std::string line = "已共享: " + std::to_string(computerCount) + " 台电脑, ";
    if (lastMergeMillis == 0) {
        line += "还没有合并";
    } else {
        const DateTime at = localDateTimeOfMillis(lastMergeMillis);
        line += "最后合并 " + twoDigits(std::to_string(at.hour)) + ":" +
                twoDigits(std::to_string(at.minute));
    }
    if (!problem.empty()) line += "  " + problem;
    return line;
}

std::string shareUnreachableText(const std::string& why) {
    return "已共享, 但现在无法合并: " + why;
}

std::string lastChangeText(std::int64_t millis) {
    if (millis == 0) return "还没有修改";
    return timestampText(localDateTimeOfMillis(millis));
}

std::string computerName(const ShareComputer& computer) {
    if (computer.isThisComputer) return "这台电脑";
    return "电脑 " + computer.id.substr(0, kShownIdLength);
}

std::string shareProblemText(const MergeReport& merged, const std::string& publishProblem) {
    std::string text;
    for (const std::string& problem : merged.problems) append(text, problem);
    for (const std::string& held : merged.clockAhead) append(text, held);
    append(text, publishProblem);
    if (!merged.ignored.empty()) {
        std::string passedOver = merged.ignored.front();
        if (merged.ignored.size() > 1) {
            passedOver += " (另有 " + std::to_string(merged.ignored.size() - 1) + " 个)";
        }
        append(text, passedOver);
    }
    return text;
}

}  // namespace pennywren
