#pragma once

#include <QDialog>

#include "entries/csv_transfer.h"

class QCheckBox;

namespace pennywren {

// "从CSV文件导入": what the file holds before anything is added: its first
// Entries, every line that cannot be read with its number and reason, and the
// Entries the ledger holds already, which the user may skip.
class CsvImportDialog : public QDialog {
    Q_OBJECT
  public:
    CsvImportDialog(const CsvImport& import, const QString& fileName, QWidget* parent = nullptr);
    bool skipDuplicates() const;

  private:
    QCheckBox* skip_;
};

}  // namespace pennywren
