#pragma once

#include <QStringList>

class QTreeView;

namespace pennywren {

// Sizes a list's columns for what they hold when full, so that an empty list
// shows them as wide as a filled one: each as wide as its title or its sample
// text, whichever is wider, and still to be dragged; `stretchColumn` takes
// the width the others leave.
void sizeColumnsForSamples(QTreeView* list, const QStringList& samples, int stretchColumn);

}  // namespace pennywren
