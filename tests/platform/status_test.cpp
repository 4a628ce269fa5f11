/*
 * Checks that a Status keeps its code when context is put before its message, and that a Result
 * built from an ok Status still counts as failed.
 */
#include "platform/status.h"

#include <gtest/gtest.h>

namespace pennywren {
namespace {

TEST(Status, CarriesItsCodeAndMessageAndContext) {
    const Status busy = Status::busy("被占用");
    EXPECT_FALSE(busy);
    EXPECT_EQ(busy.code(), StatusCode::Busy);
    const Status said = busy.withContext("无法保存: ");
    EXPECT_EQ(said.code(), StatusCode::Busy);
    EXPECT_EQ(said.message(), "无法保存: 被占用");
    EXPECT_TRUE(Status::ok().withContext("x").message().empty());
    EXPECT_EQ(Result<int>(Status::ok()).status().code(),
              StatusCode::Failed);  // no value is a failure
}

// Both value() and operator* must stop the process. EXPECT_DEATH matches what the process prints
// against the message, read as a regular expression.
TEST(ResultDeathTest, ReadingTheValueOfAFailureStopsWithItsMessage) {
    const Result<int> failed(Status::damaged("文件已损坏"));
    EXPECT_DEATH((void)failed.value(), "文件已损坏");
    EXPECT_DEATH((void)*failed, "文件已损坏");
}

}  // namespace
}  // namespace pennywren
