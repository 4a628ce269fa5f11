/*
 * Counts copied rows and passes done and total to the caller's callback, turning a false answer
 * into Cancelled; ProgressPace paces showing by elapsed time.
 */
#include "migration/migration_progress.h"

namespace pennywren {

Status ProgressTicker::step() {
    ++done_;
    return tell();
}

Status ProgressTicker::tell() {
    if (progress_ && !progress_(done_, total_)) {
        return Status::cancelled("转换已取消, 原文件没有改动, 也没有留下新文件。");
    }
    return Status::ok();
}

bool ProgressPace::due(std::chrono::steady_clock::time_point now) {
    if (shown_ && now - *shown_ < kBetween) return false;
    shown_ = now;
    return true;
}

}  // namespace pennywren
