/*
 * Installs Qt's Chinese qtbase catalogue and, beneath it, a small translator for the file type
 * texts that catalogue lacks. Qt asks the most recently installed translator first, so the
 * catalogue answers first and FileTypeTexts only fills its gaps.
 */
#include "platform/ui/translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace pennywren {

namespace {

// The file type texts of Qt's file dialogs, which Qt 6 moved to a context
// that its Chinese catalogue does not hold yet.
class FileTypeTexts : public QTranslator {
  public:
    using QTranslator::QTranslator;
    // It has no loaded catalogue, so it reports itself non-empty to be treated as holding
    // translations.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const std::pair<const char*, const char*> kTexts[] = {
            {"Folder", "文件夹"}, {"Drive", "驱动器"}, {"File", "文件"}, {"%1 File", "%1 文件"}};
        for (const auto& [english, chinese] : kTexts) {
            if (std::strcmp(source, english) == 0) return QString::fromUtf8(chinese);
        }
        return {};
    }
};

}  // namespace

bool installChineseTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    const bool loaded =
        translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Without the catalogue nothing is installed, not even the file type texts, and the caller
    // learns it from false.
    if (!loaded) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(new FileTypeTexts(&app));
    return QApplication::installTranslator(translator);
}

}  // namespace pennywren
