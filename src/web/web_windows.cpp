#include "web/web_windows.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>

// Exported by Qt GUI without a public header; QGuiApplication calls it at its
// start when asked to share one graphics context.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace pennywren {

namespace {

WebWindows* loaded = nullptr;

// The web views draw into one graphics context shared with the program.
// Asking Qt for it at start-up would load the software renderer (about 50 MiB
// and 150 ms) into every start, so it is made here, before the module loads.
void shareOneGraphicsContext() {
    if (QOpenGLContext::globalShareContext()) return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

}  // namespace

void useBuiltInWebWindows(WebWindows* windows) { loaded = windows; }

WebWindows* loadWebWindows(const QString& modulePath, std::string& error) {
    if (loaded) return loaded;
    shareOneGraphicsContext();
    // Never unloaded: its windows and their code live as long as the program.
    QLibrary module(modulePath);
    const auto entry = reinterpret_cast<WebWindowsEntry>(module.resolve(kWebWindowsEntry));
    if (!entry) {
        error = "无法载入网页窗口模块: " + module.errorString().toStdString();
        return nullptr;
    }
    loaded = entry();
    return loaded;
}

WebWindows* webWindows(std::string& error) {
    if (loaded) return loaded;
    const QString folder = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {folder + QStringLiteral("/pennywren-web.so"),
          folder + QStringLiteral("/../" PENNYWREN_MODULE_FOLDER "/pennywren-web.so")}) {
        if (QFileInfo::exists(candidate)) return loadWebWindows(candidate, error);
    }
    error = "找不到网页窗口模块 pennywren-web.so, 请重新安装本软件。";
    return nullptr;
}

}  // namespace pennywren
