#pragma once

#include <QDialog>
#include <optional>

#include "entries/csv_preview.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace pennywren {

// "从CSV文件导入": what the file holds before anything is added: how many
// Entries it gives and how many lines it cannot read, its first Entries, the
// unreadable lines with their numbers and reasons, and how many Entries the
// ledger holds already, which the user may skip. When the file's dates fit
// more than one order, nothing can be imported until the user chooses one,
// comparing sample dates read each way.
class CsvImportDialog : public QDialog {
    Q_OBJECT
  public:
    CsvImportDialog(CsvPreview preview, const QString& fileName, QWidget* parent = nullptr);

    const CsvPreview& preview() const { return preview_; }
    // The order the dates are read in: the chosen one, or the only one.
    std::optional<DateOrder> dateOrder() const;
    bool skipDuplicates() const;

  private:
    QGroupBox* makeOrderChoice();
    void display();

    CsvPreview preview_;
    QString fileName_;
    QButtonGroup* orders_;
    QLabel* summary_;
    QTableWidget* rows_;
    QLabel* problemsLabel_;
    QListWidget* problems_;
    QCheckBox* skip_;
    QPushButton* importButton_;
};

}  // namespace pennywren
