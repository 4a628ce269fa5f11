/*
 * Runs fetchHttps and downloadHttps against LocalHttpsServer, whose certificate verifies only when
 * FetchLimits names its caFile, and against SilentServer, which never answers. The tests cover
 * trust, refused schemes, the size and time limits, the progress callback and refusal to
 * overwrite.
 */
#include "platform/https_fetch.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/https_server.h"

namespace pennywren {
namespace {

using testing::LocalHttpsServer;
using testing::readBytes;
using testing::SilentServer;
using testing::TempFolder;

class HttpsFetchTest : public ::testing::Test {
  protected:
    // trusted() starts from the default limits and sets only caFile, so the local server's
    // certificate verifies.
    FetchLimits trusted() const {
        FetchLimits limits;
        limits.caFile = server.caFile();
        return limits;
    }
    LocalHttpsServer server;
};

TEST_F(HttpsFetchTest, FetchesFromAServerItTrustsAndOnlyThere) {
    server.serve("homever.txt", "[Pennywren]\r\n最新版本号=6.1\r\n");
    EXPECT_EQ(fetchHttps(server.url("homever.txt"), trusted()).value(),
              "[Pennywren]\r\n最新版本号=6.1\r\n");
    // The test certificate is no one's to trust by default.
    EXPECT_FALSE(fetchHttps(server.url("homever.txt")));
    // Plain http and file URLs are Refused, a different code from failed connections.
    EXPECT_EQ(fetchHttps("http://127.0.0.1:1/homever.txt", trusted()).status().code(),
              StatusCode::Refused);
    EXPECT_EQ(fetchHttps("file:///etc/passwd").status().code(), StatusCode::Refused);
}

TEST_F(HttpsFetchTest, AnOversizedAnswerIsCutOff) {
    // The 10 MiB answer is over the default maxBytes, so the fetch is cut off and reported as
    // Refused.
    server.serve("big.txt", std::string(10 * 1024 * 1024, 'x'));
    const auto fetched = fetchHttps(server.url("big.txt"), trusted());
    EXPECT_EQ(fetched.status().code(), StatusCode::Refused);
}

TEST(HttpsFetch, AServerThatNeverAnswersIsGivenUpInTime) {
    SilentServer silent;
    FetchLimits limits;
    limits.connectSeconds = 1;
    limits.totalSeconds = 2;
    // With a 1-second connect limit and a 2-second total, the fetch must give up well within the
    // 5-second bound.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(fetchHttps(silent.url("homever.txt"), limits));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(HttpsFetchTest, ADownloadGoesIntoANewFileWithItsProgress) {
    server.serve("package.deb", std::string(300000, 'p'));
    TempFolder folder;
    FetchLimits limits = trusted();
    // A maxBytes of 1 MiB (1048576) lets the 300000-byte package through.
    limits.maxBytes = 1 << 20;
    std::size_t last = 0;
    ASSERT_TRUE(downloadHttps(server.url("package.deb"), folder.file("package.deb"), limits,
                              [&](std::size_t received, std::size_t) {
                                  last = received;
                                  return true;
                              }));
    EXPECT_EQ(readBytes(folder.file("package.deb")), std::string(300000, 'p'));
    EXPECT_EQ(last, 300000u);
    // Never over a file that is there.
    EXPECT_FALSE(downloadHttps(server.url("package.deb"), folder.file("package.deb"), limits));
}

}  // namespace
}  // namespace pennywren
