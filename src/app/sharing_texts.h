#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sharing/share_session.h"
#include "sharing/syncthing_link.h"

namespace pennywren {

// The main window's line while the ledger is shared, short: "已共享: 2 台电脑,
// 最后合并 14:05" in local time ("还没有合并" before the first), ", 还没有收到
// 其他电脑的记录" while nothing came from them, then how many problems there
// are; the problems themselves are one click away.
std::string shareLineText(std::size_t computerCount, std::int64_t lastMergeMillis,
                          bool nothingReceived, std::size_t problemCount);

// The line while the ledger is shared but its sharing could not start (the
// folder is on a disk not plugged in, the key is gone); why is a problem.
std::string shareUnreachableText();

// Told in the line once this computer took a new id because another one
// wrote under its old one, and when the new one could not be kept.
inline constexpr const char* kNewComputerIdNotice =
    "另一台电脑在用这台电脑的编号 (数据文件夹可能是复制过去的), "
    "这台电脑已改用新编号并重新发送了全部记录";
inline constexpr const char* kNewComputerIdUnsaved =
    "另一台电脑在用这台电脑的编号, 但新编号无法保存在设置中, 暂停发送";

// A computer's latest change in local time, or "还没有修改".
std::string lastChangeText(std::int64_t millis);

// The name a computer gave itself ("电脑 " and the start of its id until its
// name arrives), marked "(这台电脑)" or "(已停止共享)".
std::string computerName(const ShareComputer& computer);

// What a merge and the last send leave to tell, each once: the problems,
// then the files of the sync engine passed over, the first named and the
// others counted; none when all went well.
std::vector<std::string> shareProblems(const MergeReport& merged,
                                       const std::string& publishProblem);

// What the user's Syncthing does with the share folder; "正在询问 Syncthing..."
// before it answered.
std::string syncthingText(const std::optional<SyncthingLook>& look);

// What to do on the other computer to join the share in the folder: install
// Syncthing, share the folder that holds it, join with the passphrase.
std::string otherComputerSteps(const std::string& shareFolder);

// Told after a join that took in nothing from the other computers yet.
std::string nothingReceivedYetText();

}  // namespace pennywren
