#pragma once

#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

namespace pennywren::testing {

// Clicks, with the mouse, on the first character of the page's link whose
// address is written as `href`, scrolled into view first. False when the page
// has no such link.
inline bool clickLink(QTextBrowser* view, const QString& href) {
    QTextDocument* document = view->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href) continue;
            QTextCursor cursor(document);
            cursor.setPosition(fragment.position());
            view->setTextCursor(cursor);
            view->ensureCursorVisible();
            const QRect before = view->cursorRect(cursor);
            cursor.setPosition(fragment.position() + 1);
            const QRect after = view->cursorRect(cursor);
            const QPoint middle((before.left() + after.left()) / 2, before.center().y());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, middle);
            return true;
        }
    }
    return false;
}

}  // namespace pennywren::testing
