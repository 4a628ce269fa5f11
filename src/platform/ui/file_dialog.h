#pragma once

#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

namespace pennywren {

enum class FileChoice { Open, Save, Folder };

// The file dialog behind QtDialogs' choosers, opening in `start` (a folder,
// or a file to suggest in its folder), its list in details with the size,
// type and date columns wide enough for what they show.
std::unique_ptr<QFileDialog> fileDialog(QWidget* parent, FileChoice choice, const QString& caption,
                                        const QString& filter, const QString& start);

// Runs the dialog; the chosen path, or the empty text when cancelled.
QString chosenPath(QFileDialog& dialog);

}  // namespace pennywren
