/*
 * Fixture for the share-log tests. Each test gets a new share folder inside a temporary folder and
 * a fixed key of 32 'k' bytes. Helpers name a segment file, write payloads as one computer, read
 * that computer's log and pull out the payloads.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sharing/share_log.h"
#include "support/temp_folder.h"

namespace pennywren::testing {

// Ids are 32 lowercase characters; the tests show an upper-case id being refused.
constexpr char kLedger[] = "0123456789abcdef0123456789abcdef";
constexpr char kComputerA[] = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
constexpr char kComputerB[] = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";

// A share folder and its key, with helpers to write and read one computer's log.
class ShareLogTest : public ::testing::Test {
  protected:
    ShareLogTest()
        : share_(temp_.file("share")), key_(*ShareKey::fromStored(std::string(32, 'k'))) {
        // The share folder must exist first, because LogWriter::open reports a missing share as
        // NotFound and does not create it.
        std::filesystem::create_directory(share_);
    }

    std::string segment(const std::string& computer, int number) const {
        char name[16];
        // Segment files are named by number, zero-padded to eight digits: 1 gives 00000001.log.
        std::snprintf(name, sizeof name, "%08d.log", number);
        return share_ + "/" + computer + "/" + name;
    }

    // Opens the writer for the computer and appends the payloads, one append each.
    void write(const std::string& computer, const std::vector<std::string>& payloads) {
        auto writer = LogWriter::open(share_, kLedger, computer, key_);
        ASSERT_TRUE(writer) << writer.status().message();
        for (const std::string& payload : payloads) ASSERT_TRUE(writer->append({payload}));
    }

    Result<LogRead> read(const std::string& computer, const LogPosition& from = {},
                         std::size_t maxRecords = 1000) const {
        // The default position is the start of the log.
        return readLog(share_, kLedger, computer, key_, from, maxRecords);
    }

    static std::vector<std::string> payloadsOf(const LogRead& read) {
        std::vector<std::string> payloads;
        for (const LogRecord& record : read.records) payloads.push_back(record.payload);
        return payloads;
    }

    // temp_ is declared before share_ so that it is built first, since share_ is initialised from
    // it.
    TempFolder temp_;
    std::string share_;
    ShareKey key_;
};

}  // namespace pennywren::testing
