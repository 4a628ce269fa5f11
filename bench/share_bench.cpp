// Sharing, timed in one process (bench/sharing.sh):
//   pennywren_share_bench merge ENTRIES RECORDS   merging RECORDS records of another
//       computer (one change each: changes, new entries and deletions) into a
//       ledger of ENTRIES entries that already holds the rest of the share
//   pennywren_share_bench join ENTRIES            joining a share of ENTRIES entries
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include "bench_ledger.h"
#include "ledger/current_ledger.h"
#include "platform/files.h"
#include "platform/global_ids.h"
#include "sharing/share_key_file.h"
#include "sharing/share_records.h"
#include "sharing/share_session.h"
#include "sharing/share_state.h"

namespace pennywren::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Prints the message and exits with status 1 on any failure, so later steps may assume success.
void check(const Status& status) {
    if (!status) {
        std::cerr << status.message() << std::endl;
        std::exit(1);
    }
}

long long millisSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The computer's id is 32 copies of the given character, and its keys live under root/Sharing/.
ShareHome homeOf(const std::string& root, char computer) {
    return {std::string(32, computer), root + "/Sharing/"};
}

// A ledger of the given size, shared into `synced` by computer 'a'.
std::unique_ptr<ShareSession> sharedLedger(CurrentLedger& ledger, const std::string& root,
                                           int entries, const std::string& synced) {
    check(makeFolders(root + "/Data/"));
    check(ledger.open(root + "/Data/", "baby.mdb"));
    check(insertEntries(ledger.store(), ledger.cursor(), entries));
    // Only the sharing itself is timed, not the making and filling of the ledger.
    const auto start = Clock::now();
    auto session =
        ShareSession::shareInto(ledger, ledger.path(), synced, "一家人", homeOf(root, 'a'));
    check(session.status());
    std::cout << "sharing " << entries << " entries: " << millisSince(start) << " ms" << std::endl;
    return std::move(session).value();
}

