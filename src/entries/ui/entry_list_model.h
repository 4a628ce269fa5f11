#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <array>

#include "entries/cell_colours.h"
#include "entries/entry_listing.h"

namespace pennywren {

// The entry list's rows: a listing from the core, painted lazily, so that
// 100,000 Entries cost one reset and nothing per row.
class EntryListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit EntryListModel(QObject* parent = nullptr);

    // Shows a new listing with its colours; the previous one's colours go.
    void setListing(EntryListing listing);
    // Switches the row stripes on; they stay on.
    void enableStripes();
    const EntryListing& listing() const { return listing_; }
    const CellColours& colours() const { return colours_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    EntryListing listing_;
    CellColours colours_;
    bool stripesOn_ = false;
    std::array<QIcon, 5> icons_;
};

}  // namespace pennywren
