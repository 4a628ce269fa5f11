// Saves entries through the editor's save in a loop until it is killed,
// printing "saved <timestamp>" once each save has returned:
//   pennywren_save_loop LEDGER_FOLDER RUN
#include <cstdio>
#include <cstdlib>
#include <string>

#include "entries/entry_editing.h"
#include "ledger/current_ledger.h"
#include "ledger/date_texts.h"

using namespace pennywren;

namespace {

class SilentPrompts : public Prompts {
  public:
    void showMessage(const std::string&, const std::string& text, MessageIcon) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    // Every question is answered no and every text request gets empty text, so saveEntry never
    // waits for input. Messages go to stderr, which leaves stdout holding only the "saved" lines.
    bool askYesNo(const std::string&, const std::string&, MessageIcon) override { return false; }
    bool askToSave(const std::string&, const std::string&, MessageIcon) override { return false; }
    std::string askText(const std::string&, bool) override { return {}; }
    std::string askNewPassword(const std::string&) override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
    // Exactly two arguments are needed, the folder and the run number. Any other count exits with
    // 2, which differs from the 1 that a failed open or save gives.
    if (argc != 3) return 2;
    const std::string folder = argv[1];
    // atoi gives 0 for text that is not a number, so such a run dates its entries 2000-01-01.
    const int run = std::atoi(argv[2]);
    CurrentLedger ledger;
    if (Status opened = ledger.open(folder, "baby.mdb"); !opened) {
        std::fprintf(stderr, "%s\n", opened.message().c_str());
        return 1;
    }
    SilentPrompts prompts;
    static const char* const kNotes[] = {"奶粉", "尿不湿", "玩具"};
    for (int i = 0;; ++i) {
        // Each entry's moment names it: run r, save i.
        DateTime when = addDays({2000, 1, 1, 0, 0, 0}, run);
        // The moment counts up from i: i = 3725 gives 01:02:05. After 86400 saves the time wraps
        // to 00:00:00 and moments repeat.
        when.hour = i / 3600 % 24;
        when.minute = i / 60 % 60;
        when.second = i % 60;
        const EditorContents contents{EntryKind::Expense, "5", when, kNotes[i % 3], "妈妈"};
        const auto saved = saveEntry(ledger, {ledger.path(), 0}, contents, prompts);
        // The loop stops on a failed save or on any outcome other than Saved.
        if (!saved || *saved != SaveOutcome::Saved) return 1;
        std::printf("saved %s\n", timestampText(contents.when).c_str());
        // Flushing sends each line to the reader before a kill can cut it off.
        std::fflush(stdout);
    }
}
