#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "entries/csv_transfer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace pennywren {

// "从CSV文件导入": what the file holds before anything is added: its first
// Entries, every line that cannot be read with its number and reason, and the
// Entries the ledger holds already, which the user may skip. When the dates of
// the file fit more than one order, the user chooses which.
class CsvImportDialog : public QDialog {
    Q_OBJECT
  public:
    // Reads the file again in a chosen date order.
    using Reader = std::function<Result<CsvImport>(std::optional<DateOrder>)>;

    CsvImportDialog(CsvImport import, const QString& fileName, Reader reread,
                    QWidget* parent = nullptr);
    const CsvImport& rows() const { return import_; }
    bool skipDuplicates() const;

  private:
    void display(const CsvImport& import);

    CsvImport import_;
    QString fileName_;
    Reader reread_;
    QLabel* summary_;
    QComboBox* dateOrder_;
    QTableWidget* preview_;
    QListWidget* problems_;
    QCheckBox* skip_;
    QPushButton* importButton_;
};

}  // namespace pennywren
