#pragma once

class QDateTimeEdit;

namespace pennywren {

// Lets a date box take typed digits wherever the user put the cursor: a click
// chooses the part (year, month, day...) under it, and with the whole text
// chosen the digits fill it from the year on ("20261203"). Qt's own box
// ignores digits typed after a full part, which reads as a box that takes none.
void acceptTypedDigits(QDateTimeEdit* edit);

}  // namespace pennywren
