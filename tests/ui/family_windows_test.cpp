/*
 * Drives the child-profile, photo and diary windows end to end through a StartedProgram, whose
 * scripted dialogs, clock, ledger state and folder let each test answer prompts and inspect what
 * was written. Helpers in the anonymous namespace find widgets by object name and build image
 * bytes: PNG, JPEG with an added EXIF block, and bare BMP headers. Those bytes go either to the
 * photo frame, through a scripted file answer, or straight to photoToStore. Each private slot
 * builds its own program, so no state passes between tests, and checks read back both the shown
 * widgets and the stored ledger or diary file.
 */
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "family/child_profile.h"
#include "family/diary.h"
#include "family/ui/child_photo.h"
#include "family/ui/child_profile_window.h"
#include "family/ui/child_setup_window.h"
#include "family/ui/diary_note_window.h"
#include "family/ui/diary_window.h"
#include "ledger/templates.h"
#include "platform/ui/page_view.h"
#include "support/assistive_tools.h"
#include "support/page_links.h"
#include "support/scripted_prompts.h"
#include "support/started_program.h"

namespace pennywren {

using testing::StartedProgram;

namespace {

// Looks up a descendant by type and object name. A missing widget stops the whole run with qFatal
// instead of returning null, so the tests can dereference the result at once.
template <typename T>
T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("no %s", name);
    return found;
}

template <typename T>
T* topLevel() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(w); found && found->isVisible()) return found;
    }
    return nullptr;
}

// Sets the four birth choosers by their edit text, as if typed, so any text can be entered. The
// hour takes a QString because it may be a word rather than a number.
void chooseBirth(ChildSetupWindow* setup, const char* year, const char* month, const char* day,
                 const QString& hour) {
    child<QComboBox>(setup, "birthYear")->setEditText(QString::fromLatin1(year));
    child<QComboBox>(setup, "birthMonth")->setEditText(QString::fromLatin1(month));
    child<QComboBox>(setup, "birthDay")->setEditText(QString::fromLatin1(day));
    child<QComboBox>(setup, "birthHour")->setEditText(hour);
}

// A value as the user reads it, links included.
QString shownText(QLabel* value) {
    // Parsing the label's text as HTML drops tags and link anchors, leaving what is read on
    // screen. A label set to plain text is returned as it stands, because its angle brackets are
    // literal there.
    QTextDocument document;
    document.setHtml(value->text());
    return value->textFormat() == Qt::PlainText ? value->text() : document.toPlainText();
}

