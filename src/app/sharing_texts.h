#pragma once

#include <cstdint>
#include <string>

#include "sharing/share_session.h"

namespace pennywren {

// The main window's line while the ledger is shared: "已共享: 2 台电脑, 最后合并
// 14:05" in local time ("还没有合并" before the first), then the problem.
std::string shareLineText(std::size_t computerCount, std::int64_t lastMergeMillis,
                          const std::string& problem);

// The line while the ledger is shared but its sharing could not start (the
// folder is on a disk not plugged in, the key is gone): why.
std::string shareUnreachableText(const std::string& why);

// Told in the line once this computer took a new id because another one
// wrote under its old one, and when the new one could not be kept.
inline constexpr const char* kNewComputerIdNotice =
    "另一台电脑在用这台电脑的编号 (数据文件夹可能是复制过去的), "
    "这台电脑已改用新编号并重新发送了全部记录";
inline constexpr const char* kNewComputerIdUnsaved =
    "另一台电脑在用这台电脑的编号, 但新编号无法保存在设置中, 暂停发送";

// A computer's latest change in local time, or "还没有修改".
std::string lastChangeText(std::int64_t millis);

// "这台电脑", or "电脑 " and the start of its id, as merge problems name it.
std::string computerName(const ShareComputer& computer);

// What a merge and the last send leave to tell: the problems, then the files of
// the sync engine passed over, the first named and the others counted; empty
// when all went well.
std::string shareProblemText(const MergeReport& merged, const std::string& publishProblem);

}  // namespace pennywren
