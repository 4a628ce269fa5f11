#pragma once

#include <QString>

class QComboBox;
class QFont;

namespace pennywren {

// Text the user typed or imported (a name, a description) for places that read
// rich text, such as chart labels, legends and tooltips: escaped, so markup
// shows as typed and never loads or runs anything.
QString asRichText(const QString& plain);

// User text shortened with "…" to fit the width in the font, so that no text
// sets a window's size.
QString elided(const QString& text, const QFont& font, int pixels);

// A chooser of user texts keeps its width whatever they hold; its list shows
// long ones elided.
void keepChooserWidth(QComboBox* chooser);

}  // namespace pennywren
