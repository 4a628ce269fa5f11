/*
 * Checks SingleInstance's hand-over from a later start to a running one, using temporary folders
 * that stand for the user's runtime folder, the shared tmp folder and a program root. The first
 * instance listens. A later instance calls handOverToRunning, which succeeds only when a listener
 * exists for the same root, and the listener then emits showRequested. The checks also show where
 * the socket is created and that an open, pre-made name in the tmp folder stops listening.
 */
#include "app/ui/single_instance.h"

#include <sys/stat.h>

#include <QtTest>
#include <filesystem>
#include <future>

#include "support/temp_folder.h"

namespace pennywren {

using testing::TempFolder;

namespace {

// The sockets in the folder.
QStringList socketsIn(const std::string& folder) {
    QStringList sockets;
    // Recursive, so sockets in subfolders are counted too.
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (item.is_socket()) sockets << QString::fromStdString(item.path().string());
    }
    return sockets;
}

// A second start's hand-over, answered by this thread's event loop.
bool handOver(SingleInstance& second) {
    // The blocking hand-over runs on another thread while this thread pumps events. The first
    // instance's listener lives on this thread and could not answer otherwise.
    auto asked = std::async(std::launch::async, [&second] { return second.handOverToRunning(); });
    while (asked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    return asked.get();
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
  private slots:
    void aSecondStartHandsOverThroughTheUsersRuntimeFolder() {
        TempFolder runtime;
        TempFolder shared;  // stands for /tmp, where anyone may make a name first
        TempFolder root;
        Environment env;
        env.xdgRuntimeDir = runtime.path();
        env.tmpDir = shared.path();

        SingleInstance first(env, QString::fromStdString(root.path()));
        int shown = 0;
        connect(&first, &SingleInstance::showRequested, this, [&shown] { ++shown; });
        QVERIFY(first.listen());
        QCOMPARE(socketsIn(runtime.path()).size(), 1);
        QCOMPARE(socketsIn(shared.path()), QStringList());

        // The same root written another way.
        SingleInstance second(env, QString::fromStdString(root.path() + "/."));
        QVERIFY(handOver(second));
        QCOMPARE(shown, 1);
        SingleInstance elsewhere(env, QString::fromStdString(runtime.path()));
        QVERIFY(!handOver(elsewhere));
        QCOMPARE(shown, 1);
    }

    void aNameOthersCanReachLetsTheProgramRunAlone() {
        TempFolder shared;
        TempFolder root;
        Environment env;
        env.tmpDir = shared.path();
        const std::string taken = shared.file("pennywren-" + std::to_string(::getuid()));
        QVERIFY(::mkdir(taken.c_str(), 0777) == 0);
        // mkdir's mode is reduced by the umask, so chmod makes the folder open to anyone.
        QVERIFY(::chmod(taken.c_str(), 0777) == 0);

        SingleInstance first(env, QString::fromStdString(root.path()));
        const Status listening = first.listen();
        QVERIFY(!listening);
        QVERIFY(listening.message().find(taken) != std::string::npos);
        SingleInstance second(env, QString::fromStdString(root.path()));
        QVERIFY(!handOver(second));
        QCOMPARE(socketsIn(shared.path()), QStringList());
    }
};

}  // namespace pennywren

QTEST_MAIN(pennywren::SingleInstanceTest)
#include "single_instance_test.moc"
