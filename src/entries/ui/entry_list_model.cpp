#include "entries/ui/entry_list_model.h"

#include <QColor>

#include "entries/ui/entry_icons.h"

namespace pennywren {

namespace {

QColor qtColour(Rgb rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

EntryListModel::EntryListModel(QObject* parent) : QAbstractTableModel(parent) {
    for (ListIcon icon : {ListIcon::None, ListIcon::Expense, ListIcon::Income, ListIcon::Sheet,
                          ListIcon::NumberedSheet}) {
        icons_[static_cast<std::size_t>(icon)] = artwork::listIcon(icon);
    }
}

void EntryListModel::setListing(EntryListing listing) {
    beginResetModel();
    listing_ = std::move(listing);
    paintListing(listing_, colours_);
    endResetModel();
}

void EntryListModel::enableStripes() {
    if (stripesOn_) return;  // every listing asks; only the first repaints
    stripesOn_ = true;
    colours_.setRowStripes(kListBackground, kOddRowStripe, kListText);
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kListColumnCount - 1));
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : listing_.rowCount();
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumnCount;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdString(listCell(listing_, index.row(), index.column()).text);
        case Qt::DecorationRole:
            return icons_[static_cast<std::size_t>(
                listCell(listing_, index.row(), index.column()).icon)];
        case Qt::ForegroundRole:
            return qtColour(colours_.paintOf(index.row(), index.column()).text);
        case Qt::BackgroundRole:
            return qtColour(colours_.paintOf(index.row(), index.column()).background);
        default:
            return {};
    }
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kListColumnCount) {
        return {};
    }
    return QString::fromUtf8(kListColumns[static_cast<std::size_t>(section)].title);
}

}  // namespace pennywren
