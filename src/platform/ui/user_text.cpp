/*
 * Small helpers that keep user text from acting as markup or from setting widget widths.
 */
#include "platform/ui/user_text.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>

namespace pennywren {

namespace {

constexpr int kChooserCharacters = 16;

}  // namespace

QString asRichText(const QString& plain) { return plain.toHtmlEscaped(); }

QString elided(const QString& text, const QFont& font, int pixels) {
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, pixels);
}

void keepChooserWidth(QComboBox* chooser) {
    // Sizing to 16 characters instead of the longest item keeps long texts from widening the
    // chooser.
    chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chooser->setMinimumContentsLength(kChooserCharacters);
    chooser->view()->setTextElideMode(Qt::ElideRight);
}

}  // namespace pennywren
