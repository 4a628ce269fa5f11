/*
 * Opens a local file through xdg-open when it is on the PATH, watching the process so that a
 * failed start or a non-zero exit runs the callback. Without xdg-open it falls back to
 * QDesktopServices, whose only failure signal is its return value.
 */
#include "platform/ui/desktop_opening.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace pennywren {

void openInDesktop(const QString& file, QObject* context, std::function<void()> failed) {
    const QUrl address = QUrl::fromLocalFile(file);
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty()) {
        if (!QDesktopServices::openUrl(address)) failed();
        return;
    }
    // The desktop's launcher is watched, so that its failure is heard; it has
    // no parent, so that a browser it keeps running outlives this program.
    auto* process = new QProcess;
    process->setProgram(launcher);
    process->setArguments({address.toString()});
    // All three standard streams go to the null device, so the launcher's output stays off this
    // program's terminal and its reads from input see end of file.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Connected through context, so both failure handlers are dropped once context is destroyed.
    QObject::connect(process, &QProcess::finished, context,
                     [failed](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0) failed();
                     });
    QObject::connect(process, &QProcess::errorOccurred, context,
                     [failed](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) failed();
                     });
    // The process deletes itself after finishing, or after failing to start, since no finished
    // signal follows that.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](auto error) {
        if (error == QProcess::FailedToStart) process->deleteLater();
    });
    process->start();
}

}  // namespace pennywren
