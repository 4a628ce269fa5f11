// A family member at one computer, driven from a script: shares or joins a
// ledger, changes it, merges, and prints it. Each data root is one computer:
// <root>/Data/ holds its one ledger, <root>/settings.ini its id.
//
//   share <root> <synced folder> <passphrase>   prints the share's folder
//   join  <root> <share folder> <passphrase>
//   churn <root> <count> <seed>   adds, changes and deletes; "saved <id>" after each
//   merge <root>                  sends what is pending and takes in the others
//   merge-loop <root>             merges again and again, until killed
//   dump  <root>                  every Entry, binned and removed one, by global id
//   save  <root> <note> [config]  adds one Entry; with a Syncthing config.xml, asks
//                                 that Syncthing to scan what the write changed
//   await <root> <note> <seconds> merges until an Entry with the note is in; prints
//                                 "arrived" (or fails when the time is up)
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "entries/entry_editing.h"
#include "platform/files.h"
#include "platform/global_ids.h"
#include "platform/settings.h"
#include "sharing/share_session.h"
#include "sharing/syncthing_link.h"
#include "support/scripted_prompts.h"

namespace pennywren {
namespace {

namespace fs = std::filesystem;

// Prints the reason to standard error and returns exit code 1, so a driving script sees both.
int fail(const std::string& what) {
    std::cerr << what << std::endl;
    return 1;
}

// One data root standing for one computer. The settings file under the root keeps the computer id,
// home's keyFolder points to Sharing/, and Data/ holds the ledger.
struct Computer {
    explicit Computer(const std::string& rootFolder)
        : root(rootFolder + "/"), settings(root + "settings.ini", "Pennywren") {
        (void)makeFolders(root);
        // run treats an empty id as failure before any command runs.
        home.computerId = thisComputerId(settings);
        home.keyFolder = root + "Sharing/";
    }
    std::string data() const { return root + "Data/"; }
    // Opens the computer's one ledger and its sharing.
    Status open() {
        std::string fileName;
        // Any .mdb in Data/ is taken. With more than one, whichever the directory iteration yields
        // last wins, in no set order.
        for (const auto& file : fs::directory_iterator(data())) {
            if (file.path().extension() == ".mdb") fileName = file.path().filename().string();
        }
        if (fileName.empty()) return Status::notFound("no ledger in " + data());
        // The ledger is opened first because attach needs its path.
        if (Status opened = ledger.open(data(), fileName); !opened) return opened;
        auto attached = ShareSession::attach(ledger, ledger.path(), home);
        if (!attached) return attached.status();
        // attach succeeds with a null session when the ledger has no share; every command that
        // opens counts that as an error.
        if (!*attached) return Status::refused("the ledger is not shared");
        session = std::move(attached).value();
        // A publish problem found while attaching fails the command, so no later step runs on a
        // half-working share.
        if (!session->publishProblem().empty()) return Status::ioError(session->publishProblem());
        return Status::ok();
    }