// Encodes the image into memory in the given format, giving the bytes a file of that type would
// hold.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A JPEG whose EXIF orientation tag says "turn 90 degrees clockwise", as a
// phone held upright writes it.
QByteArray jpegTurnedByExif(const QImage& image) {
    // Starts from an ordinary JPEG. The EXIF block is spliced in after the first two bytes, the
    // JPEG start marker, so it is the first segment a reader meets.
    const QByteArray jpeg = encoded(image, "jpeg");
    // The TIFF body of the EXIF block, 26 bytes in all (8 + 2 + 12 + 4). Each piece is built with
    // an explicit length because it holds zero bytes, which would otherwise end the string
    // literal.
    const QByteArray tiff = QByteArray("MM\0*\0\0\0\x08", 8) + QByteArray("\0\x01", 2) +
                            QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) +
                            QByteArray("\0\0\0\0", 4);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two length bytes but not the marker. 32 bytes of EXIF give
    // 34, written high byte first.
    const int length = exif.size() + 2;
    QByteArray segment("\xff\xe1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Takes the bytes by value so QBuffer can wrap a writable local array. The result is what
// photoToStore gives for that stream: either the bytes to keep, or a status whose message explains
// the refusal.
Result<QByteArray> storedFrom(QByteArray file) {
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    return photoToStore(buffer);
}

// The headers of a 24-bit BMP of that size, without its pixels.
QByteArray bmpHeader(qint32 width, qint32 height) {
    // The fields follow the 14-byte BMP file header and the 40-byte info header, hence 54 as the
    // offset to the pixels. Width and height are the arguments and no pixels follow, so the test
    // can claim any size without building it.
    QByteArray bmp("BM");
    QDataStream out(&bmp, QIODevice::Append);
    // BMP stores its numbers little-endian, while QDataStream writes big-endian by default.
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(54) << quint32(0) << quint32(54) << quint32(40) << width << height << quint16(1)
        << quint16(24) << quint32(0) << quint32(0) << qint32(2835) << qint32(2835) << quint32(0)
        << quint32(0);
    return bmp;
}

QString writeFile(const StartedProgram& program, const char* name, const QByteArray& bytes) {
    // Writes into the program's own folder and returns the full path, which the scripted file
    // dialog then answers with.
    const QString path = QString::fromStdString(program.folder.file(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Chooses the file in the photo frame and waits until it has been read.
void choosePhoto(StartedProgram& program, QToolButton* photo, const QString& path) {
    // The scripted dialogs answer the next file chooser with this path, so the click opens no real
    // dialog.
    program.dialogs.fileAnswers = {path};
    photo->click();
    // The frame is disabled while the file is read. QTRY_VERIFY keeps processing events until it
    // is enabled again, or the timeout fails the test.
    QTRY_VERIFY(photo->isEnabled());
}

QSize storedPhotoSize(StartedProgram& program) {
    // Decodes the blob the ledger holds to report its pixel size; value() assumes a photo was
    // stored.
    const Blob stored = readChildPhoto(program.state.ledger.cursor()).value();
    return QImage::fromData(stored.data(), int(stored.size())).size();
}

}  // namespace

// QTest runs each private slot as a separate test, in declaration order. Every slot starts its own
// StartedProgram, so ledgers, diaries and scripted answers do not carry over.
class FamilyWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void anEmptyNameIsSavedAsBabyAndEveryCaptionFollows() {
        StartedProgram program;
        // One ledger entry on 2010-03-1 for 90 gives the statistics something to count. The
        // profile later reports 9 counted days and a daily expense of 10, which is 90 over 9.
        program.addEntry({2010, 3, 1, 12, 0, 0}, 90, 0);
        program.start();
        program.trigger("childProfileAction");
        auto* setup = program.window->findChild<ChildSetupWindow*>();
        QVERIFY(setup);
        QCOMPARE(setup->windowTitle(), QStringLiteral("设置您宝宝的信息"));
        // The proposed year, 2010, is the year of the only entry, and the boy button starts
        // checked.
        QCOMPARE(child<QComboBox>(setup, "birthYear")->currentText(), QStringLiteral("2010"));
        QVERIFY(child<QRadioButton>(setup, "childBoy")->isChecked());
        // A name of spaces counts as empty and is saved as 宝宝. The hour chosen below as 未知 is
        // stored as hour 0, as the saved birth string shows.
        child<QLineEdit>(setup, "childName")->setText(QStringLiteral("  "));
        chooseBirth(setup, "2008", "1", "1", QStringLiteral("未知"));
        child<QPushButton>(setup, "childSetupOk")->click();
        QCOMPARE(program.state.ledger.profile().name, std::string("宝宝"));
        QCOMPARE(program.state.ledger.profile().birth, std::string("2008年1月1日0时"));
        QVERIFY(program.window->windowTitle().endsWith(QStringLiteral(" - [宝宝]")));
        QTRY_VERIFY(!program.window->findChild<ChildSetupWindow*>());

        // With a birth known, "宝宝信息" opens the statistics.
        child<QToolButton>(program.window.get(), "childInfoLink")->click();
        auto* profile = program.window->findChild<ChildProfileWindow*>();
        QVERIFY(profile);
        QCOMPARE(profile->windowTitle(), QStringLiteral("[宝宝]小朋友的信息统计"));
        QCOMPARE(shownText(child<QLabel>(profile, "childBirthValue")),
                 QStringLiteral("2008年1月1日0时"));
        // From 2008-01-01 0:00, 799.5 days reaches 2010-03-10 12:00, the time the diary test
        // stamps on an edited note. 26 whole months and about 2.2 years describe the same span.
        QCOMPARE(shownText(child<QLabel>(profile, "childGrowthValue")),
                 QStringLiteral("2.2周岁 / 26个月 / 799.5天"));
        QCOMPARE(shownText(child<QLabel>(profile, "dayCountValue")), QStringLiteral("9"));
        // The accessible name joins what the figure counts with its value, so a screen reader does
        // not speak the bare number.
        QCOMPARE(QAccessible::queryAccessibleInterface(child<QLabel>(profile, "dayCountValue"))
                     ->text(QAccessible::Name),
                 QStringLiteral("统计天数 9"));
        QVERIFY(QAccessible::queryAccessibleInterface(child<QLabel>(profile, "childNameValue"))
                    ->text(QAccessible::Name)
                    .startsWith(QStringLiteral("姓名 ")));
        QCOMPARE(shownText(child<QLabel>(profile, "dailyExpenseValue")), QStringLiteral("10"));
        // Every figure is a Tab stop, so a screen reader speaks it as focus arrives.
        for (const char* figure : {"childGrowthValue", "dayCountValue", "totalExpenseValue",
                                   "totalIncomeValue", "dailyExpenseValue"}) {
            QVERIFY2(child<QLabel>(profile, figure)->focusPolicy() & Qt::TabFocus, figure);
        }

        // A click on the name opens the setup again; its hour shows "0".
        emit child<QLabel>(profile, "childNameValue")->linkActivated(QStringLiteral("setup"));
        // The name label's linkActivated signal is emitted directly with the "setup" target, which
        // opens a fresh setup window.
        setup = program.window->findChild<ChildSetupWindow*>();
        QVERIFY(setup);
        // The stored hour 0 comes back as "0", not as the 未知 it was chosen as.
        QCOMPARE(child<QComboBox>(setup, "birthHour")->currentText(), QStringLiteral("0"));
        // The space inside this name is dropped on save, as the titles below show with 小明.
        child<QLineEdit>(setup, "childName")->setText(QStringLiteral("小 明"));
        child<QRadioButton>(setup, "childGirl")->setChecked(true);
        // From the keyboard alone: Enter in the name box saves.
        setup->show();
        // Key events go to the focused widget of the active window. So the setup is shown and
        // activated before focus goes into the name box.
        setup->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(setup));
        child<QLineEdit>(setup, "childName")->setFocus();
        QTest::keyClick(child<QLineEdit>(setup, "childName"), Qt::Key_Return);
        // Saving updates the profile window and the main title that are already open, without
        // reopening them.
        QCOMPARE(profile->windowTitle(), QStringLiteral("[小明]小朋友的信息统计"));
        QCOMPARE(shownText(child<QLabel>(profile, "childSexValue")), QStringLiteral("女"));
        QVERIFY(program.window->windowTitle().endsWith(QStringLiteral(" - [小明]")));
    }

    void theProfileWindowsCloseOnEscapeAndCtrlW() {
        StartedProgram program;
        program.start();
        // Activates the window, then sends the key to its focused widget, where shortcuts are
        // looked up first. It reports whether the window was hidden afterwards, and false if the
        // window never became active.
        const auto closesOn = [](QWidget* window, QKeyCombination key) {
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window)) return false;
            QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key.key(),
                            key.keyboardModifiers());
            return !window->isVisible();
        };
        program.trigger("childProfileAction");
        program.window->show();  // the user is told only while the program is shown
        const std::size_t before = program.dialogs.messages().size();
        // Closing without a name still saves 宝宝 and tells the user why, once. The message is
        // posted, hence QTRY_COMPARE.
        QVERIFY(closesOn(program.window->findChild<ChildSetupWindow*>(), Qt::CTRL | Qt::Key_W));
        QVERIFY(!program.state.ledger.profile().name.empty());  // closing still names the child
        QTRY_COMPARE(program.dialogs.messages().size(), before + 1);
        QCOMPARE(program.dialogs.messages().back().text,
                 QStringLiteral("没有填写宝宝的名字, 这个帐本暂时叫“宝宝”。\n"
                                "以后可以在“设置宝宝信息”中修改。"));
        const std::size_t told = program.dialogs.messages().size();
        // Closed windows are deleted later. Flushing those deletions makes findChild return the
        // new setup window rather than the old hidden one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        program.trigger("childProfileAction");
        QVERIFY(closesOn(program.window->findChild<ChildSetupWindow*>(),
                         QKeyCombination(Qt::Key_Escape)));
        QCoreApplication::processEvents();
        // processEvents lets any posted message arrive before the count is compared.
        QCOMPARE(program.dialogs.messages().size(), told);  // once named, nothing to say
        // Saving a birth directly makes the info link open the statistics instead of the setup.
        ChildProfile known = childProfileOf(program.state.ledger.profile());
        known.birth = "2008年1月1日0时";
        QVERIFY(saveChildProfile(program.state.ledger, program.state.ledger.path(), known).isOk());
        auto* childInfo = child<QToolButton>(program.window.get(), "childInfoLink");
        childInfo->click();
        QVERIFY(closesOn(program.window->findChild<ChildProfileWindow*>(), Qt::CTRL | Qt::Key_W));
        // Flushed again, so the second click finds a fresh profile window rather than the closed
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        childInfo->click();
        QVERIFY(closesOn(program.window->findChild<ChildProfileWindow*>(),
                         QKeyCombination(Qt::Key_Escape)));
    }

    // A screen reader names each chooser by what it asks, not by its value:
    // in an editable one the focus lands in its typing line.
    void everyChooserOfTheProfileWindowsIsNamed() {
        StartedProgram program;
        program.start();
        program.trigger("childProfileAction");
        auto* setup = program.window->findChild<ChildSetupWindow*>();
        QVERIFY(setup);
        // Built on the stack with the program's ledger, dialogs and clock, so it needs no click in
        // the main window. It is destroyed when the test ends.
        ChildProfileWindow profile(program.state.ledger, program.dialogs, program.clock);
        int choosers = 0;
        for (QWidget* window : std::initializer_list<QWidget*>{setup, &profile}) {
            for (QWidget* chooser : window->findChildren<QWidget*>()) {
                auto* list = qobject_cast<QComboBox*>(chooser);
                // Only combo boxes and spin boxes count as choosers; every other widget is
                // skipped.
                if (!list && !qobject_cast<QAbstractSpinBox*>(chooser)) continue;
                ++choosers;
                // An editable combo passes focus to its line edit, so that is the object a screen
                // reader names.
                QWidget* focused = list && list->isEditable() ? list->lineEdit() : chooser;
                const QString name =
                    QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name);
                const QString value =
                    QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Value);
                // A name equal to the value would mean the chooser is read out only by its
                // contents.
                QVERIFY2(!name.isEmpty() && name != value,
                         qPrintable(chooser->objectName() + QStringLiteral(": ") + name));
            }
        }
        // Only the setup window's four birth fields qualify; the profile window contributes none.
        QCOMPARE(choosers, 4);  // the year, month, day and hour of birth
    }

    void anImpossibleBirthIsRefusedAndCancellingStillNamesTheChild() {
        StartedProgram program;
        program.start();
        program.trigger("childProfileAction");
        auto* setup = program.window->findChild<ChildSetupWindow*>();
        child<QLineEdit>(setup, "childName")->setText(QStringLiteral("小明"));
        // April has 30 days, so the 31st is refused with a message. The window stays open and no
        // birth is saved.
        chooseBirth(setup, "2009", "4", "31", QStringLiteral("8"));
        child<QPushButton>(setup, "childSetupOk")->click();
        QCOMPARE(program.dialogs.messages().back().text, QStringLiteral("此日期不存在,请重新设置"));
        QVERIFY(setup->isVisible());
        QCOMPARE(program.state.ledger.profile().birth, std::string());

        // Cancelling still needs a name. It stores 宝宝, not the name typed but never accepted, both
        // in memory and in the ledger file.
        child<QPushButton>(setup, "childSetupCancel")->click();
        QCOMPARE(program.state.ledger.profile().name, std::string("宝宝"));  // not "小明"
        QCOMPARE(readLedgerProfile(program.state.ledger.path())->name, std::string("宝宝"));
        // Without a birth, "宝宝信息" leads to the setup window.
        child<QToolButton>(program.window.get(), "childInfoLink")->click();
        QVERIFY(program.window->findChild<ChildSetupWindow*>());
        QVERIFY(!program.window->findChild<ChildProfileWindow*>());
    }

    void aLedgerWithoutANameAsksForTheProfileOnceTheListStandsAlone() {
        // Processes pending events first, so a setup queued to appear is counted, then counts the
        // visible setup windows. Hidden windows not yet deleted are ignored.
        const auto setups = [](StartedProgram& program) {
            QCoreApplication::processEvents();
            int open = 0;
            for (auto* setup : program.window->findChildren<ChildSetupWindow*>()) {
                open += setup->isVisible();
            }
            return open;
        };
        // A window or a question open when the list shows holds the setup back
        // until it closes.
        const struct {
            const char* what;
            std::function<QWidget*(StartedProgram&)> open;
        } others[] = {
            {"nothing", [](StartedProgram&) -> QWidget* { return nullptr; }},
            {"the options",
             [](StartedProgram& program) -> QWidget* {
                 program.trigger("optionsAction");
                 return program.window->findChild<QWidget*>("optionsWindow");
             }},
            {"a question",
             [](StartedProgram& program) -> QWidget* {
                 // open() makes the box window-modal and returns at once, unlike exec(), so the
                 // test keeps control while the question is up.
                 auto* box =
                     new QMessageBox(QMessageBox::Question, QStringLiteral("询问"),
                                     QStringLiteral("?"), QMessageBox::Yes, program.window.get());
                 box->open();
                 return box;
             }},
        };
        // A fresh program per case, so the rule of asking once per session starts over each time.
        for (const auto& other : others) {
            StartedProgram program;
            program.start();
            QCOMPARE(setups(program), 0);  // not before the list is on screen
            program.window->show();
            QWidget* open = other.open(program);
            if (open) {
                QVERIFY2(open->isVisible(), other.what);
                // While another window is up no setup appears; closing that window lets it show.
                QCOMPARE(setups(program), 0);
                open->close();
            }
            QCOMPARE(setups(program), 1);

            // Never twice in a session, not even when the ledger is listed
            // again with its name still empty.
            program.window->findChild<ChildSetupWindow*>()->close();
            // Empties the profile in memory. A refresh and an options round trip then give two
            // chances to ask again, and neither may do so.
            program.state.ledger.rememberChildProfile("", "", "");  // as if it failed to save
            program.trigger("refreshAction");
            program.trigger("optionsAction");
            program.window->findChild<QWidget*>("optionsWindow")->close();
            QCOMPARE(setups(program), 0);
        }

        // A ledger that names its child never asks.
        StartedProgram named;
        // A saved name with no birth is enough to skip the question.
        QVERIFY(saveChildProfile(named.state.ledger, named.state.ledger.path(), {"小明", "男", ""})
                    .isOk());
        named.start();
        named.window->show();
        QCOMPARE(setups(named), 0);
    }

    void profileWindowsCloseBeforeASwitchAndWriteOnlyTheirLedger() {
        StartedProgram program;
        // A second ledger, made from the template and named 二宝, to switch to while windows for the
        // first ledger are open.
        const std::string other = program.state.dataFolder + "/Data/other.mdb";
        QVERIFY(writeLedgerTemplate(other).isOk());
        QVERIFY(saveLedgerProfile(other, "二宝", PasswordChange::Keep).isOk());
        QVERIFY(saveChildProfile(program.state.ledger, program.state.ledger.path(),
                                 {"大宝", "男", "2008年1月1日0时"})
                    .isOk());
        program.start();
        child<QToolButton>(program.window.get(), "childInfoLink")->click();
        program.trigger("childProfileAction");
        // QPointer turns null when its window is deleted, which is how the test sees both windows
        // go.
        QPointer<ChildProfileWindow> profile = program.window->findChild<ChildProfileWindow*>();
        QPointer<ChildSetupWindow> setup = program.window->findChild<ChildSetupWindow*>();
        QVERIFY(profile && setup);
        // An unsaved name typed for the first ledger must not reach the second.
        child<QLineEdit>(setup, "childName")->setText(QStringLiteral("外人"));

        testing::ScriptedPrompts prompts;
        // ScriptedPrompts answers whatever the switch asks; value() is true when the switch went
        // ahead.
        QVERIFY(program.state.ledger.switchTo(other, prompts).value());
        QTRY_VERIFY(!profile && !setup);
        // The other ledger keeps its own name and its empty birth, so the closing windows wrote
        // nothing into it.
        QCOMPARE(readLedgerProfile(other)->name, std::string("二宝"));
        QCOMPARE(readLedgerProfile(other)->birth, std::string());
    }

    void aPictureIsStoredAndShownAndAnythingElseRefused() {
        StartedProgram program;
        program.start();
        ChildProfileWindow profile(program.state.ledger, program.dialogs, program.clock);
        auto* photo = child<QToolButton>(&profile, "childPhoto");
        // Without a photo the frame shows its caption text and no picture.
        QCOMPARE(photo->text(), QStringLiteral("设置照片"));

        QImage red(300, 200, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QByteArray png = encoded(red, "png");
        // A 300×200 PNG is small enough to be kept byte for byte, so the stored blob equals the
        // file.
        choosePhoto(program, photo, writeFile(program, "red.png", png));
        const Blob stored = readChildPhoto(program.state.ledger.cursor()).value();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(stored.data()), stored.size()), png);
        QVERIFY(photo->text().isEmpty());
        QVERIFY(!photo->icon().isNull());

        // A text file with a .jpg name is refused by its content, not by its extension.
        choosePhoto(program, photo, writeFile(program, "notes.jpg", "这不是图片"));
        QVERIFY(
            program.dialogs.messages().back().text.contains(QStringLiteral("不是可以显示的图片")));
        // The refused file leaves both the stored photo and the shown picture as they were.
        QCOMPARE(readChildPhoto(program.state.ledger.cursor()).value(), stored);
        QVERIFY(photo->text().isEmpty());
    }

    void aPhotoIsDrawnWithItsTransparency() {
        StartedProgram program;
        program.start();
        ChildProfileWindow profile(program.state.ledger, program.dialogs, program.clock);
        auto* photo = child<QToolButton>(&profile, "childPhoto");
        // Clear on the left, half-covered red on the right.
        QImage picture(240, 300, QImage::Format_ARGB32);
        // At 240×300 the picture matches the frame used elsewhere, so it fills the frame unscaled.
        // A 60-pixel step from the centre then stays inside each half.
        picture.fill(Qt::transparent);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = picture.width() / 2; x < picture.width(); ++x) {
                // Alpha 128 is about half cover, so each channel shows roughly half red and half
                // background.
                picture.setPixelColor(x, y, QColor(255, 0, 0, 128));
            }
        }
        choosePhoto(program, photo, writeFile(program, "half.png", encoded(picture, "png")));
        profile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&profile));
        const QImage shot = profile.grab().toImage();
        // A corner pixel of the window grab is taken as the background the photo is drawn on.
        const QColor window = shot.pixelColor(2, 2);
        const QPoint centre = photo->geometry().center();
        QCOMPARE(shot.pixelColor(centre - QPoint(60, 0)), window);  // seen through
        const QColor half = shot.pixelColor(centre + QPoint(60, 0));
        // 128/255 is not exactly one half and blending rounds, so each channel may differ from the
        // ideal by up to 2.
        const auto near = [](int shown, int expected) { return std::abs(shown - expected) <= 2; };
        QVERIFY2(near(half.red(), (255 + window.red()) / 2) &&
                     near(half.green(), window.green() / 2) && near(half.blue(), window.blue() / 2),
                 qPrintable(half.name()));
    }

    void phonePhotosOfAnySizeAreStoredAt1600PixelsAndShown() {
        StartedProgram program;
        program.start();
        ChildProfileWindow profile(program.state.ledger, program.dialogs, program.clock);
        auto* photo = child<QToolButton>(&profile, "childPhoto");
        // 48 megapixels: decoded whole, Qt's limit of 128 MB would refuse it.
        QImage phone(8000, 6000, QImage::Format_RGB32);
        // At 4 bytes per pixel, 8000×6000 needs 192,000,000 bytes. Every channel gets a gradient,
        // so each encoding holds a varied image rather than a flat colour.
        for (int y = 0; y < phone.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(phone.scanLine(y));
            for (int x = 0; x < phone.width(); ++x) line[x] = qRgb(x / 32, y / 24, (x + y) % 256);
        }
        const struct {
            const char* file;
            QByteArray bytes;
            QSize stored;
        } cases[] = {
            {"phone.jpg", encoded(phone, "jpeg"), QSize(1600, 1200)},
            {"phone.png", encoded(phone, "png"), QSize(1600, 1200)},
            // Held upright: the pixels lie wide, the orientation tag turns them.
            {"upright.jpg", jpegTurnedByExif(phone), QSize(1200, 1600)},
        };
        // The long side becomes 1600: 8000×6000 scales by 0.2 to 1600×1200. The upright file,
        // turned by its tag, becomes 1200×1600.
        for (const auto& c : cases) {
            choosePhoto(program, photo, writeFile(program, c.file, c.bytes));
            QVERIFY2(program.dialogs.messages().empty(), c.file);
            QCOMPARE(storedPhotoSize(program), c.stored);
            // Each stored photo must stay under 1 MB, whatever the size of the source file.
            QVERIFY(readChildPhoto(program.state.ledger.cursor())->size() < 1024 * 1024);
            QVERIFY(photo->text().isEmpty());
            // The icon is the stored size fitted into the 240×300 frame: 1600×1200 gives 240×180,
            // and 1200×1600 gives 225×300.
            QCOMPARE(photo->icon().availableSizes().value(0),
                     c.stored.scaled(QSize(240, 300), Qt::KeepAspectRatio));
        }
    }

    void smallPhotosAreKeptAndOtherFilesRefusedSayingWhy() {
        QImage picture(2500, 100, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        // 40×20 pixels with the orientation tag, small enough to be stored unchanged.
        const QByteArray small = jpegTurnedByExif(picture.scaled(40, 20));
        QCOMPARE(*storedFrom(small), small);  // small pictures are kept as they are
        // photoForFrame applies the tag, so the 40×20 pixels are drawn as 20×40 and fitted into
        // 240×300 as 150×300.
        const QPixmap shown = photoForFrame(small, QSize(240, 300));
        QCOMPARE(shown.size(), QSize(150, 300));  // tall, fitted into the frame
        // A small file but a long side: a JPEG, white where it was transparent.
        const QImage wide = QImage::fromData(*storedFrom(encoded(picture, "png")));
        QCOMPARE(wide.size(), QSize(1600, 64));
        QCOMPARE(wide.pixelColor(800, 32), QColor(Qt::white));

        // A 64×48 picture in each of these formats must be accepted.
        for (const char* format : {"png", "bmp", "webp"}) {  // Qt writes no GIF
            QVERIFY2(storedFrom(encoded(picture.scaled(64, 48), format)), format);
        }
        // Each refused file, with the start of the message it must give. 16000×12000 at 24 bits
        // would need 576,000,000 bytes of pixels.
        const struct {
            QByteArray file;
            const char* says;
        } refused[] = {
            {"GIF89a but not really", "不是可以显示的图片文件"},
            {encoded(picture, "png").left(200), "不是可以显示的图片文件"},  // cut short
            // A format that decodes only whole, with more pixels than memory allows.
            {bmpHeader(16000, 12000), "有 16000×12000 像素, 这种格式的图片太大"},
        };
        for (const auto& file : refused) {
            const auto stored = storedFrom(file.file);
            QVERIFY(!stored);
            // starts_with, because the message may go on after the given start.
            QVERIFY2(stored.status().message().starts_with(file.says),
                     stored.status().message().c_str());
        }
        // Bytes that decode as no image give a null pixmap rather than an error.
        QVERIFY(photoForFrame(QByteArray("123456789"), QSize(240, 300)).isNull());
    }

    void theDiaryAddsEditsAndDeletesNotesOnItsPage() {
        StartedProgram program;
        {
            // Deleted 40 days ago: it leaves the diary's bin when the diary opens.
            Diary diary;
            // The diary file is created and filled before the program starts; leaving the block
            // closes it again.
            QVERIFY(diary.open(program.state.dataFolder + "/BabyDiary.mdb").isOk());
            const long long id = diary.addNote("旧日记", {2010, 1, 1, 9, 0, 0}).value();
            // Deleted at 2010-01-29 12:00, 40 days before 2010-03-10 12:00, the time stamped on
            // the edit below. Opening the diary purges it, so the count starts at 0.
            QVERIFY(diary.deleteNote(id, {2010, 1, 29, 12, 0, 0}).isOk());
        }
        program.start();
        program.window->findChild<QToolButton*>("diaryButton")->click();
        auto* diary = program.window->findChild<DiaryWindow*>();
        QVERIFY(diary);
        // pageShown counts each finished rendering of the page; the first one comes from opening.
        QSignalSpy shown(diary, &DiaryWindow::pageShown);
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(diary->windowTitle(),
                 QStringLiteral("宝宝日记本 - ") +
                     QString::fromStdString(program.state.dataFolder + "/BabyDiary.mdb"));
        QCOMPARE(child<QLabel>(diary, "diaryCount")->text(), QStringLiteral("当前共有 0 条记录"));

        // Two quick clicks add one note; markup shows as typed, on two lines.
        child<QAction>(diary, "addNoteAction")->trigger();
        auto* note = diary->findChild<DiaryNoteWindow*>();
        QCOMPARE(note->windowTitle(), QStringLiteral("添加新的日记"));
        child<QPlainTextEdit>(note, "diaryNoteText")
            ->setPlainText(QStringLiteral("<script>alert(1)</script>\n第二行"));
        auto* ok = child<QPushButton>(note, "diaryNoteOk");
        // The second click arrives before the window closes. Still only one note is saved, and the
        // page is shown once more.
        QTest::mouseClick(ok, Qt::LeftButton);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE(child<QLabel>(diary, "diaryCount")->text(),
                     QStringLiteral("当前共有 1 条记录"));
        QTRY_COMPARE(shown.count(), 2);
        auto* view = child<PageView>(diary, "diaryView");
        // The text is shown literally, with its line break, so the markup was escaped rather than
        // run.
        QVERIFY(view->toPlainText().contains(QStringLiteral("<script>alert(1)</script>\n第二行")));
        const auto notes = readDiaryNotes(program.state.dataFolder + "/BabyDiary.mdb").value();
        QCOMPARE(notes.size(), std::size_t(1));
        // The note's id is read from the diary file to build its edit and delete links.
        const QString id = QString::number(notes[0].id);

        // The edit link opens the note; the view stays on the page.
        QVERIFY(testing::clickLink(view, QStringLiteral("modify.htm?id=") + id));
        // The editor opens after the link is followed, so its appearance is waited for.
        QTRY_VERIFY(diary->findChild<DiaryNoteWindow*>());
        note = diary->findChild<DiaryNoteWindow*>();
        QCOMPARE(note->windowTitle(), QStringLiteral("修改日记"));
        QCOMPARE(child<QPlainTextEdit>(note, "diaryNoteText")->toPlainText(),
                 QStringLiteral("<script>alert(1)</script>\n第二行"));
        // Opening the editor does not navigate away from the generated page.
        QCOMPARE(view->shownFile(), QStringLiteral("Temp.htm"));
        child<QPlainTextEdit>(note, "diaryNoteText")->setPlainText(QStringLiteral("改过了"));
        child<QPushButton>(note, "diaryNoteOk")->click();
        QTRY_COMPARE(shown.count(), 3);
        // The edited note carries a stamp of the edit time in its shown text.
        QVERIFY(view->toPlainText().contains(
            QStringLiteral("[此日记已经被作者于2010/03/10 12:00:00编辑过]")));

        // Deleting asks; No keeps the note, Yes removes it.
        const QString del = QStringLiteral("del.htm?id=") + id;
        // The answers are used in order: the first delete is declined, the second confirmed.
        program.dialogs.yesNoAnswers = {false, true};
        QVERIFY(testing::clickLink(view, del));
        // Only one question so far, since the first click was answered No.
        QTRY_COMPARE(program.dialogs.questions(testing::ScriptedDialogs::Kind::YesNo).size(),
                     std::size_t(1));
        QCOMPARE(program.dialogs.questions(testing::ScriptedDialogs::Kind::YesNo).back().text,
                 QStringLiteral("是否确定删除此文章?"));
        // The note is still stored after the No.
        QCOMPARE(readDiaryNotes(program.state.dataFolder + "/BabyDiary.mdb")->size(),
                 std::size_t(1));
        QVERIFY(testing::clickLink(view, del));
        QTRY_COMPARE(child<QLabel>(diary, "diaryCount")->text(),
                     QStringLiteral("当前共有 0 条记录"));
        QCOMPARE(view->shownFile(), QStringLiteral("Temp.htm"));

        // The deleted note waits in the diary's bin and comes back from it.
        child<QAction>(diary, "diaryBinAction")->trigger();
        // The bin opens as a child of the diary window.
        auto* bin = diary->findChild<QWidget*>("diaryBinWindow");
        QVERIFY(bin);
        auto* binned = child<QTreeWidget>(bin, "binList");
        // The deleted note is the only item, with its edited text in the third column.
        QCOMPARE(binned->topLevelItemCount(), 1);
        QCOMPARE(binned->topLevelItem(0)->text(2), QStringLiteral("改过了"));
        QVERIFY(child<QPushButton>(bin, "purgeButton")->isEnabled());
        child<QPushButton>(bin, "restoreButton")->click();
        // Restoring removes it from the list and puts it back in the diary with its old id, so the
        // page count returns to 1.
        QCOMPARE(binned->topLevelItemCount(), 0);
        // Empty, it offers nothing to act on and keeps its columns' widths.
        QVERIFY(!child<QPushButton>(bin, "restoreButton")->isEnabled());
        QVERIFY(!child<QPushButton>(bin, "purgeButton")->isEnabled());
        // Even with no rows, the two date columns stay wide enough for a full date and time
        // string.
        for (int column : {0, 1}) {
            QVERIFY(binned->columnWidth(column) >
                    binned->fontMetrics().horizontalAdvance(QStringLiteral("2026/12/31 23:59:59")));
        }
        QTRY_COMPARE(child<QLabel>(diary, "diaryCount")->text(),
                     QStringLiteral("当前共有 1 条记录"));
        QCOMPARE(readDiaryNotes(program.state.dataFolder + "/BabyDiary.mdb")->at(0).id,
                 notes[0].id);
        bin->close();
        diary->close();
    }

    // A screen reader finds a note's edit and delete links by their pictures'
    // texts and presses them as a click would.
    void aNoteIsEditedAndDeletedThroughAssistiveTechnology() {
        StartedProgram program;
        {
            Diary diary;
            QVERIFY(diary.open(program.state.dataFolder + "/BabyDiary.mdb").isOk());
            QVERIFY(diary.addNote("会走路了", {2010, 3, 1, 9, 0, 0}).isOk());
        }
        program.start();
        program.trigger("diaryAction");
        auto* diary = program.window->findChild<DiaryWindow*>();
        QVERIFY(diary);
        auto* view = child<PageView>(diary, "diaryView");
        QTRY_COMPARE(view->shownFile(), QStringLiteral("Temp.htm"));
        // The page is exposed as one accessible document. Its name is the page title, and its text
        // includes the note.
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(view);
        QCOMPARE(page->role(), QAccessible::Document);
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("宝宝成长日记"));
        QVERIFY(page->textInterface()->text(0, -1).contains(QStringLiteral("会走路了")));

        // accessibleChild finds the edit link by its picture's text. pressAccessible triggers its
        // press action, which must open the editor as a click does.
        QVERIFY(testing::pressAccessible(testing::accessibleChild(page, QStringLiteral("编辑"))));
        QTRY_VERIFY(diary->findChild<DiaryNoteWindow*>());
        QCOMPARE(diary->findChild<DiaryNoteWindow*>()->windowTitle(), QStringLiteral("修改日记"));
        diary->findChild<DiaryNoteWindow*>()->close();

        // One Yes answer, for the delete question.
        program.dialogs.yesNoAnswers = {true};
        QVERIFY(testing::pressAccessible(testing::accessibleChild(page, QStringLiteral("删除"))));
        QTRY_COMPARE(child<QLabel>(diary, "diaryCount")->text(),
                     QStringLiteral("当前共有 0 条记录"));
        QCOMPARE(program.dialogs.questions(testing::ScriptedDialogs::Kind::YesNo).back().text,
                 QStringLiteral("是否确定删除此文章?"));
        diary->close();
    }

    void anEmptyNoteIsRefused() {
        StartedProgram program;
        program.start();
        program.trigger("diaryAction");
        auto* diary = program.window->findChild<DiaryWindow*>();
        // addNote opens the empty note window directly, without the toolbar action.
        diary->addNote();
        auto* note = diary->findChild<DiaryNoteWindow*>();
        child<QPushButton>(note, "diaryNoteOk")->click();
        // An empty note is refused with a message. The window stays open and OK stays usable for
        // another try.
        QCOMPARE(program.dialogs.messages().back().text, QStringLiteral("日记内容不能为空"));
        QVERIFY(note->isVisible());
        QVERIFY(child<QPushButton>(note, "diaryNoteOk")->isEnabled());
    }

    void aDamagedDiaryIsNamedAndKept() {
        StartedProgram program;
        const std::string path = program.state.dataFolder + "/BabyDiary.mdb";
        // The diary's path holds a file that is not a database.
        testing::writeBytes(path, "not a database at all");
        program.start();
        program.trigger("diaryAction");
        // Opening fails and no diary window appears. The message names the path, and the file is
        // left byte for byte as it was.
        QVERIFY(!program.window->findChild<DiaryWindow*>());
        QVERIFY(program.dialogs.messages().back().text.contains(QString::fromStdString(path)));
        QCOMPARE(testing::readBytes(path), std::string("not a database at all"));
    }
};

}  // namespace pennywren

// QTEST_MAIN creates the application and runs every private slot. The moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(pennywren::FamilyWindowsTest)
#include "family_windows_test.moc"
