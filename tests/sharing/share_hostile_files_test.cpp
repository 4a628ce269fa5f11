#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "share_log_fixture.h"
#include "sharing/share_description.h"
#include "sharing/share_files.h"
#include "sharing/share_log.h"

namespace pennywren::testing {
namespace {

namespace fs = std::filesystem;

// What a hostile party with write access to the folder may put where a file
// is expected. Each case runs in a test that would hang on the FIFO or read
// for ever from /dev/zero if the file were opened the ordinary way.
enum class Hostile { Fifo, LinkToZero, LinkToFile, Folder };
struct HostileCase {
    const char* what;
    Hostile kind;
};
constexpr HostileCase kHostile[] = {
    {"a FIFO", Hostile::Fifo},
    {"a link to /dev/zero", Hostile::LinkToZero},
    {"a link to a readable file", Hostile::LinkToFile},
    {"a folder", Hostile::Folder},
};

void plant(const HostileCase& hostile, const std::string& path, const std::string& target) {
    fs::remove(path);
    switch (hostile.kind) {
        case Hostile::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Hostile::LinkToZero:
            fs::create_symlink("/dev/zero", path);
            break;
        case Hostile::LinkToFile:
            fs::create_symlink(target, path);
            break;
        case Hostile::Folder:
            fs::create_directory(path);
            break;
    }
}

using ShareHostileFiles = ShareLogTest;

TEST_F(ShareHostileFiles, ADescriptionThatIsNoRegularFileIsRefusedAtOnce) {
    const std::string salt = ShareKey::newSalt();
    const auto described = describeNewShare(kLedger, "小明的帐本", key_, salt);
    ASSERT_TRUE(described);
    ASSERT_TRUE(writeShareDescription(share_, *described));
    const std::string path = share_ + "/pennywren-share.ini";
    const std::string genuine = temp_.file("genuine.ini");
    fs::copy_file(path, genuine);
    for (const HostileCase& hostile : kHostile) {
        SCOPED_TRACE(hostile.what);
        plant(hostile, path, genuine);
        const auto read = readShareDescription(share_);
        EXPECT_EQ(read.status().code(), StatusCode::Refused);
        EXPECT_NE(read.status().message().find(path), std::string::npos) << read.status().message();
        fs::remove(path);
    }

    // A regular file past any size a description has is not read whole.
    writeBytes(path, std::string(1u << 20, '#'));
    EXPECT_EQ(readShareDescription(share_).status().code(), StatusCode::Refused);
}

TEST_F(ShareHostileFiles, ASegmentThatIsNoRegularFileIsNeitherReadNorWrittenThrough) {
    write(kComputerA, {"甲的第一条"});
    const std::string first = segment(kComputerA, 1);
    const std::string copy = temp_.file("copy.log");
    fs::copy_file(first, copy);
    for (const HostileCase& hostile : kHostile) {
        SCOPED_TRACE(hostile.what);
        // As the next segment: the records before it are read, and the file
        // is named as a problem to remove, as it keeps the real one out.
        plant(hostile, segment(kComputerA, 2), copy);
        const auto read = this->read(kComputerA);
        ASSERT_TRUE(read) << read.status().message();
        EXPECT_EQ(payloadsOf(*read), std::vector<std::string>{"甲的第一条"});
        ASSERT_EQ(read->problems.size(), 1u);
        EXPECT_NE(read->problems[0].find(std::string(kComputerA) + "/00000002.log 不是普通文件"),
                  std::string::npos)
            << read->problems[0];
        EXPECT_NE(read->problems[0].find("请删除它"), std::string::npos);
        fs::remove(segment(kComputerA, 2));

        // In place of the first one: nothing comes through it, and it is named.
        fs::rename(first, temp_.file("kept.log"));
        plant(hostile, first, copy);
        const auto passed = this->read(kComputerA);
        ASSERT_TRUE(passed) << passed.status().message();
        EXPECT_TRUE(passed->records.empty());
        ASSERT_EQ(passed->problems.size(), 1u);
        EXPECT_NE(passed->problems[0].find("00000001.log"), std::string::npos);
        fs::remove(first);
        fs::rename(temp_.file("kept.log"), first);
    }

    // The writer writes nothing through a link put in place of its last
    // segment: it goes on in a new one after it.
    const std::string victim = temp_.file("victim");
    fs::copy_file(first, victim);
    fs::remove(first);
    fs::create_symlink(victim, first);
    auto writer = LogWriter::open(share_, kLedger, kComputerA, key_);
    ASSERT_TRUE(writer) << writer.status().message();
    EXPECT_TRUE(writer->append({"甲的第二条"}));
    EXPECT_EQ(fs::file_size(victim), fs::file_size(copy));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(segment(kComputerA, 2))));
}

TEST_F(ShareHostileFiles, AComputerFolderThatIsALinkIsNoComputerOfTheShare) {
    write(kComputerA, {"甲的第一条"});
    fs::create_directory_symlink(share_ + "/" + kComputerA, share_ + "/" + kComputerB);
    EXPECT_EQ(listShareComputers(share_), std::vector<std::string>{kComputerA});
    // Nor is this computer's own folder written through a link.
    fs::remove(share_ + "/" + kComputerB);
    fs::create_directory_symlink(temp_.path(), share_ + "/" + kComputerB);
    EXPECT_EQ(LogWriter::open(share_, kLedger, kComputerB, key_).status().code(),
              StatusCode::Refused);
}

TEST(ShareFiles, ARegularFileIsReadUpToItsBound) {
    TempFolder temp;
    writeBytes(temp.file("f"), "12345");
    EXPECT_EQ(*readShareFile(temp.file("f"), 5), "12345");
    EXPECT_EQ(readShareFile(temp.file("f"), 4).status().code(), StatusCode::Refused);
    EXPECT_EQ(readShareFile(temp.file("missing"), 4).status().code(), StatusCode::NotFound);
}

}  // namespace
}  // namespace pennywren::testing
