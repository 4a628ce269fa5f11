#pragma once

class QApplication;

namespace pennywren {

// Loads Qt's own Chinese translations, so standard buttons and dialogs speak
// Chinese ("确定", "取消", "是", "否"). False when they are not installed.
bool installChineseTranslations(QApplication& app);

}  // namespace pennywren
