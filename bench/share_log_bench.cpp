// A computer's share log of 100,000 records of 200 bytes: opening its writer,
// which finds the end of the last segment, and reading the whole log.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>

#include "bench_ledger.h"
#include "sharing/share_log.h"

namespace pennywren::bench {
namespace {

constexpr char kLedger[] = "0123456789abcdef0123456789abcdef";
constexpr char kComputer[] = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
constexpr int kRecords = 100000;

const ShareKey& benchKey() {
    static const ShareKey key = *ShareKey::fromStored(std::string(32, 'k'));
    return key;
}

// A share folder whose computer appended the records `batch` at a time; made
// once per batch size. In one batch the log is one segment of 25 MB; in
// batches of 1,000 it moves to a second one after 16 MiB.
const std::string& filledShare(int batch) {
    static std::map<int, std::string> made;
    if (const auto found = made.find(batch); found != made.end()) return found->second;
    const std::string share = scratchFolder("share" + std::to_string(batch));
    auto writer = LogWriter::open(share, kLedger, kComputer, benchKey());
    if (!writer) std::abort();
    std::vector<std::string> payloads;
    for (int i = 0; i < kRecords; ++i) {
        payloads.push_back(std::to_string(i) + std::string(200 - std::to_string(i).size(), 'p'));
        if (payloads.size() == static_cast<std::size_t>(batch) || i + 1 == kRecords) {
            if (!writer->append(payloads)) std::abort();
            payloads.clear();
        }
    }
    return made[batch] = share;
}

void BM_ShareLogOpenWriterAfter100kRecords(benchmark::State& state) {
    const std::string& share = filledShare(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto writer = LogWriter::open(share, kLedger, kComputer, benchKey());
        if (!writer || writer->lastSequence() != kRecords) state.SkipWithError("open");
    }
}
BENCHMARK(BM_ShareLogOpenWriterAfter100kRecords)
    ->ArgName("batch")
    ->Arg(1000)
    ->Arg(kRecords)
    ->Unit(benchmark::kMillisecond);

void BM_ShareLogRead100kRecords(benchmark::State& state) {
    const std::string& share = filledShare(1000);
    for (auto _ : state) {
        LogPosition at;
        std::size_t records = 0;
        for (;;) {
            const auto read = readLog(share, kLedger, kComputer, benchKey(), at, 10000);
            if (!read) state.SkipWithError("read");
            if (!read || read->records.empty()) break;
            records += read->records.size();
            at = read->next;
        }
        if (records != kRecords) state.SkipWithError("count");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ShareLogRead100kRecords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pennywren::bench
