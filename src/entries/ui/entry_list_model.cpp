/*
 * Serves the entry list view from an EntryListing and a LedgerCursor. Row counts and cells come
 * from listCell and cellPaint, while the Entries behind the rows are read lazily, kPageRows at a
 * time, into a cache of at most kPagesKept pages that drops the least recently used one.
 * setListing resets everything. applyUpdate replays removals and then insertions, so views keep
 * their place, and then takes the fresh listing and drops the cache. The cache members are mutable
 * because data() is const, and a read failure is signalled only once per listing.
 */
#include "entries/ui/entry_list_model.h"

#include <QColor>
#include <algorithm>

#include "entries/cell_colours.h"
#include "entries/ui/entry_icons.h"

namespace pennywren {

namespace {

// Rgb packs red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; 0x336699 gives (0x33, 0x66,
// 0x99).
QColor qtColour(Rgb rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

EntryListModel::EntryListModel(QObject* parent) : QAbstractTableModel(parent) {
    // icons_ is indexed by the ListIcon value, so its five slots must match these five
    // enumerators; None's slot holds a null icon.
    for (ListIcon icon : {ListIcon::None, ListIcon::Expense, ListIcon::Income, ListIcon::Sheet,
                          ListIcon::NumberedSheet}) {
        icons_[static_cast<std::size_t>(icon)] = artwork::listIcon(icon);
    }
}

void EntryListModel::setListing(EntryListing listing, LedgerCursor* cursor) {
    beginResetModel();
    listing_ = std::move(listing);
    cursor_ = cursor;
    // A new listing may report a read failure again.
    failureTold_ = false;
    pages_.clear();
    pageUse_.clear();
    endResetModel();
}

void EntryListModel::applyUpdate(const ListUpdate& update, EntryListing fresh) {
    // A view that cannot follow row by row falls back to a full reset and keeps the current
    // cursor.
    if (update.relist) return setListing(std::move(fresh), cursor_);
    // Cached pages would sit at the wrong rows once rows move, so they are dropped before any row
    // signal.
    pages_.clear();
    pageUse_.clear();
    // While following_ is set, entryAt returns null, so views querying during the signals read
    // nothing. entryCount steps one row per signal so that rowCount matches each one.
    following_ = true;
    for (int row : update.removedRows) {
        beginRemoveRows({}, row, row);
        --listing_.entryCount;
        endRemoveRows();
    }
    for (int row : update.insertedRows) {
        beginInsertRows({}, row, row);
        ++listing_.entryCount;
        endInsertRows();
    }
    following_ = false;
    // The fresh listing replaces the stepped counts and brings its own totals.
    listing_ = std::move(fresh);
    // Rows past the changes moved; the view asks again only for those it shows.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kListColumnCount - 1));
}

void EntryListModel::clear() { setListing({}, nullptr); }

void EntryListModel::enableStripes() {
    if (stripesOn_) return;  // every listing asks; only the first repaints
    stripesOn_ = true;
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kListColumnCount - 1));
}

const ListedEntry* EntryListModel::entryAt(int row) const {
    // Null is returned out of range, at or past entryCount (the empty and the totals rows), with
    // no cursor, or while rows move.
    if (row < 0 || row >= listing_.entryCount || !cursor_ || following_) return nullptr;
    // Row 300 falls in page 2 (rows 256 to 383) at offset 44.
    const int page = row / kPageRows;
    auto found = pages_.find(page);
    if (found == pages_.end()) {
        auto read = readListedEntries(*cursor_, listing_, page * kPageRows, kPageRows);
        if (!read) {
            // A failed page is not cached, so later paints try again but stay silent.
            if (!failureTold_) emit readFailed(QString::fromStdString(read.status().message()));
            failureTold_ = true;
            return nullptr;
        }
        // With eight pages held, the front of pageUse_, the least recently used page, is evicted
        // before the new page goes in.
        if (pages_.size() >= kPagesKept) {
            pages_.erase(pageUse_.front());
            pageUse_.erase(pageUse_.begin());
        }
        found = pages_.emplace(page, std::move(read).value()).first;
    }
    // The page is moved to the back wherever it stood, so it becomes the most recently used.
    pageUse_.erase(std::remove(pageUse_.begin(), pageUse_.end(), page), pageUse_.end());
    pageUse_.push_back(page);
    const auto offset = static_cast<std::size_t>(row % kPageRows);
    // A short last page gives null for offsets past its end.
    return offset < found->second.size() ? &found->second[offset] : nullptr;
}

int EntryListModel::entryIdAt(int row) const {
    const ListedEntry* entry = entryAt(row);
    return entry ? entry->id : 0;
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : listing_.rowCount();
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumnCount;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            // entryAt may be null for the empty and the totals row; listCell builds those rows
            // without an Entry.
            return QString::fromStdString(listCell(listing_, entryAt(row), row, column).text);
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole: {
            // A total shown cut is heard, and hovered, with its exact sum.
            const ListCell cell = listCell(listing_, entryAt(row), row, column);
            if (!cell.exact.empty()) return QString::fromStdString(cell.exact);
            // A tooltip is given only for a cut total.
            if (role == Qt::ToolTipRole) return {};
            // An amount is heard with its kind: 150 alone could be either.
            if ((column == 2 || column == 3) && entryAt(row) && !cell.text.empty()) {
                return QString::fromUtf8(column == 2 ? "支出 " : "收入 ") +
                       QString::fromStdString(cell.text);
            }
            return QString::fromStdString(cell.text);
        }
        case Qt::DecorationRole:
            return icons_[static_cast<std::size_t>(
                listCell(listing_, entryAt(row), row, column).icon)];
        case Qt::ForegroundRole:
            // cellPaint is computed again for each role, foreground and background alike.
            return qtColour(
                cellPaint(entryAt(row), listing_.isOneOff(), row, column, stripesOn_).text);
        case Qt::BackgroundRole:
            return qtColour(
                cellPaint(entryAt(row), listing_.isOneOff(), row, column, stripesOn_).background);
        default:
            return {};
    }
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display titles inside the column range are given.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kListColumnCount) {
        return {};
    }
    return QString::fromUtf8(kListColumns[static_cast<std::size_t>(section)].title);
}

}  // namespace pennywren
