/*
 * Builds the texts the user sees about sharing: the status line, computer names, the problem list,
 * what Syncthing does with the folder, and the steps for joining from another computer. Most
 * functions only format what they are given. shareProblems is the one that merges several sources,
 * dropping empty and repeated messages.
 */
#include "app/sharing_texts.h"

#include <algorithm>
#include <filesystem>

#include "ledger/date_texts.h"
#include "platform/clock.h"

namespace pennywren {

namespace {

// A computer whose name has not arrived is named by this much of its id.
constexpr std::size_t kShownIdLength = 8;

// A failed send is told by the merge that tried it again as well as by the write.
void append(std::vector<std::string>& problems, const std::string& problem) {
    // Empty messages are skipped, and a message already in the list is not added again, so each
    // problem keeps the place of its first appearance.
    if (problem.empty() || std::find(problems.begin(), problems.end(), problem) != problems.end()) {
        return;
    }
    problems.push_back(problem);
}

}  // namespace

std::string shareLineText(std::size_t computerCount, std::int64_t lastMergeMillis,
                          bool nothingReceived, std::size_t problemCount) {
    std::string line = "已共享: " + std::to_string(computerCount) + " 台电脑, ";
    // Zero millis means no merge has happened yet, not the epoch.
    if (lastMergeMillis == 0) {
        line += "还没有合并";
    } else {
        // Only the hour and minute of the local time are shown; the date is left out.
        const DateTime at = localDateTimeOfMillis(lastMergeMillis);
        line += "最后合并 " + twoDigits(std::to_string(at.hour)) + ":" +
                twoDigits(std::to_string(at.minute));
    }
    if (nothingReceived) line += ", 还没有收到其他电脑的记录";
    // Only the count is shown here; the problem texts are shown elsewhere.
    if (problemCount > 0) line += "  有 " + std::to_string(problemCount) + " 个问题";
    return line;
}

std::string shareUnreachableText() { return "已共享, 但现在无法合并"; }

std::string lastChangeText(std::int64_t millis) {
    if (millis == 0) return "还没有修改";
    return timestampText(localDateTimeOfMillis(millis));
}

std::string computerName(const ShareComputer& computer) {
    std::string name =
        computer.name.empty() ? "电脑 " + computer.id.substr(0, kShownIdLength) : computer.name;
    // The this-computer mark takes precedence over the stopped mark, so a name carries at most one
    // of them.
    if (computer.isThisComputer) return name + " (这台电脑)";
    if (computer.stopped) return name + " (已停止共享)";
    return name;
}

std::vector<std::string> shareProblems(const MergeReport& merged,
                                       const std::string& publishProblem) {
    std::vector<std::string> problems;
    // The order is merge problems, lost records, clocks ahead, the send problem, then ignored
    // files.
    for (const std::string& problem : merged.problems) append(problems, problem);
    for (const std::string& lost : merged.lost) append(problems, lost);
    for (const std::string& held : merged.clockAhead) append(problems, held);
    append(problems, publishProblem);
    if (!merged.ignored.empty()) {
        // Only the first ignored file is named. Three ignored files give the first name followed
        // by "(另有 2 个)".
        std::string passedOver = merged.ignored.front();
        if (merged.ignored.size() > 1) {
            passedOver += " (另有 " + std::to_string(merged.ignored.size() - 1) + " 个)";
        }
        append(problems, passedOver);
    }
    return problems;
}

std::string syncthingText(const std::optional<SyncthingLook>& look) {
    if (!look) return "正在询问 Syncthing...";
    switch (look->carry) {
        case SyncthingCarry::Carried:
            return "Syncthing 正在同步这个共享文件夹 (在 Syncthing 文件夹 \"" + look->folderLabel +
                   "\" 中)。";
        case SyncthingCarry::Paused:
            return "Syncthing 文件夹 \"" + look->folderLabel +
                   "\" 已暂停: 其他电脑现在收不到修改。";
        case SyncthingCarry::NotCarried:
            return "Syncthing 正在运行, 但没有同步这个共享文件夹: 请在 Syncthing "
                   "中共享它所在的文件夹。";
        case SyncthingCarry::NotRunning:
            // NotRunning falls through to the text after the switch, which also serves any value
            // outside the enum.
            break;
    }
    return "这台电脑上没有正在运行的 Syncthing。使用其他同步软件时, 请确认它同步这个共享文件夹。";
}

std::string otherComputerSteps(const std::string& shareFolder) {
    // The parent folder is the one to share in Syncthing. The last path part is the share folder
    // that must arrive on the other computer.
    const std::filesystem::path folder(shareFolder);
    return "1. 安装 Syncthing, 并把两台电脑互相添加为设备。\n"
           "2. 在 Syncthing 中与另一台电脑共享这个文件夹: " +
           folder.parent_path().string() +
           "\n"
           "3. 等 " +
           folder.filename().string() +
           " 同步过去后, 在那台电脑的 Pennywren 中打开\"共享帐本\", 点\"加入共享帐本...\", "
           "选择同步过去的这个文件夹, 输入这里设置的共享密码。";
}

std::string nothingReceivedYetText() {
    return "还没有收到其他电脑的记录: 同步软件可能还在传送。帐本现在是空的, "
           "记录到达后会自动合并进来。";
}

}  // namespace pennywren