    std::string root;
    Settings settings;
    ShareHome home;
    CurrentLedger ledger;
    std::unique_ptr<ShareSession> session;
};

// Makes a fresh Data/baby.mdb and shares it into the synced folder. The printed share folder is
// what a join on another root takes.
int share(Computer& pc, const std::string& synced, const std::string& passphrase) {
    if (!makeFolders(pc.data())) return fail("cannot make " + pc.data());
    if (Status opened = pc.ledger.open(pc.data(), "baby.mdb"); !opened)
        return fail(opened.message());
    auto shared = ShareSession::shareInto(pc.ledger, pc.ledger.path(), synced, passphrase, pc.home);
    if (!shared) return fail(shared.status().message());
    std::cout << (*shared)->folder() << std::endl;
    return 0;
}

// Joins into Data/ and prints what joinShare returns.
int join(Computer& pc, const std::string& folder, const std::string& passphrase) {
    if (!makeFolders(pc.data())) return fail("cannot make " + pc.data());
    auto joined = joinShare(folder, passphrase, pc.data(), pc.home);
    if (!joined) return fail(joined.status().message());
    std::cout << *joined << std::endl;
    return 0;
}

// Runs one merge and prints its counts; a problem it reports fails the command just as an error
// would.
int printMerge(Computer& pc) {
    auto merged = pc.session->merge();
    if (!merged) return fail(merged.status().message());
    // Returns on the first problem, so only that one is printed.
    for (const std::string& problem : merged->problems) return fail(problem);
    std::cout << "merged " << merged->records << " records, " << merged->entriesChanged
              << " entries changed" << std::endl;
    return 0;
}

// Each step makes one random edit: roll 0–5 adds an Entry, 6–8 changes one and 9 deletes one, so
// about 60, 30 and 10 in 100. The same seed on the same ledger repeats the same steps.
int churn(Computer& pc, int count, unsigned seed) {
    std::mt19937 random(seed);
    testing::ScriptedPrompts prompts;
    // Turns off the delete confirmation so that deleteEntries runs without a prompt.
    if (!pc.settings.writeSetting(setting::kDeleteWithoutAsking, "真")) return fail("settings");
    for (int step = 0; step < count; ++step) {
        std::vector<int> ids;
        const Status listed =
            forEachSharedEntry(pc.ledger.cursor(), {}, {}, [&](SharedEntry&& shared) {
                if (shared.place == EntryPlace::Ledger) ids.push_back(shared.entry.id);
            });
        if (!listed) return fail(listed.message());
        // A random day in 2011. The day stops at 28, so every month is valid.
        const DateTime when{
            2011, 1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28), 9, 0,
            0};
        // The note joins the first six characters of the computer id, the seed and the step, so
        // each saved Entry traces back to its computer, run and step.
        const EditorContents contents{EntryKind::Expense, std::to_string(1 + random() % 900), when,
                                      pc.home.computerId.substr(0, 6) + " " + std::to_string(seed) +
                                          "/" + std::to_string(step),
                                      "爸爸"};
        const int roll = static_cast<int>(random() % 10);
        Status done = Status::ok();
        // An empty list forces an add, since a change or a delete needs an id to pick.
        if (roll < 6 || ids.empty()) {
            done = saveEntry(pc.ledger, {pc.ledger.path(), 0}, contents, prompts).status();
        } else if (roll < 9) {
            EntryTarget target{pc.ledger.path(), ids[random() % ids.size()]};
            done = saveEntry(pc.ledger, target, contents, prompts).status();
        } else {
            done = deleteEntries(pc.ledger, pc.ledger.path(), {ids[random() % ids.size()]},
                                 pc.settings, prompts, when)
                       .status();
        }
        if (!done) return fail(done.message());
        // Each save publishes to the share. A publish problem fails the step, so the script stops
        // at the first write that did not go out.
        if (!pc.session->publishProblem().empty()) return fail(pc.session->publishProblem());
        // One line per step lets the driving script count progress.
        std::cout << "saved " << step << std::endl;
    }
    return 0;
}

// Adds one Entry. When a Syncthing config is given, each file the share writes is passed to that
// Syncthing's scan, and a failed scan fails the command.
int saveOne(Computer& pc, const std::string& note, const std::string& syncthingConfig) {
    Status scanned = Status::ok();
    const SyncthingLink link = userSyncthing({syncthingConfig}, "");
    if (!syncthingConfig.empty()) {
        // Each write overwrites scanned, so only the last scan's outcome is checked.
        pc.session->onWritten([&](const std::string& changed) { scanned = link.scan(changed); });
    }
    testing::ScriptedPrompts prompts;
    const EditorContents contents{EntryKind::Expense, "5", {2011, 1, 1, 9, 0, 0}, note, "妈妈"};
    if (Status saved = saveEntry(pc.ledger, {pc.ledger.path(), 0}, contents, prompts).status();
        !saved) {
        return fail(saved.message());
    }
    pc.session->onWritten({});  // the link and the outcome end here
    if (!pc.session->publishProblem().empty()) return fail(pc.session->publishProblem());
    // Checked after the publish problem, so a failed publish is reported before a failed scan.
    if (!scanned) return fail(scanned.message());
    std::cout << "saved" << std::endl;
    return 0;
}

// Merges in a loop until an Entry with the note shows up in any place or the seconds run out; the
// 20 ms sleep keeps the loop from spinning.
int await(Computer& pc, const std::string& note, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        auto merged = pc.session->merge();
        if (!merged) return fail(merged.status().message());
        bool found = false;
        const Status listed = forEachSharedEntry(
            pc.ledger.cursor(), {}, {},
            [&](SharedEntry&& shared) { found = found || shared.entry.note == note; });
        if (!listed) return fail(listed.message());
        if (found) {
            std::cout << "arrived" << std::endl;
            return 0;
        }
        // The program merges as soon as the folder changes; a short poll stands in.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fail("no Entry \"" + note + "\" arrived in " + std::to_string(seconds) + " s");
}

// Prints one line per shared Entry, ordered by global id, so that dumps from two roots can be
// compared as text. Each line holds the id, the place as a number, the change stamp as
// millis.counter.computer, and the fields and deletedAt of every Entry that is not Gone.
int dump(Computer& pc) {
    std::map<std::string, std::string> lines;
    const Status listed = forEachSharedEntry(pc.ledger.cursor(), {}, {}, [&](SharedEntry&& shared) {
        const Entry& entry = shared.entry;
        std::string line = shared.globalId + "|" + std::to_string(int(shared.place)) + "|" +
                           std::to_string(shared.changed.millis) + "." +
                           std::to_string(shared.changed.counter) + "." + shared.changed.computer;
        // For a Gone Entry only the id, place and stamp are printed.
        if (shared.place != EntryPlace::Gone) {
            line += "|" + entry.dateText + "|" + std::to_string(entry.income) + "|" +
                    std::to_string(entry.expense) + "|" + entry.note + "|" + entry.person + "|" +
                    shared.deletedAt;
        }
        // emplace keeps the first line if a global id comes twice.
        lines.emplace(shared.globalId, std::move(line));
    });
    if (!listed) return fail(listed.message());
    for (const auto& [id, line] : lines) std::cout << line << '\n';
    return 0;
}

// share and join run before open, because they make the ledger that open looks for. Every other
// command first opens the computer's ledger and its share.
int run(int argc, char** argv) {
    if (argc < 3) return fail("usage: share|join|churn|merge|merge-loop|dump <root> ...");
    const std::string command = argv[1];
    Computer pc(argv[2]);
    if (pc.home.computerId.empty()) return fail("cannot keep this computer's id");
    if (command == "share" && argc == 5) return share(pc, argv[3], argv[4]);
    if (command == "join" && argc == 5) return join(pc, argv[3], argv[4]);
    if (Status opened = pc.open(); !opened) return fail(opened.message());
    if (command == "churn" && argc == 5) {
        // atoi and atoll give 0 for text that is no number, so a bad count makes churn do nothing.
        return churn(pc, std::atoi(argv[3]), static_cast<unsigned>(std::atoll(argv[4])));
    }
    if (command == "merge") return printMerge(pc);
    if (command == "merge-loop") {
        // Runs until the process is killed or a merge fails, whose exit code is returned.
        for (;;) {
            if (int failed = printMerge(pc)) return failed;
        }
    }
    if (command == "dump") return dump(pc);
    // An optional fifth argument names a Syncthing config; without it saveOne gets an empty path
    // and does no scan.
    if (command == "save" && (argc == 4 || argc == 5)) {
        return saveOne(pc, argv[3], argc == 5 ? argv[4] : "");
    }
    if (command == "await" && argc == 5) return await(pc, argv[3], std::atoi(argv[4]));
    return fail("unknown command " + command);
}

}  // namespace
}  // namespace pennywren

int main(int argc, char** argv) { return pennywren::run(argc, argv); }
