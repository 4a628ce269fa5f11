#include "app/ui/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace pennywren {

namespace {

constexpr int kAnswerMs = 1000;

}  // namespace

SingleInstance::SingleInstance(const QString& dataRoot, QObject* parent) : QObject(parent) {
    // One name per user and data root (the same folder however it is written).
    const QString root = QDir(dataRoot).absolutePath();
    const QByteArray hash =
        QCryptographicHash::hash(root.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    name_ = QStringLiteral("pennywren-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool SingleInstance::handOverToRunning() {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kAnswerMs)) return false;
    socket.write("show\n");
    socket.waitForBytesWritten(kAnswerMs);
    // The running program answers once its window is up.
    return socket.waitForReadyRead(kAnswerMs) && socket.readAll().startsWith("ok");
}

bool SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A name left by a program that did not end cleanly.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->readAll().startsWith("show")) return;
                emit showRequested();
                socket->write("ok\n");
                socket->flush();
            });
        }
    });
    return true;
}

}  // namespace pennywren
