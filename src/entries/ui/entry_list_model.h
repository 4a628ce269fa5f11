#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <array>
#include <map>
#include <vector>

#include "entries/entry_listing.h"
#include "entries/list_updates.h"

namespace pennywren {

class LedgerCursor;

// The entry list's rows. It knows the view's count and totals and reads the
// Entries a page at a time as the view paints them, keeping a few pages, so
// listing and scrolling cost the same at every ledger size.
class EntryListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit EntryListModel(QObject* parent = nullptr);

    // Shows a new view, whose rows are read through the cursor when painted.
    void setListing(EntryListing listing, LedgerCursor* cursor);
    // Follows a change of the ledger: the update's rows removed and inserted,
    // then `fresh` (the same view listed again) shown, every row read anew when
    // painted. A view that cannot follow row by row is listed again.
    void applyUpdate(const ListUpdate& update, EntryListing fresh);
    // Shows nothing (no ledger).
    void clear();
    // Switches the row stripes on; they stay on.
    void enableStripes();
    const EntryListing& listing() const { return listing_; }
    // Whether a ledger's view is shown (not nothing).
    bool isListing() const { return cursor_ != nullptr; }
    // The Entry id of a row; 0 for the empty and the totals row and past the end.
    int entryIdAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  signals:
    // Rows could not be read (they show empty): once per listing, so a
    // failing ledger does not raise a message for every row painted.
    void readFailed(const QString& message) const;

  private:
    static constexpr int kPageRows = 128;
    static constexpr std::size_t kPagesKept = 8;

    // The row's Entry, read with its page when not at hand; null for the
    // empty and the totals row, or when it cannot be read.
    const ListedEntry* entryAt(int row) const;

    EntryListing listing_;
    LedgerCursor* cursor_ = nullptr;
    bool following_ = false;  // rows move: nothing is read until they settle
    mutable bool failureTold_ = false;
    mutable std::map<int, std::vector<ListedEntry>> pages_;
    mutable std::vector<int> pageUse_;  // least recently used first
    bool stripesOn_ = false;
    std::array<QIcon, 5> icons_;
};

}  // namespace pennywren
