// The failures of SQLite, libcurl and the system reach the user in Chinese,
// saying what to do, not in the libraries' English.
#include "platform/failure_reasons.h"

#include <gtest/gtest.h>

#include "platform/https_fetch.h"
#include "platform/sqlite_connection.h"
#include "support/https_server.h"

namespace pennywren {
namespace {

using testing::LocalHttpsServer;
using testing::TempFolder;
using testing::writeBytes;

// The reason is said; the library's English at most as detail after it.
void expectSaid(const Status& failed, const std::string& reason, const std::string& english) {
    EXPECT_FALSE(failed);
    // When the message has no detail marker, find gives npos and substr keeps the whole message.
    const std::string said = failed.message().substr(0, failed.message().find("(技术信息: "));
    EXPECT_NE(said.find(reason), std::string::npos) << failed.message();
    EXPECT_EQ(said.find(english), std::string::npos) << failed.message();
}

TEST(FailureReasons, ADatabaseThatCannotBeOpenedIsSaidWhy) {
    TempFolder folder;
    // The 4096 bytes of 'x' make a file that exists but that SQLite rejects as not a database.
    writeBytes(folder.file("notes.mdb"), std::string(4096, 'x'));
    const struct {
        std::string path;
        std::string reason;
        std::string english;
    } cases[] = {
        {folder.file("gone.mdb"), "文件或文件夹不存在", "unable to open database file"},
        {folder.path(), "这是一个文件夹", "unable to open database file"},
        {folder.file("notes.mdb"), "不是数据库", "file is not a database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Status failed = SqliteConnection::open(c.path).status();
        expectSaid(failed, c.reason, c.english);
        // Each message must also name the path, so the user can see which file was meant.
        EXPECT_NE(failed.message().find(c.path), std::string::npos) << failed.message();
    }
}

TEST(FailureReasons, AFetchThatFailsIsSaidWhy) {
    LocalHttpsServer server;
    // With trusting limits, the first two cases fail before TLS: the .invalid name never resolves
    // and port 1 refuses the connection. The third case uses default limits so that the test
    // certificate fails to verify.
    FetchLimits trusting;
    trusting.caFile = server.caFile();
    const struct {
        std::string url;
        FetchLimits limits;
        std::string reason;
        std::string english;
    } cases[] = {
        {"https://pennywren.invalid/homever.txt", trusting, "找不到服务器", "Could not resolve"},
        {"https://127.0.0.1:1/homever.txt", trusting, "连接不上服务器", "Failed to connect"},
        {server.url("homever.txt"), FetchLimits{}, "证书无法验证", "SSL certificate problem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const Status failed = fetchHttps(c.url, c.limits).status();
        expectSaid(failed, c.reason, c.english);
        EXPECT_NE(failed.message().find(c.url), std::string::npos) << failed.message();
    }
}

TEST(FailureReasons, SystemReasonsAreChineseAndKeepOnlyDetailThatHelps) {
    // For each listed errno, the reason must contain no lower-case Latin letters, which means no
    // untranslated English text.
    for (const int error : {ENOENT, EACCES, EROFS, ENOSPC, ELOOP, EEXIST, ENOTDIR, EIO}) {
        EXPECT_EQ(systemReason(error).find_first_of("abcdefghijklmnopqrstuvwxyz"),
                  std::string::npos)
            << systemReason(error);
    }
    // A code nobody foresaw keeps the system's own words for whoever mends it.
    EXPECT_NE(systemReason(EPROTO).find("技术信息: "), std::string::npos);
}

}  // namespace
}  // namespace pennywren
