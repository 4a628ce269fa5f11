// The entry of the module "pennywren-web.so", the only symbol it exports.
#include <QtGlobal>

#include "web_module/built_web_windows.h"

extern "C" Q_DECL_EXPORT pennywren::WebWindows* pennywrenWebWindows() {
    return &pennywren::builtWebWindows();
}