int merge(int entries, int records) {
    const std::string scratch = scratchFolder("share-merge");
    const std::string synced = scratch + "/Synced";
    check(makeFolders(synced));
    CurrentLedger first;
    auto firstSession = sharedLedger(first, scratch + "/first", entries, synced);
    const std::string folder = firstSession->folder();
    // Drops the first ten characters of the share folder's name; the rest is used as the ledger's
    // id in key and log names.
    const std::string ledgerId = fs::path(folder).filename().string().substr(10);

    // The second computer holds the same ledger: a copy that took in the
    // first computer's log up to its end.
    std::vector<SharedEntry> states;
    // Every shared entry's state is copied before the ledger closes. These states are the bases
    // for the later changes.
    check(forEachSharedEntry(first.cursor(), {}, {},
                             [&](SharedEntry&& state) { states.push_back(std::move(state)); }));
    // The session goes first, then the ledger closes, so the file copied below is no longer open.
    firstSession.reset();
    first.close();
    const std::string secondData = scratch + "/second/Data/";
    const ShareHome secondHome = homeOf(scratch + "/second", 'b');
    check(makeFolders(secondData));
    check(makeFolders(secondHome.keyFolder));
    fs::copy_file(scratch + "/first/Data/baby.mdb", secondData + "baby.mdb");
    fs::copy_file(scratch + "/first/Sharing/" + ledgerId + ".key",
                  secondHome.keyFolder + ledgerId + ".key");
    auto key = readKeptShareKey(secondHome.keyFolder + ledgerId + ".key");
    check(key.status());
    // Opened as computer 'a' to append records after the copy was taken, which is what the second
    // computer must merge.
    auto writer = LogWriter::open(folder, ledgerId, std::string(32, 'a'), *key);
    check(writer.status());
    CurrentLedger second;
    check(second.open(secondData, "baby.mdb"));
    MergedLog taken;
    const std::string log = folder + "/" + std::string(32, 'a') + "/";
    // Finds the highest-numbered segment of 'a''s log and its size. Recording that position tells
    // the second computer it already took everything up to now. Segment names must be numbers, or
    // stoul throws.
    for (const auto& segment : fs::directory_iterator(log)) {
        const auto number = static_cast<std::uint32_t>(std::stoul(segment.path().stem().string()));
        if (number >= taken.position.segment) {
            taken.position.segment = number;
            taken.position.offset = fs::file_size(segment.path());
        }
    }
    // The next sequence expected is one past the writer's last, so the appended records follow
    // without a gap.
    taken.position.nextSequence = writer->lastSequence() + 1;
    check(second.store().beginTransaction());
    check(keepMergedLog(second.cursor(), std::string(32, 'a'), taken));
    check(second.store().commit());

    // The first computer's later changes, one per record.
    std::mt19937 random(7);
    std::vector<std::string> payloads;
    const std::int64_t now = wallClockMillis();
    for (int i = 0; i < records; ++i) {
        SharedEntry state = states[random() % states.size()];
        // Each record is stamped 1 ms after the one before and credited to 'a'.
        state.changed = {now + i, 0, std::string(32, 'a')};
        // Kind 0 or 1 (about 20%) makes a new entry under a fresh global id. Kind 2 (about 10%)
        // moves an entry in the ledger to the bin. Everything else, including kind 2 on an entry
        // already in the bin, changes its expense and note.
        const int kind = static_cast<int>(random() % 10);
        if (kind < 2) {
            state.globalId = newGlobalId();
            state.entry.note = "新的 " + std::to_string(i);
        } else if (kind < 3 && state.place == EntryPlace::Ledger) {
            state.place = EntryPlace::Bin;
            state.deletedAt = "2026/12/14 10:00:00";
        } else {
            state.entry.expense += 1;
            state.entry.note += " 改";
        }
        // One state per payload, so each payload is one record.
        payloads.push_back(encodeEntryStates({state}));
    }
    check(writer->append(payloads).status());

    // The program checks an opened ledger for damage before it writes; the
    // merge begins after that, as it does in the program.
    check(second.integrityVerdict().get());
    const auto start = Clock::now();
    auto session = ShareSession::attach(second, second.path(), secondHome);
    check(session.status());
    auto merged = (*session)->merge();
    check(merged.status());
    std::cout << "merging " << merged->records << " records (" << merged->entriesChanged
              << " entries changed) into " << entries << " entries: " << millisSince(start) << " ms"
              << std::endl;
    // Fails when the merge reports a different number of records than were appended.
    return merged->records == records ? 0 : 1;
}

int join(int entries) {
    const std::string scratch = scratchFolder("share-join");
    const std::string synced = scratch + "/Synced";
    check(makeFolders(synced));
    CurrentLedger first;
    auto firstSession = sharedLedger(first, scratch + "/first", entries, synced);
    const std::string joiningData = scratch + "/joining/Data/";
    check(makeFolders(joiningData));
    const auto start = Clock::now();
    // Only the join is timed. The first session stays open during it, since firstSession lives to
    // the end of the function.
    auto joined =
        joinShare(firstSession->folder(), "一家人", joiningData, homeOf(scratch + "/joining", 'b'));
    check(joined.status());
    std::cout << "joining a share of " << entries << " entries: " << millisSince(start) << " ms"
              << std::endl;
    return 0;
}

}  // namespace
}  // namespace pennywren::bench

int main(int argc, char** argv) {
    using namespace pennywren::bench;
    // An empty mode and any wrong argument count fall through to the usage message, with exit code
    // 2.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "merge" && argc == 4) return merge(std::atoi(argv[2]), std::atoi(argv[3]));
    if (mode == "join" && argc == 3) return join(std::atoi(argv[2]));
    std::cerr << "usage: pennywren_share_bench merge ENTRIES RECORDS | join ENTRIES\n";
    return 2;
}
