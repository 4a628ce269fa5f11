/*
 * Keeps an open ledger in step with a share folder. attach reads the ledger's share state and this
 * computer's kept key, opens the LogWriter and subscribes to Entry changes. Each change then
 * publishes the Entry states changed since sent_, and any profile or notepad row marked changed,
 * as records in this computer's log. merge reads every computer's log in batches through
 * mergeBatch, applies each batch with its new log position in one EntryWrite transaction, and asks
 * computers whose records were lost to send again. keepSentMark writes into the ledger how far
 * sending got, after merges and on destruction.
 */
#include "sharing/share_session.h"

#include <algorithm>
#include <filesystem>

#include "entries/entry_writes.h"
#include "ledger/entry_stamps.h"
#include "ledger/ledger_profile.h"
#include "ledger/templates.h"
#include "ledger/text_helpers.h"
#include "platform/files.h"
#include "platform/global_ids.h"
#include "sharing/clock_skew.h"
#include "sharing/log_segments.h"
#include "sharing/share_description.h"
#include "sharing/share_key_file.h"
#include "sharing/share_records.h"
#include "sharing/share_state.h"
#include "sharing/shared_rows.h"

namespace pennywren {

namespace {

// Records merged per write: a batch is one transaction, one announcement and
// one settling of the months it touched.
constexpr std::size_t kRecordsPerMerge = 10000;
// The most of a ledger's name a joined ledger's file name takes.
constexpr std::size_t kLongestFileNameBytes = 200;
// Records written per flush while a large change is sent.
constexpr std::size_t kRecordsPerFlush = 20;

// No separator is added: the key file's path is keyFolder followed directly by the ledger id and
// .key, so keyFolder must end with a separator.
std::string keyPathOf(const ShareHome& home, const std::string& ledgerId) {
    return home.keyFolder + ledgerId + ".key";
}

// Adds a slash only when needed: /s with x and /s/ with x both give /s/x, and an empty parent
// gives just x.
std::string joined(const std::string& parent, const std::string& name) {
    return parent.empty() || parent.back() == '/' ? parent + name : parent + "/" + name;
}

// The shares the ledger file takes part in now, and took part in until its
// sharing stopped; empty when none.
struct LedgerShares {
    std::string current;
    std::string stopped;
};
// A file that cannot be connected gives empty shares rather than an error, so the scan in
// joinShare passes over it. A share state that fails to read, or is absent, leaves current empty.
LedgerShares sharesOfLedgerFile(const std::string& path) {
    LedgerStore store;
    if (!store.connect(path)) return {};
    LedgerCursor cursor;
    store.bindCursor(cursor);
    LedgerShares shares;
    if (const auto state = readShareState(cursor); state && *state) {
        shares.current = (*state)->ledgerId;
    }
    if (const auto stopped = readStoppedShareId(cursor)) shares.stopped = *stopped;
    return shares;
}

// A file name in the folder for a ledger of this name that no file has yet.
std::string freeLedgerFileName(const std::string& folder, std::string name) {
    // Slashes and NUL bytes become underscores, so a/b gives a_b. A name left empty, or . or ..,
    // takes the default name.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; }, '_');
    if (name.empty() || name == "." || name == "..") name = "共享帐本";
    // A file name holds at most 255 bytes, " (2)" and ".mdb" included: a long
    // name is cut at a whole character.
    if (name.size() > kLongestFileNameBytes) {
        std::size_t cut = kLongestFileNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return fileNamePart(freeFilePath(folder, name, ".mdb"));
}

}  // namespace

ShareSession::ShareSession(CurrentLedger& ledger, std::string ledgerPath, std::string folder,
                           std::string ledgerId, ShareHome home, ShareKey key, LogWriter writer)
    : ledger_(ledger),
      ledgerPath_(std::move(ledgerPath)),
      folder_(std::move(folder)),
      ledgerId_(std::move(ledgerId)),
      home_(std::move(home)),
      key_(std::move(key)),
      writer_(std::move(writer)),
      changes_(ledger_.onEntriesChanged([this](const EntryChanges&) {
          // Runs at each change of Entries. A failed publish is not reported to the code that made
          // the change; its message is kept in publishProblem_, and a later success clears it.
          const Status sent = publish();
          publishProblem_ = sent ? std::string() : sent.message();
      })) {}

// Gives an empty pointer, not an error, for a ledger that is not shared. Once the session exists,
// a failure of its first publish or name note does not fail the attach; the message waits in
// publishProblem_, which takeInShare checks.
Result<std::unique_ptr<ShareSession>> ShareSession::attach(CurrentLedger& ledger,
                                                           const std::string& ledgerPath,
                                                           const ShareHome& home) {
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    auto state = readShareState(ledger.cursor());
    if (!state) return state.status();
    if (!*state) return std::unique_ptr<ShareSession>();
    if (home.computerId.empty()) return Status::ioError("这台电脑的编号无法保存在设置中, 无法共享");
    auto key = readKeptShareKey(keyPathOf(home, (*state)->ledgerId));
    if (!key) {
        return key.status().withContext("此帐本共享在 " + (*state)->folder +
                                        ", 但这台电脑上的共享密钥无法使用: ");
    }
    ledger.setComputerId(home.computerId);
    // The mark of another computer id (the data folder was copied, or this
    // computer took a new id) says nothing of this one's log.
    const LogMark written = (*state)->writer == home.computerId ? (*state)->written : LogMark{};
    auto writer =
        LogWriter::open((*state)->folder, (*state)->ledgerId, home.computerId, *key, written);
    if (!writer) {
        return writer.status().withContext("共享文件夹 " + (*state)->folder + " 无法使用: ");
    }
    std::unique_ptr<ShareSession> session(new ShareSession(ledger, ledgerPath, (*state)->folder,
                                                           (*state)->ledgerId, home, *key,
                                                           std::move(writer).value()));
    // Both marks start from the ledger's kept state, so keepSentMark writes nothing until a send
    // moves them, and the first publish lists only what changed after the kept time.
    session->sent_ = session->keptSent_ = (*state)->sent;
    session->keptWritten_ = written;
    // What was written while the program ended before it could send it goes now.
    Status sent = session->publish();
    // The name note goes out only after a successful publish, so only the first of the two
    // failures is kept.
    if (sent) sent = session->tellName(home.computerName);
    session->publishProblem_ = sent ? std::string() : sent.message();
    return session;
}

// Makes a new share. It checks that the ledger is open and not shared and that the passphrase is
// not empty. It then derives a key from a new salt, writes the description into a folder named
// from the new ledger id under parent, and keeps the key on this computer. Finally it records the
// share state, attaches and sends every Entry. The share takes the profile name, or the file name
// without its extension when the profile name is empty.
Result<std::unique_ptr<ShareSession>> ShareSession::shareInto(CurrentLedger& ledger,
                                                              const std::string& ledgerPath,
                                                              const std::string& parent,
                                                              std::string_view passphrase,
                                                              const ShareHome& home) {
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    if (passphrase.empty()) return Status::refused("共享密码不能为空。");
    if (home.computerId.empty()) return Status::ioError("这台电脑的编号无法保存在设置中, 无法共享");
    auto shared = readShareState(ledger.cursor());
    if (!shared) return shared.status();
    if (*shared) return Status::refused("此帐本已经共享在 " + (*shared)->folder + "。");

    const std::string ledgerId = newGlobalId();
    const std::string salt = ShareKey::newSalt();
    auto key = ShareKey::derive(passphrase, salt, kKeyCost);
    if (!key) return key.status();
    const std::string name =
        ledger.profile().name.empty() ? stripExtension(ledger.fileName()) : ledger.profile().name;
    auto description = describeNewShare(ledgerId, name, *key, salt);
    if (!description) return description.status();
    const std::string folder = joined(parent, shareFolderName(ledgerId));
    if (Status written = writeShareDescription(folder, *description); !written) return written;
    if (Status folders = makeFolders(home.keyFolder); !folders) return folders;
    if (Status kept = keepShareKey(keyPathOf(home, ledgerId), *key); !kept) return kept;
    // The share state and both row marks commit together: either the ledger is shared with both
    // rows marked to go out, or none of it is recorded.
    if (Status kept = ledger.store().inTransaction([&] {
            Status kept = keepShareState(ledger.cursor(), {ledgerId, folder, HybridTime{}});
            // The profile and the notepad go out with the Entries.
            for (SharedRow row : {SharedRow::Profile, SharedRow::Notepad}) {
                if (kept) kept = markRowChanged(ledger.cursor(), row, true);
            }
            return kept;
        });
        !kept) {
        return kept;
    }
    auto session = attach(ledger, ledgerPath, home);
    if (!session) return session.status();
    // Everything the ledger holds goes out first, whoever changed it last.
    auto sent = (*session)->send([&](const std::function<void(SharedEntry &&)>& visit) {
        return forEachSharedEntry(ledger.cursor(), {}, {}, visit);
    });
    if (!sent) return sent.status();
    // Counts the whole ledger as sent from its clock and keeps that at once, so a later attach
    // does not send everything again.
    auto last = readLedgerClock(ledger.cursor());
    if (!last) return last.status();
    (*session)->sent_ = *last;
    if (Status kept = (*session)->keepSentMark(); !kept) return kept;
    return session;
}

// Resetting the session runs its destructor, which keeps the sent mark, before attach builds a
// session under home's id. attach drops a writer mark kept for another id, so the writer opens
// with an empty mark, and every Entry then goes out again.
Result<std::unique_ptr<ShareSession>> ShareSession::takeNewId(std::unique_ptr<ShareSession> session,
                                                              const ShareHome& home) {
    CurrentLedger& ledger = session->ledger_;
    const std::string path = session->ledgerPath_;
    session.reset();  // keeps how far it sent
    auto attached = attach(ledger, path, home);
    if (!attached) return attached.status();
    if (!*attached) return Status::refused("此帐本没有共享。");
    auto sent = (*attached)->send([&](const std::function<void(SharedEntry &&)>& visit) {
        return forEachSharedEntry(ledger.cursor(), {}, {}, visit);
    });
    if (!sent) return sent.status();
    return attached;
}

// Groups the listed states into records of kEntriesPerRecord and appends kRecordsPerFlush records
// per write. Example: 10,250 states give 20 full records appended together at the 10,000th state,
// then one record of 250 appended by the final flush. Returns the latest change time listed, or a
// default HybridTime when nothing was listed.
Result<HybridTime> ShareSession::send(
    const std::function<Status(const std::function<void(SharedEntry&&)>&)>& states) {
    HybridTime latest;
    std::vector<SharedEntry> batch;
    std::vector<std::string> payloads;
    Status appended = Status::ok();
    const auto flush = [&] {
        if (!batch.empty()) payloads.push_back(encodeEntryStates(batch));
        batch.clear();
        // After one append fails, later flushes drop their payloads without writing them while the
        // listing runs to its end; the first failure is the one returned.
        if (!payloads.empty() && appended) {
            appended = writer_.append(payloads).status();
            if (appended) tellWritten();
        }
        payloads.clear();
    };
    const Status listed = states([&](SharedEntry&& state) {
        if (latest < state.changed) latest = state.changed;
        batch.push_back(std::move(state));
        if (batch.size() == kEntriesPerRecord) {
            payloads.push_back(encodeEntryStates(batch));
            batch.clear();
            if (payloads.size() == kRecordsPerFlush) flush();
        }
    });
    if (!listed) return listed;
    flush();
    if (!appended) return appended.withContext("无法写入共享文件夹 " + folder_ + ": ");
    return latest;
}

// A destructor cannot report a failure, so a failed keep is dropped.
ShareSession::~ShareSession() { (void)keepSentMark(); }

void ShareSession::tellWritten() const {
    if (written_) written_(computerFolderOf(folder_, home_.computerId));
}

// A stopped session sends nothing. sent_ moves only forward and only after a successful send, so a
// failed publish lists the same Entries again next time. Rows go out only after the Entries went.
Status ShareSession::publish() {
    if (stopped_) return Status::ok();
    if (Status current = ledger_.confirm(ledgerPath_); !current) return current;
    auto latest = send([&](const std::function<void(SharedEntry &&)>& visit) {
        Status listed = forEachSharedEntry(ledger_.cursor(), home_.computerId, sent_, visit);
        // Written here before the ledger knew this computer's id: sent as they are.
        if (listed) listed = forEachUnstampedEntry(ledger_.cursor(), sent_, visit);
        return listed;
    });
    if (!latest) return latest.status();
    if (sent_ < *latest) sent_ = *latest;
    return publishRows();
}

// For each row marked changed here, it reads the row's values and stamps a time from a clock
// seeded with the ledger's last time. It appends the row, then in one transaction moves the ledger
// clock to that stamp and records the row as sent at it. The append comes first, so a failing
// transaction returns with the record already in the log.
Status ShareSession::publishRows() {
    for (SharedRow row : {SharedRow::Profile, SharedRow::Notepad}) {
        auto changed = rowChangedHere(ledger_.cursor(), row);
        if (!changed) return changed.status();
        if (!*changed) continue;
        auto values = readRowValues(ledger_.cursor(), row);
        if (!values) return values.status();
        auto last = readLedgerClock(ledger_.cursor());
        if (!last) return last.status();
        HybridClock clock(home_.computerId, *last);
        const SharedRowState state{row, clock.stamp(wallClockMillis()), std::move(values).value()};
        if (auto appended = writer_.append({encodeRowState(state)}); !appended) {
            return appended.status().withContext("无法写入共享文件夹 " + folder_ + ": ");
        }
        tellWritten();
        if (Status kept = ledger_.store().inTransaction([&] {
                Status done = keepLedgerClock(ledger_.cursor(), state.changed);
                if (done) {
                    done = keepRowSent(ledger_.cursor(), row, state.changed);
                }
                return done;
            });
            !kept) {
            return kept;
        }
    }
    return Status::ok();
}

// Only an incoming time strictly later than the local one replaces the row; equal times keep the
// local values. The report flag set here makes mergeBatch reload the profile after its commit.
Status ShareSession::takeRow(EntryWrite& write, const SharedRowState& state, MergeReport& report) {
    auto local = readRowTime(write.cursor(), state.row);
    if (!local) return local.status();
    if (!(*local < state.changed)) return Status::ok();
    if (Status written = writeRowState(write.cursor(), state); !written) return written;
    write.takeTime(state.changed);
    (state.row == SharedRow::Profile ? report.profileChanged : report.notepadChanged) = true;
    return Status::ok();
}

// Writes nothing once stopped, because keeping the state would record the share again after stop
// forgot it. It also writes nothing when neither sent_ nor the writer's mark moved. The computer
// id goes with the mark so that attach can spot a mark kept for another id. The kept copies change
// only after the transaction succeeds, so a failure is tried again at the next call.
Status ShareSession::keepSentMark() {
    if (stopped_ || (sent_ == keptSent_ && writer_.written() == keptWritten_)) return Status::ok();
    if (Status current = ledger_.confirm(ledgerPath_); !current) return current;
    const ShareState state{ledgerId_, folder_, sent_, writer_.written(), home_.computerId};
    if (Status kept =
            ledger_.store().inTransaction([&] { return keepShareState(ledger_.cursor(), state); });
        !kept) {
        return kept;
    }
    keptSent_ = sent_;
    keptWritten_ = writer_.written();
    return Status::ok();
}

// Sends every Entry this computer stamped, from the start, and each row it changed last with the
// row's kept time rather than a new stamp, so receivers holding that row keep their equal time. A
// resent mark follows, which clears the loss others report for this computer, and the resend time
// is kept so kResendDays is counted from it.
Status ShareSession::resendOwn() {
    auto sent = send([&](const std::function<void(SharedEntry &&)>& visit) {
        return forEachSharedEntry(ledger_.cursor(), home_.computerId, HybridTime{}, visit);
    });
    if (!sent) return sent.status();
    for (SharedRow row : {SharedRow::Profile, SharedRow::Notepad}) {
        auto changed = readRowTime(ledger_.cursor(), row);
        if (!changed) return changed.status();
        if (changed->computer != home_.computerId) continue;
        auto values = readRowValues(ledger_.cursor(), row);
        if (!values) return values.status();
        const SharedRowState state{row, *changed, std::move(values).value()};
        if (auto appended = writer_.append({encodeRowState(state)}); !appended) {
            return appended.status().withContext("无法写入共享文件夹 " + folder_ + ": ");
        }
    }
    if (auto marked = writer_.append({encodeResentMark()}); !marked) {
        return marked.status().withContext("无法写入共享文件夹 " + folder_ + ": ");
    }
    tellWritten();
    return ledger_.store().inTransaction(
        [&] { return keepResentMillis(ledger_.cursor(), wallClockMillis()); });
}

// Reads up to kRecordsPerMerge records of one computer's log from where its last merge stopped and
// applies them in one transaction. Returns true when the caller should call again, and false when
// the log is read out, is waiting, or a record is held back for a clock far ahead. Problems,
// ignored files and losses reach the report even when no record is taken.
Result<bool> ShareSession::mergeBatch(const std::string& computer, MergeReport& report,
                                      std::vector<std::string>& askResend) {
    auto logs = readMergedLogs(ledger_.cursor());
    if (!logs) return logs.status();
    // Indexing the copy gives a default-built entry for a computer not merged before.
    MergedLog merged = (*logs)[computer];
    const std::int64_t now = wallClockMillis();
    const auto wait = waits_.find(computer);
    // Gaps are passed only after the read has waited at this same position for kGapWaitMillis;
    // waits_ holds where each wait began and when.
    const bool passGaps = wait != waits_.end() && wait->second.first == merged.position &&
                          now - wait->second.second >= kGapWaitMillis;
    auto read =
        readLog(folder_, ledgerId_, computer, key_, merged.position, kRecordsPerMerge, passGaps);
    if (!read) return read.status();
    if (read->waiting.empty()) {
        waits_.erase(computer);
    } else {
        // The start time stays while the read waits at the same place, so the wait can grow old
        // enough to pass the gap.
        if (wait == waits_.end() || wait->second.first != read->next) {
            waits_[computer] = {read->next, now};
        }
        read->ignored.push_back("电脑 " + computer.substr(0, 8) + ": " + read->waiting);
    }
    // Each read lists the folder again, and merge calls this in a loop, so each problem and
    // ignored text is added to the report only once.
    for (const std::string& problem : read->problems) {
        const std::string named = "电脑 " + computer.substr(0, 8) + ": " + problem;
        if (std::find(report.problems.begin(), report.problems.end(), named) ==
            report.problems.end()) {
            report.problems.push_back(named);
        }
    }
    for (std::string& ignored : read->ignored) {
        if (std::find(report.ignored.begin(), report.ignored.end(), ignored) ==
            report.ignored.end()) {
            report.ignored.push_back(std::move(ignored));
        }
    }
    // A mark read in the same batch as a loss may stand before it: the loss
    // then waits for the next one.
    for (const LogRecord& record : read->records) {
        if (holdsResentMark(record.payload)) pendingLoss_.erase(computer);
    }
    // Only the first loss is named, with a count of the rest. The text stays in pendingLoss_, and
    // merge reports it at every run until a resent mark from that computer arrives; meanwhile the
    // computer is asked to send again.
    if (!read->lost.empty()) {
        std::string lost = "电脑 " + computer.substr(0, 8) + ": " + read->lost.front();
        if (read->lost.size() > 1) {
            lost += " (另有 " + std::to_string(read->lost.size() - 1) + " 处)";
        }
        pendingLoss_[computer] = lost + ", 已请它重新发送";
        askResend.push_back(computer);
    }
    if (read->records.empty() && read->next == merged.position) return false;

    auto write = EntryWrite::begin(ledger_, ledgerPath_);
    if (!write) return write.status();
    // home_.clock, when set, gives the time for the far-ahead test; otherwise the wall clock does.
    const std::int64_t clockNow = home_.clock ? home_.clock->nowMillis() : wallClockMillis();
    // A record with a time far ahead of this computer's clock waits, with the
    // ones after it, until the clocks agree.
    std::optional<std::int64_t> heldAhead;
    std::size_t taken = 0;
    std::size_t before = 0;  // the records before one held back
    int changed = 0;
    for (const LogRecord& record : read->records) {
        // The held record is counted here too; it is counted back below.
        ++before;
        // A resend request addressed to this computer sets resendAsked_, which merge acts on after
        // all logs are read. Requests and resent marks are neither taken nor held.
        if (const auto asked = resendRequestOf(record.payload)) {
            resendAsked_ = resendAsked_ || *asked == home_.computerId;
            continue;
        }
        if (holdsResentMark(record.payload)) continue;
        if (holdsComputerNote(record.payload)) {
            auto note = decodeComputerNote(record.payload);
            Status kept = note.status();
            // A note is kept under the computer whose log holds it. A note that does not decode
            // fails the batch, named by its record number.
            if (kept) kept = keepComputerNote((*write)->cursor(), computer, *note);
            if (!kept) return kept.withContext("第 " + std::to_string(record.sequence) + " 条: ");
            continue;
        }
        if (holdsRowState(record.payload)) {
            auto row = decodeRowState(record.payload);
            Status took = row.status();
            // A row whose time is too far ahead stops the batch before that row is taken.
            if (took) heldAhead = farAheadBy(row->changed, clockNow);
            if (heldAhead) break;
            if (took) took = takeRow(**write, *row, report);
            if (!took) return took.withContext("第 " + std::to_string(record.sequence) + " 条: ");
            ++taken;
            continue;
        }
        auto states = decodeEntryStates(record.payload);
        if (!states) {
            return states.status().withContext("第 " + std::to_string(record.sequence) + " 条: ");
        }
        for (const SharedEntry& state : *states) {
            // A single far-ahead state holds back its whole record, and none of that record's
            // states are applied. The largest lead is kept for the message.
            if (const auto ahead = farAheadBy(state.changed, clockNow)) {
                heldAhead = std::max(heldAhead.value_or(0), *ahead);
            }
        }
        if (heldAhead) break;
        ++taken;
        for (const SharedEntry& state : *states) {
            auto applied = (*write)->applyShared(state);
            if (!applied) return applied.status();
            changed += *applied ? 1 : 0;
            // lastChangeMillis moves only for states stamped by that computer itself, not for
            // states stamped by others that its log carries.
            if (state.changed.computer == computer) {
                merged.lastChangeMillis = std::max(merged.lastChangeMillis, state.changed.millis);
            }
        }
    }
    merged.position = read->next;
    // A held record must not be passed, so the log is read again from the old position for only
    // the records before it, to find the position right after the last record taken. Example: five
    // records read with the fourth held give before 3, and the position after the third is kept. A
    // held first record returns without committing.
    if (heldAhead) {
        report.clockAhead.push_back(clockAheadText(computer, *heldAhead));
        --before;
        if (before == 0) return false;
        auto upTo = readLog(folder_, ledgerId_, computer, key_, (*logs)[computer].position, before,
                            passGaps);
        if (!upTo) return upTo.status();
        merged.position = upTo->next;
    }
    // The new position is kept in the same transaction as the states it covers, so they commit or
    // fail together.
    if (Status kept = keepMergedLog((*write)->cursor(), computer, merged); !kept) return kept;
    if (auto committed = (*write)->commit(); !committed) return committed.status();
    if (report.profileChanged) {
        if (Status reloaded = ledger_.reloadProfile(); !reloaded) return reloaded;
    }
    report.records += static_cast<int>(taken);
    report.entriesChanged += changed;
    return !heldAhead;
}

// Publishes first, then merges each computer listed in the folder batch after batch. A failing
// computer adds a problem, and the others still go on. Afterwards it asks for resends in one
// append, resends this computer's own records when asked or kResendDays after the last resend, and
// keeps the sent mark. Only a wrong ledger or a missing folder fails the call; every other problem
// goes into the report.
Result<MergeReport> ShareSession::merge(MergeScope scope) {
    if (Status current = ledger_.confirm(ledgerPath_); !current) return current;
    // A folder on a disk not plugged in would read as a share nobody wrote to.
    if (!fileExists(folder_)) {
        return Status::notFound("找不到共享文件夹 " + folder_ + ", 没有合并。");
    }
    MergeReport report;
    // What changed here without a write of Entries (the profile, the notepad)
    // goes out at least as often as the merges run.
    const Status sent = publish();
    // A send that failed before and works now is no longer a problem.
    publishProblem_ = sent ? std::string() : sent.message();
    if (!sent) report.problems.push_back(sent.message());
    std::vector<std::string> askResend;
    for (const std::string& computer : listShareComputers(folder_)) {
        if (computer == home_.computerId && scope == MergeScope::OtherComputers) continue;
        for (;;) {
            auto more = mergeBatch(computer, report, askResend);
            if (!more) {
                report.problems.push_back("电脑 " + computer.substr(0, 8) + ": " +
                                          more.status().message());
                break;
            }
            if (!*more) break;
        }
    }
    // Told at every merge until the computer sent its Entries again.
    for (const auto& [computer, lost] : pendingLoss_) report.lost.push_back(lost);
    // A computer with losses in several batches is asked only once.
    std::sort(askResend.begin(), askResend.end());
    askResend.erase(std::unique(askResend.begin(), askResend.end()), askResend.end());
    std::vector<std::string> requests;
    for (const std::string& computer : askResend) requests.push_back(encodeResendRequest(computer));
    if (auto asked = writer_.append(requests); !asked) {
        report.problems.push_back("无法写入共享文件夹 " + folder_ + ": " +
                                  asked.status().message());
    } else if (!requests.empty()) {
        tellWritten();
    }
    auto resent = readResentMillis(ledger_.cursor());
    const std::int64_t now = wallClockMillis();
    if (!resent) {
        report.problems.push_back(resent.status().message());
    } else if (resendAsked_ ||
               (*resent != 0 && now - *resent >= std::int64_t{kResendDays} * 24 * 3600 * 1000)) {
        if (Status sent = resendOwn(); !sent) {
            report.problems.push_back(sent.message());
        } else {
            // The flag clears only after a successful resend, so a failed resend runs again at the
            // next merge.
            resendAsked_ = false;
        }
    } else if (*resent == 0) {
        // A share from before resending counts its days from now.
        if (Status kept = ledger_.store().inTransaction(
                [&] { return keepResentMillis(ledger_.cursor(), now); });
            !kept) {
            report.problems.push_back(kept.message());
        }
    }
    lastMergeMillis_ = wallClockMillis();
    if (Status kept = keepSentMark(); !kept) report.problems.push_back(kept.message());
    return report;
}

// Lists this computer first, with its own latest change and name, then each other computer that
// has a folder in the share. Those take their last change from what merges kept, are marked
// received once their next number is past 1, and take their name and stopped flag from their
// latest note. A computer with a folder but nothing merged shows zero and no name.
Result<std::vector<ShareComputer>> ShareSession::computers() {
    if (Status current = ledger_.confirm(ledgerPath_); !current) return current;
    auto logs = readMergedLogs(ledger_.cursor());
    if (!logs) return logs.status();
    auto notes = readComputerNotes(ledger_.cursor());
    if (!notes) return notes.status();
    // Its own latest change: the ledger's clock also moves on when the
    // others' changes are taken in.
    auto own = latestChangeMillisBy(ledger_.cursor(), home_.computerId);
    if (!own) return own.status();
    std::vector<ShareComputer> computers{
        {home_.computerId, true, *own, home_.computerName, false, true}};
    for (const std::string& id : listShareComputers(folder_)) {
        if (id == home_.computerId) continue;
        ShareComputer computer{id, false, 0, {}, false, false};
        if (const auto found = logs->find(id); found != logs->end()) {
            computer.lastChangeMillis = found->second.lastChangeMillis;
            computer.received = found->second.position.nextSequence > 1;
        }
        if (const auto found = notes->find(id); found != notes->end()) {
            computer.name = found->second.name;
            computer.stopped = found->second.stopped;
        }
        computers.push_back(std::move(computer));
    }
    return computers;
}

Status ShareSession::sendNote(const ComputerNote& note) {
    if (auto appended = writer_.append({encodeComputerNote(note)}); !appended) {
        return appended.status().withContext("无法写入共享文件夹 " + folder_ + ": ");
    }
    tellWritten();
    return Status::ok();
}

// home_.computerName changes even when the name is unchanged. A note goes out only when the name
// differs from the one last sent, and the sent name is kept only after the append succeeds.
Status ShareSession::tellName(const std::string& name) {
    if (stopped_) return Status::ok();
    if (Status current = ledger_.confirm(ledgerPath_); !current) return current;
    home_.computerName = name;
    auto sent = readSentComputerName(ledger_.cursor());
    if (!sent) return sent.status();
    if (*sent == name) return Status::ok();
    if (Status told = sendNote({name, false}); !told) return told;
    return ledger_.store().inTransaction(
        [&] { return keepSentComputerName(ledger_.cursor(), name); });
}

// stopped_ is set only after the share state is forgotten, so if forgetting fails the session goes
// on sharing. Once stopped_ is set, publish, tellName and keepSentMark do nothing. The kept key is
// removed last.
Status ShareSession::stop() {
    if (Status current = ledger_.confirm(ledgerPath_); !current) return current;
    // The others show this computer as stopped. A folder that cannot take the
    // note does not keep the ledger shared: the note is a courtesy.
    (void)sendNote({home_.computerName, true});
    if (Status forgot =
            ledger_.store().inTransaction([&] { return forgetShareState(ledger_.cursor()); });
        !forgot) {
        return forgot;
    }
    stopped_ = true;
    return forgetShareKey(keyPathOf(home_, ledgerId_));
}

// Moves sent_ up to the ledger's clock and keeps it, so the next publish sends nothing the ledger
// holds now.
Status ShareSession::countAllAsSent() {
    if (Status current = ledger_.confirm(ledgerPath_); !current) return current;
    auto last = readLedgerClock(ledger_.cursor());
    if (!last) return last.status();
    if (sent_ < *last) sent_ = *last;
    return keepSentMark();
}

namespace {

// Takes the share in `shareFolder` into the open ledger, which already holds
// the share's state: sends what this computer holds that it has not sent
// (everything, for a ledger that stopped sharing), then takes in every
// computer's log, this computer's own included.
Status takeInShare(CurrentLedger& ledger, const std::string& path, const ShareHome& home,
                   bool newLedger, MergeReport* taken) {
    auto session = ShareSession::attach(ledger, path, home);
    if (!session) return session.status();
    if (!*session) return Status::ioError("帐本没有记下共享");
    if (!(*session)->publishProblem().empty()) {
        return Status::ioError((*session)->publishProblem());
    }
    auto merged = (*session)->merge(ShareSession::MergeScope::AllComputers);
    if (!merged) return merged.status();
    // Changes held back for a clock far ahead are told by the line afterwards.
    if (!merged->problems.empty()) return Status::damaged(merged->problems.front());
    if (taken) *taken = *merged;
    // What a new ledger holds came from the share: nothing of it is sent back.
    return newLedger ? (*session)->countAllAsSent() : Status::ok();
}

// For a new ledger both rows are marked as not changed here, so its own profile does not go out
// over the share's. A ledger that goes on keeps its marks. The state starts with an empty sent
// time.
Status keepJoinedShare(CurrentLedger& ledger, const ShareDescription& description,
                       const std::string& shareFolder, bool newLedger) {
    return ledger.store().inTransaction([&] {
        Status kept =
            keepShareState(ledger.cursor(), {description.ledgerId, shareFolder, HybridTime{}});
        // A new ledger's own name is no change: the share's profile comes in.
        // A ledger going on sends what changed here meanwhile, as marked.
        for (SharedRow row : {SharedRow::Profile, SharedRow::Notepad}) {
            if (kept && newLedger) kept = markRowChanged(ledger.cursor(), row, false);
        }
        return kept;
    });
}

// Joins the share again with the ledger that took part in it until its
// sharing stopped: through `current` when that is the ledger open in the program.
Result<std::string> continueShare(const std::string& ledgerFolder, const std::string& fileName,
                                  const ShareDescription& description, const ShareKey& key,
                                  const std::string& shareFolder, const ShareHome& home,
                                  MergeReport* taken, CurrentLedger* current) {
    // Uses the ledger open in the program when its path is this file, and opens the file
    // otherwise. Any failure after the open forgets the share state and the kept key again.
    const std::string path = withBackslash(ledgerFolder) + fileName;
    CurrentLedger own;
    const bool isOpen = current && current->isOpen() && current->path() == path;
    CurrentLedger& ledger = isOpen ? *current : own;
    if (!isOpen) {
        if (Status opened = ledger.open(ledgerFolder, fileName); !opened) {
            return opened.withContext("没有加入共享帐本: ");
        }
    }
    Status kept = makeFolders(home.keyFolder);
    if (kept) kept = keepShareKey(keyPathOf(home, description.ledgerId), key);
    if (kept) kept = keepJoinedShare(ledger, description, shareFolder, false);
    if (kept) kept = takeInShare(ledger, path, home, false, taken);
    if (!kept) {
        // The ledger stays as it was before the join: not shared.
        (void)ledger.store().inTransaction([&] { return forgetShareState(ledger.cursor()); });
        (void)forgetShareKey(keyPathOf(home, description.ledgerId));
        return kept.withContext("没有加入共享帐本: ");
    }
    return path;
}

}  // namespace

// Reads and unlocks the share's description, then scans the .mdb files in ledgerFolder. A file
// already in this share refuses the join, and a file that stopped this share is continued instead
// of a new one being made. Directory order is unspecified, so which of several stopped files is
// chosen is unspecified too. Otherwise a new ledger is made from the template, named, opened,
// given the key and share state, and filled from the share.
Result<std::string> joinShare(const std::string& shareFolder, std::string_view passphrase,
                              const std::string& ledgerFolder, const ShareHome& home,
                              MergeReport* taken, CurrentLedger* current) {
    auto description = readShareDescription(shareFolder);
    if (!description) return description.status();
    auto unlocked = unlockShare(*description, passphrase);
    if (!unlocked) return unlocked.status();
    const ShareKey* key = &unlocked->key;
    const std::string& name = unlocked->name;
    std::error_code error;
    std::string stopped;
    for (const auto& file : std::filesystem::directory_iterator(ledgerFolder, error)) {
        const std::string path = file.path().string();
        if (file.path().extension() != ".mdb") continue;
        const LedgerShares shares = sharesOfLedgerFile(path);
        if (shares.current == description->ledgerId) {
            return Status::refused("这个共享帐本已经加入过了: " + path);
        }
        if (shares.stopped == description->ledgerId && stopped.empty()) stopped = path;
    }
    if (!stopped.empty()) {
        return continueShare(ledgerFolder, fileNamePart(stopped), *description, *key, shareFolder,
                             home, taken, current);
    }
    const std::string fileName = freeLedgerFileName(ledgerFolder, name);
    const std::string path = ledgerFolder + fileName;
    if (Status made = writeLedgerTemplate(path); !made) return made;
    // Turns any failure from here on into removal of the new file and of the kept key.
    const auto builtOrRemoved = [&](Status built) -> Result<std::string> {
        if (built) return path;
        (void)removeFileIfPresent(path);
        (void)forgetShareKey(keyPathOf(home, description->ledgerId));
        return built.withContext("没有加入共享帐本: ");
    };
    if (Status named = saveLedgerProfile(path, name, PasswordChange::Keep); !named) {
        return builtOrRemoved(named);
    }
    CurrentLedger ledger;
    if (Status opened = ledger.open(ledgerFolder, fileName); !opened) return builtOrRemoved(opened);
    Status kept = makeFolders(home.keyFolder);
    if (kept) kept = keepShareKey(keyPathOf(home, description->ledgerId), *key);
    if (kept) kept = keepJoinedShare(ledger, *description, shareFolder, true);
    if (kept) kept = takeInShare(ledger, path, home, true, taken);
    // Closed before builtOrRemoved, which may remove the file.
    ledger.close();
    return builtOrRemoved(kept);
}

}  // namespace pennywren
