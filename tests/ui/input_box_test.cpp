/*
 * Drives InputBox from the keyboard as a user would, and checks how its two masked lines, its
 * differ label and its message boxes behave for a new password and for a new passphrase. Each test
 * builds its own ScriptedDialogs, whose messages() lists the message boxes the box asked for, and
 * looks up the box's children by the object names inputEdit, inputAgain and inputDiffer. A
 * NewPassword box accepts two equal entries, two empty ones included, while a NewPassphrase box
 * refuses an empty entry. Escape leaves text() empty.
 */
#include "platform/ui/input_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "support/scripted_dialogs.h"

namespace pennywren {

class InputBoxTest : public QObject {
    Q_OBJECT

  private slots:
    // taken means the box closes and text() returns the first line. Otherwise the box stays open,
    // shows the differ label, keeps focus on the second line and raises exactly one message.
    // Geheim against geheim differs only in case and is still refused.
    void aNewPasswordIsMaskedAndTakenOnlyWhenTypedTwiceAlike() {
        const struct {
            const char* first;
            const char* again;
            bool taken;
        } cases[] = {
            {"Geheim", "Geheim", true},
            {"", "", true},  // both empty: the empty password, which
                             // may clear one
            {"Geheim", "geheim", false},
            {"Geheim", "", false},
            {"", "Geheim", false},
        };
        for (const auto& c : cases) {
            // A fresh dialogs recorder and box for each case, so the message count checked below
            // belongs to that case alone.
            testing::ScriptedDialogs dialogs;
            InputBox box(QStringLiteral("请输入新密码"), InputBox::Kind::NewPassword, dialogs);
            auto* first = box.findChild<QLineEdit*>("inputEdit");
            auto* again = box.findChild<QLineEdit*>("inputAgain");
            // Both lines are masked before anything is typed, not only after the first keystroke.
            QCOMPARE(first->echoMode(), QLineEdit::Password);
            QCOMPARE(again->echoMode(), QLineEdit::Password);
            // The box is shown first so that focus and Tab order work on a live window, and so
            // that isVisible() below can tell whether Enter closed it.
            box.show();
            // From the keyboard: the first line, Tab, the second, Enter.
            first->setFocus();
            QTest::keyClicks(first, QString::fromUtf8(c.first));
            QTest::keyClick(first, Qt::Key_Tab);
            // Tab must land on the second line, because the Enter below is sent there.
            QCOMPARE(box.focusWidget(), again);
            QTest::keyClicks(again, QString::fromUtf8(c.again));
            QTest::keyClick(again, Qt::Key_Return);
            QCOMPARE(box.isVisible(), !c.taken);
            QCOMPARE(box.findChild<QLabel*>("inputDiffer")->isVisible(), !c.taken);
            if (c.taken) {
                QCOMPARE(box.text(), QString::fromUtf8(c.first));
            } else {
                QCOMPARE(box.focusWidget(), again);
                QCOMPARE(again->accessibleDescription(), QStringLiteral("两次输入的密码不一致"));
            }
            // The focus stays in the second line, so a box of its own tells a
            // screen reader's user that the two differ.
            const auto told = dialogs.messages();
            // An accepted pair raises no message and a refused pair raises exactly one, whose text
            // matches the second line's accessible description.
            QCOMPARE(told.size(), std::size_t(c.taken ? 0 : 1));
            if (!c.taken) QCOMPARE(told.front().text, QStringLiteral("两次输入的密码不一致"));
        }
    }

    // One box goes through three Enters in turn: both lines empty, only the first line filled,
    // then both lines equal.
    void aNewPassphraseIsRefusedEmptyAndTakenOnceTypedTwiceAlike() {
        testing::ScriptedDialogs dialogs;
        InputBox box(QStringLiteral("请设置共享密码"), InputBox::Kind::NewPassphrase, dialogs);
        auto* first = box.findChild<QLineEdit*>("inputEdit");
        auto* again = box.findChild<QLineEdit*>("inputAgain");
        auto* why = box.findChild<QLabel*>("inputDiffer");
        QCOMPARE(first->echoMode(), QLineEdit::Password);
        QCOMPARE(again->echoMode(), QLineEdit::Password);
        box.show();
        // Unlike the NewPassword case with two empty lines, an empty passphrase is refused, and
        // focus stays on the first line.
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(box.isVisible());
        QCOMPARE(why->text(), QStringLiteral("密码不能为空"));
        QCOMPARE(box.focusWidget(), first);
        QTest::keyClicks(first, QStringLiteral("Familie"));
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(box.isVisible());
        // With Familie in the first line and nothing in the second, the mismatch text replaces the
        // empty-text message in the same label.
        QCOMPARE(why->text(), QStringLiteral("两次输入的密码不一致"));
        QCOMPARE(again->accessibleDescription(), why->text());
        // The mismatch description goes only on the second line and leaves the first line with
        // none.
        QCOMPARE(first->accessibleDescription(), QString());
        // One message for each refused Enter so far, the last one carrying the label's current
        // text.
        QCOMPARE(dialogs.messages().size(), std::size_t(2));
        QCOMPARE(dialogs.messages().back().text, why->text());
        QTest::keyClicks(again, QStringLiteral("Familie"));
        QTest::keyClick(again, Qt::Key_Return);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.text(), QStringLiteral("Familie"));
    }

    // Even with two matching lines, Escape closes the box and text() stays empty rather than
    // returning what was typed.
    void cancellingGivesNothing() {
        testing::ScriptedDialogs dialogs;
        InputBox box(QStringLiteral("请输入新密码"), InputBox::Kind::NewPassword, dialogs);
        box.show();
        // setText fills the lines without key events, because only the Escape path is under test.
        box.findChild<QLineEdit*>("inputEdit")->setText(QStringLiteral("Geheim"));
        box.findChild<QLineEdit*>("inputAgain")->setText(QStringLiteral("Geheim"));
        QTest::keyClick(&box, Qt::Key_Escape);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.text(), QString());
    }
};

}  // namespace pennywren

QTEST_MAIN(pennywren::InputBoxTest)
#include "input_box_test.moc"
