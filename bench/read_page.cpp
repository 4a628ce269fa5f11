// Reads a page of the running program over AT-SPI as a screen reader does,
// for bench/diary_open.sh: pennywren_read_page WINDOW_PREFIX WORDS
// Listens to the program's events as Orca does, waits for the window whose
// name begins with WINDOW_PREFIX, finds the object of its text holding WORDS,
// reads its name, role, text, caret line and links, and prints
// "pennywren-read <ms since the epoch>" when it has them all.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDateTime>
#include <QThread>
#include <cstdio>
#include <optional>

namespace {

// An AT-SPI object reference: the bus name of the process that owns the object and its object
// path, sent over D-Bus as a structure.
struct ObjectRef {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectRef& ref) {
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

// Reads the fields in the same order operator<< writes them, service then path.
const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectRef& ref) {
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

}  // namespace

// Lets QDBusReply carry ObjectRef. The qDBusRegisterMetaType calls in main must still run before
// any reply holding one is read.
Q_DECLARE_METATYPE(ObjectRef)

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kText = QStringLiteral("org.a11y.atspi.Text");

// Queries the accessibility bus. Every query gives an empty list, an empty string or nullopt when
// the reply is invalid, so a vanished object is skipped rather than ending the program.
class Reader {
  public:
    explicit Reader(QDBusConnection bus) : bus_(std::move(bus)) {}

    QList<ObjectRef> children(const ObjectRef& object) {
        QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path.path(),
                                                           kAccessible, "GetChildren");
        const QDBusReply<QList<ObjectRef>> reply = bus_.call(call);
        return reply.isValid() ? reply.value() : QList<ObjectRef>();
    }
    QString name(const ObjectRef& object) {
        QDBusInterface properties(object.service, object.path.path(),
                                  "org.freedesktop.DBus.Properties", bus_);
        // The name is read as a D-Bus property of the Accessible interface, not by a method call.
        const QDBusReply<QDBusVariant> reply = properties.call("Get", kAccessible, "Name");
        return reply.isValid() ? reply.value().variant().toString() : QString();
    }
    template <typename T>
    std::optional<T> call(const ObjectRef& object, const QString& interface, const char* method,
                          const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            object.service, object.path.path(), interface, QString::fromLatin1(method));
        message.setArguments(arguments);
        const QDBusReply<T> reply = bus_.call(message);
        if (!reply.isValid()) return std::nullopt;
        return reply.value();
    }
    // Asks the registry for events of this kind, as a screen reader does, so that the program
    // emits them. The reply is not checked.
    void listen(const QString& event) {
        QDBusMessage message =
            QDBusMessage::createMethodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                           "org.a11y.atspi.Registry", "RegisterEvent");
        message.setArguments({event});
        bus_.call(message);
    }

    // The object under `object` whose text holds the words.
    std::optional<ObjectRef> textHolding(const ObjectRef& object, const QString& words, int depth) {
        // The object's own text is tried before its children, so the shallowest match on each path
        // wins.
        const auto interfaces = call<QStringList>(object, kAccessible, "GetInterfaces");
        if (interfaces && interfaces->contains(kText)) {
            // Offsets 0 and -1 ask for the whole text.
            const auto text = call<QString>(object, kText, "GetText", {0, -1});
            if (text && text->contains(words)) return object;
        }
        // Depth limits how far below the window the search goes: depth 4 covers the window and
        // four levels under it.
        if (depth == 0) return std::nullopt;
        for (const ObjectRef& child : children(object)) {
            if (auto found = textHolding(child, words, depth - 1)) return found;
        }
        return std::nullopt;
    }

  private:
    QDBusConnection bus_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: pennywren_read_page WINDOW_PREFIX WORDS\n");
        return 2;
    }
    const QString prefix = QString::fromUtf8(argv[1]);
    const QString words = QString::fromUtf8(argv[2]);
    // Registered before any GetChildren reply is decoded. Without this, children() would always
    // see an invalid reply.
    qDBusRegisterMetaType<ObjectRef>();
    qDBusRegisterMetaType<QList<ObjectRef>>();
    QDBusInterface a11yBus("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                           QDBusConnection::sessionBus());
    // The accessibility tree lives on its own bus, whose address the session bus hands out.
    const QDBusReply<QString> address = a11yBus.call("GetAddress");
    if (!address.isValid()) {
        std::fprintf(stderr, "no accessibility bus\n");
        return 1;
    }
    Reader reader(QDBusConnection::connectToBus(address.value(), "a11y"));
    for (const char* event : {"object:", "window:", "focus:"}) {
        reader.listen(QString::fromLatin1(event));
    }
    // Flushed so that the waiting script sees it at once and knows the listening has begun.
    std::printf("pennywren-read-ready\n");
    std::fflush(stdout);
    // The desktop root. Its children are programs and their children are top-level windows.
    const ObjectRef root{"org.a11y.atspi.Registry",
                         QDBusObjectPath("/org/a11y/atspi/accessible/root")};
    for (;;) {
        for (const ObjectRef& program : reader.children(root)) {
            for (const ObjectRef& window : reader.children(program)) {
                if (!reader.name(window).startsWith(prefix)) continue;
                const auto page = reader.textHolding(window, words, 4);
                if (!page) continue;
                // The answers are thrown away; only the time until all of them arrive matters.
                reader.name(*page);
                reader.call<uint>(*page, kAccessible, "GetRole");
                // The line at the caret, which a reader speaks first.
                reader.call<QString>(*page, kText, "GetTextAtOffset", {0, 4u});
                const QList<ObjectRef> links = reader.children(*page);
                if (!links.isEmpty()) reader.name(links.front());
                // Milliseconds since the epoch, so the script can compare it with times from its
                // own clock.
                std::printf("pennywren-read %lld\n", QDateTime::currentMSecsSinceEpoch());
                return 0;
            }
        }
        // Polls every 10 ms with no time limit until a matching window holds the words.
        QThread::msleep(10);
    }
}
