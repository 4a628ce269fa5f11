#pragma once

#include <QIcon>

#include "entries/entry_listing.h"

namespace pennywren::artwork {

// The 16 × 16 icons of the entry list.
QIcon listIcon(ListIcon icon);
// The small picture beside the amount box that opens the keypad.
QIcon keypadIcon();

}  // namespace pennywren::artwork
