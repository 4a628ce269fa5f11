#pragma once

#include <string>

#include "ledger/current_ledger.h"
#include "platform/date_time.h"
#include "platform/prompts.h"

namespace pennywren {

// "撤销删除", "撤销修改" or "撤销添加" for the action an undo would take back;
// "撤销" when there is none.
std::string undoCaption(const EntryHistory& history);
// "重做删除", "重做修改" or "重做添加"; "重做" when there is nothing to redo.
std::string redoCaption(const EntryHistory& history);

enum class UndoOutcome { Nothing, Done, Refused };

// Takes back the latest action of this session on the ledger at the path (the
// current one), in one write: a deletion comes back from the bin (under the old numbers where
// they are free), a change gets every column back, an addition is removed (a
// large import too, which then cannot be redone). When an Entry it would act
// on is no longer as the action left it (another window or the bin changed
// it), the user is told, nothing is written and the action is dropped, so
// older ones can still be undone. Learned counts stay.
Result<UndoOutcome> undoLastAction(CurrentLedger& ledger, const std::string& ledgerPath,
                                   Prompts& prompts);
// Does the latest undone action again; a deletion is marked with `now`.
Result<UndoOutcome> redoLastAction(CurrentLedger& ledger, const std::string& ledgerPath,
                                   Prompts& prompts, const DateTime& now);

}  // namespace pennywren
