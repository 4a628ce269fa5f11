#include "migration/migration_progress.h"

namespace pennywren {

Status ProgressTicker::step() {
    ++done_;
    return done_ % kRowsBetween == 0 ? tell() : Status::ok();
}

Status ProgressTicker::tell() {
    if (progress_ && !progress_(done_, total_)) {
        return Status::cancelled("转换已取消, 原文件没有改动, 也没有留下新文件。");
    }
    return Status::ok();
}

}  // namespace pennywren
