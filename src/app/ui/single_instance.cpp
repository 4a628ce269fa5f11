/*
 * Lets a second start on the same data root hand over to the program already running, instead of
 * opening a second window. The constructor derives a socket path in the user's private runtime
 * folder. handOverToRunning() tries that path as a client, and listen() serves it. A start tries
 * the handover first, because listen() removes whatever server name is already there.
 */
#include "app/ui/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include "app/instance_socket.h"

namespace pennywren {

namespace {

// Each wait during a handover (connecting, writing, reading) gives up after this many
// milliseconds, so about three seconds at most in all.
constexpr int kAnswerMs = 1000;

}  // namespace

SingleInstance::SingleInstance(const Environment& env, const QString& dataRoot, QObject* parent)
    : QObject(parent), folder_(Status::ok()) {
    const auto folder = privateRuntimeFolder(env);
    if (!folder) {
        folder_ = folder.status();
        return;
    }
    // One name per data root (the same folder however it is written).
    const QString root = QDir(dataRoot).absolutePath();
    // The name is the SHA-256 of the absolute path in hex, cut to its first 16 characters, so
    // "<folder>/pennywren-" is followed by 16 hex digits. Relative and absolute spellings of a
    // folder meet at one socket.
    const QByteArray hash =
        QCryptographicHash::hash(root.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    name_ =
        QString::fromStdString(*folder) + QStringLiteral("/pennywren-") + QString::fromLatin1(hash);
}

bool SingleInstance::handOverToRunning() {
    // Without a private folder there is no name, and nothing to hand over to.
    if (name_.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(name_);
    // A socket whose owner is another user is never written to.
    if (!socket.waitForConnected(kAnswerMs) || !peerIsThisUser(socket.socketDescriptor())) {
        return false;
    }
    socket.write("show\n");
    socket.waitForBytesWritten(kAnswerMs);
    // The running program answers once its window is up.
    return socket.waitForReadyRead(kAnswerMs) && socket.readAll().startsWith("ok");
}

Status SingleInstance::listen() {
    if (!folder_) return folder_;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A name left by a program that did not end cleanly.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) {
        return Status::ioError("无法在 " + name_.toStdString() + " 等待以后的启动 (" +
                               server_->errorString().toStdString() +
                               "), 再次启动本程序时不能切换到这个窗口, 而会打开第二个。");
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // Connections from another user's programs are dropped unread.
            if (!peerIsThisUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Anything but a show request is ignored; the ok goes back only after the
                // showRequested() slots have run.
                if (!socket->readAll().startsWith("show")) return;
                emit showRequested();
                socket->write("ok\n");
                socket->flush();
            });
        }
    });
    return Status::ok();
}

}  // namespace pennywren
