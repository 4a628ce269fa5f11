#pragma once

namespace pennywren {

// Qt 6.4 names a drop-down list on Linux by its current item, so a screen
// reader says "2008" where the list is the birthday's year. Installs an
// accessible interface for drop-down lists whose name is their accessible
// name or, without one, their label's text, and whose value is the current
// item. Call once, after the application object exists.
void nameDropDownListsByTheirLabels();

}  // namespace pennywren
