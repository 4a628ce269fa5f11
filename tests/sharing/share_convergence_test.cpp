/*
 * Drills three simulated computers that share one ledger, each through its own copy of the synced
 * folder. UnreliableSync copies files between those copies late, in parts and in random order.
 * actOn performs random edits and noteSaved records each change that a computer made. At the end
 * all ledgers must match, or, in the hostile drill where harm damages folder copies, some
 * computer's last merge or publish must name a problem. Every run draws from one std::mt19937
 * seeded from the drill seed, which is printed so a failing run can be replayed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include <sys/stat.h>

#include <stdlib.h>

#include "entries/entry_editing.h"
#include "entries/entry_undo.h"
#include "entries/recycle_bin.h"
#include "ledger/entry_bin.h"
#include "ledger/templates.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "sharing/share_session.h"
#include "sharing/share_state.h"
#include "support/drill_seed.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

namespace fs = std::filesystem;
using States = std::map<std::string, SharedEntry>;

// Maps each Entry's global id to its shared state; unlike noteSaved, it passes no computer and no
// time, so states are gathered from the whole ledger.
States statesOf(CurrentLedger& ledger) {
    States states;
    EXPECT_TRUE(forEachSharedEntry(ledger.cursor(), {}, {}, [&](SharedEntry&& shared) {
        states.emplace(shared.globalId, std::move(shared));
    }));
    return states;
}

// One computer: its own ledger, its own copy of the synced folder.
struct Computer {
    // Each computer gets its own Data, Synced and Keys folders and its own settings file under a
    // folder named after its number.
    Computer(const testing::TempFolder& folder, int number)
        : root(folder.file("pc" + std::to_string(number) + "/")),
          settings(root + "settings.ini", "Pennywren") {
        // 31 copies of 'a' followed by the computer's digit make distinct 32-character ids.
        home.computerId = std::string(31, 'a') + static_cast<char>('0' + number);
        home.keyFolder = root + "Keys/";
        EXPECT_TRUE(makeFolders(root + "Data/"));
        EXPECT_TRUE(makeFolders(root + "Synced/"));
        // Deletions in actOn are given no scripted answer, unlike purges.
        EXPECT_TRUE(settings.writeSetting(setting::kDeleteWithoutAsking, "真"));
    }
    std::string ledgerPath() const { return ledger.path(); }

    std::string root;
    Settings settings;
    ShareHome home;
    CurrentLedger ledger;
    std::unique_ptr<ShareSession> session;
    testing::ScriptedPrompts prompts;
};

// A sync engine that misbehaves: it carries files late, a part at a time (cut
// anywhere, also inside a record), in any order, from any computer that has them.
class UnreliableSync {
  public:
    // Holds the test's generator by reference, so its draws interleave with the test's own draws
    // in one reproducible stream.
    UnreliableSync(std::mt19937& random, std::vector<Computer*> computers)
        : random_(random), computers_(std::move(computers)) {}

    // Each call makes one pass over every file in every computer's copy. With whole set, each file
    // is brought to its longest copy everywhere; without it, files may be skipped or grown only
    // part of the way.
    void step(bool whole) {
        // Relative path of each file, mapped to the Synced folders that hold it.
        std::map<std::string, std::vector<std::string>> holders;  // relative file: roots
        for (Computer* computer : computers_) {
            const std::string synced = computer->root + "Synced/";
            for (const auto& file : fs::recursive_directory_iterator(synced)) {
                if (file.is_regular_file()) {
                    holders[fs::relative(file.path(), synced).string()].push_back(synced);
                }
            }
        }
        std::vector<std::pair<std::string, std::vector<std::string>>> files(holders.begin(),
                                                                            holders.end());
        // Shuffling varies the order in which files arrive.
        std::shuffle(files.begin(), files.end(), random_);
        for (Computer* to : computers_) {
            for (const auto& [relative, from] : files) {
                // About one file in three is held back on a partial pass.
                if (!whole && random_() % 3 == 0) continue;  // late
                std::string source = from[random_() % from.size()] + relative;
                // On a whole pass the longest copy is taken, so the copies converge.
                if (whole) {  // the longest copy: the one its writer holds
                    for (const std::string& holder : from) {
                        if (fs::file_size(holder + relative) > fs::file_size(source)) {
                            source = holder + relative;
                        }
                    }
                }
                const std::string target = to->root + "Synced/" + relative;
                // Skips copying a file onto itself.
                if (source == target) continue;
                // A sync engine passes by a FIFO or a link it finds in place of a file.
                const auto kind = fs::symlink_status(target).type();
                // Only a missing target or a regular file is written; FIFOs and links placed by
                // harm are left alone.
                if (kind != fs::file_type::not_found && kind != fs::file_type::regular) continue;
                const std::string bytes = testing::readBytes(source);
                const std::string have = fs::exists(target) ? testing::readBytes(target) : "";
                // Files only ever grow: a copy no longer than the target's is not sent.
                if (bytes.size() <= have.size()) continue;
                std::size_t length = bytes.size();
                if (!whole && random_() % 2 == 0) {
                    // Half the time a random prefix is sent: with 10 bytes held and 30 available,
                    // the length is 10 to 30, so a record can be cut mid-way.
                    length = have.size() + random_() % (bytes.size() - have.size() + 1);
                }
                fs::create_directories(fs::path(target).parent_path());
                testing::writeBytes(target, bytes.substr(0, length));
            }
        }
    }

  private:
    std::mt19937& random_;
    std::vector<Computer*> computers_;
};

// The changes each computer saved: the Entry and the time of the change.
using Saved = std::vector<std::pair<std::string, HybridTime>>;

// Picks up this computer's changes made after seen and advances seen to the latest one, so each
// change is noted once.
void noteSaved(Computer& computer, HybridTime& seen, Saved& saved) {
    EXPECT_TRUE(forEachSharedEntry(computer.ledger.cursor(), computer.home.computerId, seen,
                                   [&](SharedEntry&& shared) {
                                       if (seen < shared.changed) seen = shared.changed;
                                       saved.emplace_back(shared.globalId, shared.changed);
                                   }));
}

// One random thing a family member does on the computer.
void actOn(Computer& pc, std::mt19937& random, int step) {
    // Lists this computer's Entries in the ledger by entry id and those in the bin by bin id, as
    // targets for the action.
    const auto states = statesOf(pc.ledger);
    std::vector<int> inLedger;
    std::vector<long long> inBin;
    for (const auto& [id, state] : states) {
        if (state.place == EntryPlace::Ledger) inLedger.push_back(state.entry.id);
        if (state.place == EntryPlace::Bin) inBin.push_back(state.binId);
    }
    // Days 1 to 28 are valid in every month; the seconds vary so times differ.
    const DateTime when{
        2010, 1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28), 8,
        0,    static_cast<int>(random() % 60)};
    const EditorContents contents{random() % 2 ? EntryKind::Expense : EntryKind::Income,
                                  std::to_string(1 + random() % 500), when,
                                  "第" + std::to_string(step) + "步", "妈妈"};
    // Rolls 0–34 add an Entry, 35–59 edit, 60–74 delete, 75–82 restore from the bin, 83–87 purge,
    // and the rest undo; when the bin is empty, 75–87 fall through to undo.
    const int roll = static_cast<int>(random() % 100);
    // With nothing in the ledger, editing and deleting have no target, so an Entry is added
    // instead.
    if (roll < 35 || inLedger.empty()) {
        EXPECT_TRUE(saveEntry(pc.ledger, {pc.ledgerPath(), 0}, contents, pc.prompts));
    } else if (roll < 60) {
        EntryTarget target{pc.ledgerPath(), inLedger[random() % inLedger.size()]};
        EXPECT_TRUE(saveEntry(pc.ledger, target, contents, pc.prompts));
    } else if (roll < 75) {
        EXPECT_TRUE(deleteEntries(pc.ledger, pc.ledgerPath(),
                                  {inLedger[random() % inLedger.size()]}, pc.settings, pc.prompts,
                                  when));
    } else if (roll < 83 && !inBin.empty()) {
        EXPECT_TRUE(restoreBinnedEntry(pc.ledger, pc.ledgerPath(), inBin[random() % inBin.size()]));
    } else if (roll < 88 && !inBin.empty()) {
        // The scripted yes answers the purge's confirmation.
        pc.prompts.yesNoAnswers = {true};
        EXPECT_TRUE(purgeBinnedEntries(pc.ledger, pc.ledgerPath(), {inBin[random() % inBin.size()]},
                                       pc.prompts));
    } else {
        EXPECT_TRUE(undoLastAction(pc.ledger, pc.ledgerPath(), pc.prompts));
    }
}

// The first computer shares its ledger, the sync carries it, the others join.
void shareAmong(const std::vector<Computer*>& computers, UnreliableSync& sync) {
    // The first computer shares; one whole sync pass puts the share in every copy; each other
    // computer joins from its own copy and attaches to the ledger that the join wrote.
    Computer& first = *computers[0];
    ASSERT_TRUE(first.ledger.open(first.root + "Data/", "baby.mdb"));
    auto shared = ShareSession::shareInto(first.ledger, first.ledgerPath(), first.root + "Synced",
                                          "一家人", first.home);
    ASSERT_TRUE(shared) << shared.status().message();
    first.session = std::move(shared).value();
    const std::string shareName = fs::path(first.session->folder()).filename().string();
    sync.step(true);
    for (std::size_t n = 1; n < computers.size(); ++n) {
        Computer& pc = *computers[n];
        auto path =
            joinShare(pc.root + "Synced/" + shareName, "一家人", pc.root + "Data/", pc.home);
        ASSERT_TRUE(path) << path.status().message();
        ASSERT_TRUE(pc.ledger.open(pc.root + "Data/", fs::path(*path).filename().string()));
        auto attached = ShareSession::attach(pc.ledger, pc.ledger.path(), pc.home);
        ASSERT_TRUE(attached && *attached) << attached.status().message();
        pc.session = std::move(attached).value();
    }
}

TEST(ShareConvergence, ThreeComputersEndWithTheSameLedgerWhateverTheSyncDoes) {
    const testing::DrillSeed seed = testing::drillSeed();
    ASSERT_TRUE(seed.value) << seed.refusal;
    std::cout << seed.replay() << '\n';
    RecordProperty("seed", std::to_string(*seed.value));
    std::mt19937 random(*seed.value);

    // Thousands of flushed writes: in memory, the drill tests the merging and
    // not the disk.
    if (fs::is_directory("/dev/shm")) ::setenv("TMPDIR", "/dev/shm", 1);
    testing::TempFolder folder;
    std::vector<std::unique_ptr<Computer>> computers;
    for (int n = 0; n < 3; ++n) computers.push_back(std::make_unique<Computer>(folder, n));
    Computer& first = *computers[0];
    std::vector<Computer*> all;
    for (auto& computer : computers) all.push_back(computer.get());
    UnreliableSync sync(random, all);
    shareAmong(all, sync);
    // An ASSERT failing inside shareAmong returns only from that helper, so the test checks for it
    // here.
    if (::testing::Test::HasFatalFailure()) return;

    Saved saved;
    std::vector<HybridTime> seen(3);
    for (int step = 0; step < 1500; ++step) {
        const std::size_t n = random() % 3;
        Computer& pc = *computers[n];
        actOn(pc, random, step);
        // In this drill every change must publish without a problem.
        ASSERT_EQ(pc.session->publishProblem(), "") << seed.replay();
        noteSaved(pc, seen[n], saved);
        // About one step in four delivers part of the files, and about one in five merges on the
        // acting computer.
        if (random() % 4 == 0) sync.step(false);
        if (random() % 5 == 0) {
            auto merged = pc.session->merge();
            ASSERT_TRUE(merged) << seed.replay();
            ASSERT_TRUE(merged->problems.empty())
                << merged->problems.front() << ' ' << seed.replay();
        }
        // Emptying home_sync_merged makes the next merge reread every log from the start, so
        // records arrive twice and must not be taken in twice.
        if (random() % 200 == 0) {
            // Records delivered again: the computer reads every log from the start.
            ASSERT_TRUE(pc.ledger.cursor().query("DELETE FROM home_sync_merged"));
        }
    }

    // A final whole pass and a merge on each computer let every log reach every ledger.
    sync.step(true);
    for (auto& pc : computers) {
        auto merged = pc->session->merge();
        ASSERT_TRUE(merged && merged->problems.empty()) << seed.replay();
    }
    const States reference = statesOf(first.ledger);
    for (auto& pc : computers) {
        const States states = statesOf(pc->ledger);
        // Ids are first checked one way, to name any Entry found only on this computer; then the
        // sizes and each reference state are compared.
        for (const auto& [id, state] : states) {
            if (!reference.count(id)) {
                ADD_FAILURE() << id << " only on " << pc->home.computerId << ", changed by "
                              << state.changed.computer << ' ' << seed.replay();
            }
        }
        ASSERT_EQ(states.size(), reference.size()) << seed.replay();
        for (const auto& [id, state] : reference) {
            ASSERT_TRUE(states.count(id)) << id << ' ' << seed.replay();
            EXPECT_TRUE(states.at(id).sameState(state)) << id << ' ' << seed.replay();
        }
    }
    // Every saved change is there, or a later change of the same Entry is.
    for (const auto& [id, when] : saved) {
        ASSERT_TRUE(reference.count(id)) << id << ' ' << seed.replay();
        // A later change of the same Entry also satisfies a saved change.
        EXPECT_FALSE(reference.at(id).changed < when) << id << ' ' << seed.replay();
    }
    // The drill must really exercise many changes.
    EXPECT_GT(saved.size(), 1000u);
}

// What a hostile party with write access to one computer's copy of the folder
// does, or a failing disk: a flipped byte, a log cut short, an older copy under
// a new name, a FIFO or a link where a segment goes, empty segments, a
// computer's folder removed.
void harm(const std::string& share, std::mt19937& random) {
    // Picks one computer folder in the share and applies one kind of damage to it; with no folder
    // there, nothing happens.
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(share)) {
        if (entry.is_directory()) folders.push_back(entry.path());
    }
    if (folders.empty()) return;
    const fs::path folder = folders[random() % folders.size()];
    std::vector<fs::path> segments;
    // The highest number among names of eight digits followed by .log; stoi reads the leading
    // digits.
    int highest = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 12 && name.ends_with(".log"))
            highest = std::max(highest, std::stoi(name));
        // Only nonempty regular files that are not links are candidates for damage.
        if (fs::is_regular_file(fs::symlink_status(entry.path())) &&
            fs::file_size(entry.path()) > 0) {
            segments.push_back(entry.path());
        }
    }
    // New segment names continue after the highest number, zero-padded to eight digits.
    const auto nextName = [&](int after) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d.log", highest + after);
        return folder / name;
    };
    // Cases 0 and 1 make byte damage twice as likely as each other kind.
    switch (random() % 6) {
        case 0:
        case 1: {
            if (segments.empty()) return;
            const fs::path segment = segments[random() % segments.size()];
            std::string bytes = testing::readBytes(segment);
            const bool flip = random() % 2 == 0;
            if (flip) {
                // XOR with 1 to 255 always changes the byte.
                bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
            } else {
                // The new size is below the old one, so the file is always cut short.
                bytes.resize(random() % bytes.size());
            }
            testing::writeBytes(segment, bytes);
            break;
        }
        case 2:
            if (segments.empty()) return;
            // An older segment reappears under a new name 1 to 3 numbers past the highest.
            fs::copy_file(segments[random() % segments.size()], nextName(1 + random() % 3));
            break;
        case 3:
            // A FIFO or a link to /dev/zero takes the next segment's place.
            if (random() % 2 == 0) {
                ::mkfifo(nextName(1).c_str(), 0600);
            } else {
                fs::create_symlink("/dev/zero", nextName(1));
            }
            break;
        case 4:
            testing::writeBytes(nextName(1), "");
            testing::writeBytes(nextName(2), "");
            break;
        default:
            // Removes the computer's whole folder, logs included.
            fs::remove_all(folder);
    }
}

// While three computers write, a hostile party harms the copies of the folder
// and the sync carries the harm on. At the end each computer holds the same
// ledger as the others, or its last merge names what it passed over or waits
// for; every saved change is there, or named.
TEST(ShareConvergence, AHostileFolderEndsInTheSameLedgerOrANamedProblem) {
    // Runs the same steps as the first drill but with harm and fewer steps; here merges need only
    // succeed, and their problems are judged at the end.
    const testing::DrillSeed seed = testing::drillSeed();
    ASSERT_TRUE(seed.value) << seed.refusal;
    std::cout << seed.replay() << '\n';
    RecordProperty("seed", std::to_string(*seed.value));
    std::mt19937 random(*seed.value);
    if (fs::is_directory("/dev/shm")) ::setenv("TMPDIR", "/dev/shm", 1);
    testing::TempFolder folder;
    std::vector<std::unique_ptr<Computer>> computers;
    for (int n = 0; n < 3; ++n) computers.push_back(std::make_unique<Computer>(folder, n));
    std::vector<Computer*> all;
    for (auto& computer : computers) all.push_back(computer.get());
    UnreliableSync sync(random, all);
    shareAmong(all, sync);
    if (::testing::Test::HasFatalFailure()) return;
    // Every copy of the folder uses the same share name, so harm can find any computer's copy.
    const std::string shareName = fs::path(computers[0]->session->folder()).filename().string();

    Saved saved;
    std::vector<HybridTime> seen(3);
    for (int step = 0; step < 400; ++step) {
        const std::size_t n = random() % 3;
        Computer& pc = *computers[n];
        actOn(pc, random, step);
        noteSaved(pc, seen[n], saved);
        if (random() % 4 == 0) sync.step(false);
        // Roughly one step in fifteen damages a random computer's copy, which later sync passes
        // carry on.
        if (random() % 15 == 0) harm(computers[random() % 3]->root + "Synced/" + shareName, random);
        if (random() % 5 == 0) ASSERT_TRUE(pc.session->merge()) << seed.replay();
    }

    // The harm stops; the sync and the merges go on until nothing changes.
    std::vector<MergeReport> last(3);
    // Six rounds of whole sync passes and merges give delayed and repaired files time to settle;
    // only the last report of each computer is kept.
    for (int round = 0; round < 6; ++round) {
        sync.step(true);
        for (std::size_t n = 0; n < 3; ++n) {
            auto merged = computers[n]->session->merge();
            ASSERT_TRUE(merged) << merged.status().message() << ' ' << seed.replay();
            last[n] = std::move(merged).value();
        }
    }
    // A computer names a problem when its last report lists lost records or problems, notes that
    // it waits, or its session has a publish problem.
    const auto isNamed = [&](std::size_t n) {
        const MergeReport& report = last[n];
        const bool waits = std::any_of(
            report.ignored.begin(), report.ignored.end(),
            [](const std::string& note) { return note.find("等待") != std::string::npos; });
        return !report.lost.empty() || !report.problems.empty() || waits ||
               !computers[n]->session->publishProblem().empty();
    };
    std::vector<States> states;
    for (auto& pc : computers) states.push_back(statesOf(pc->ledger));
    std::size_t named = 0;
    // The count is printed only as information, not checked.
    for (std::size_t n = 0; n < 3; ++n) named += isNamed(n) ? 1 : 0;
    std::cout << named << " of 3 computers name a problem at the end\n";
    for (std::size_t n = 0; n < 3; ++n) {
        for (std::size_t other = 0; other < 3; ++other) {
            // Two ledgers are the same when they have equal sizes and every state of one is
            // matched in the other.
            bool same = states[n].size() == states[other].size();
            for (const auto& [id, state] : states[n]) {
                same = same && states[other].count(id) && states[other].at(id).sameState(state);
            }
            if (!same)
                EXPECT_TRUE(isNamed(n) || isNamed(other))
                    << n << ' ' << other << ' ' << seed.replay();
        }
        for (const auto& [id, when] : saved) {
            // A saved change counts as present when its Entry exists with that change or a later
            // one.
            const bool there = states[n].count(id) && !(states[n].at(id).changed < when);
            if (!there) {
                EXPECT_TRUE(isNamed(n))
                    << id << " on " << n << " saved by " << when.computer << " at " << when.millis
                    << " has " << (states[n].count(id) ? states[n].at(id).changed.computer : "none")
                    << ' ' << (states[n].count(id) ? states[n].at(id).changed.millis : 0) << ' '
                    << seed.replay();
            }
        }
    }
}

}  // namespace
}  // namespace pennywren
