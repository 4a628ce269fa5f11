#include "entries/ui/entry_list_view.h"

#include <algorithm>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>

#include "entries/entry_listing.h"
#include "entries/ui/entry_list_model.h"
#include "platform/ui/timing_marks.h"
#include "platform/ui/window_style.h"

namespace pennywren {

EntryListView::EntryListView(EntryListModel* model, QWidget* parent)
    : QTableView(parent), model_(model) {
    setObjectName("entryList");
    setAccessibleName(QStringLiteral("记录列表"));
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several entries can go to the bin at once (Shift and Ctrl with clicks or arrows).
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control; arrows, Home/End and
    // Page Up/Down move inside it.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);  // the note column takes what is left
    for (int column = 0; column < kListColumnCount; ++column) {
        setColumnWidth(column, kListColumns[static_cast<std::size_t>(column)].width);
    }
    setColumnHidden(kEntryIdColumn, true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The focus alone makes a row current without choosing it; only a chosen
    // row may be deleted, so the choice is what counts.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit choiceChanged(hasChosenEntries()); });
    connect(model, &QAbstractItemModel::modelReset, this,
            [this] { emit choiceChanged(hasChosenEntries()); });
    connect(this, &QAbstractItemView::doubleClicked, this, &EntryListView::entryActivated);
}

void EntryListView::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Tab and F6 leave the list too, as they leave text areas and panes.
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (key == Qt::Key_F6 || (ctrl && (key == Qt::Key_Tab || key == Qt::Key_Backtab))) {
        focusNextPrevChild(!(key == Qt::Key_Backtab || event->modifiers() & Qt::ShiftModifier));
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        // The row the focus is on becomes the chosen one, so the user sees what opens.
        if (!selectionModel()->isRowSelected(currentIndex().row())) selectRow(currentIndex().row());
        emit entryActivated();
        return;
    }
    QTableView::keyPressEvent(event);
}

void EntryListView::fitNumberColumns() {
    const EntryListing& listing = model_->listing();
    const int last = listing.rowCount() - 1;
    constexpr int kIconAndMargins = 16 + 14;
    int widened = 0;
    const auto fit = [&](int column, const QString& widest) {
        const int design = kListColumns[static_cast<std::size_t>(column)].width;
        const int needed = fontMetrics().horizontalAdvance(widest) + kIconAndMargins;
        setColumnWidth(column, std::max(design, needed));
        widened += std::max(0, needed - design);
    };
    fit(0, QString::number(listing.entryCount));
    for (int column : {2, 3}) {
        fit(column, last < 0 ? QString() : model_->index(last, column).data().toString());
    }
    // The note column gives up what the figures took, so the list still
    // fits its width without a horizontal scroll bar; it stretches again
    // into whatever room is left.
    constexpr int kNoteColumn = 5;
    constexpr int kNarrowestNote = 80;
    const int note = kListColumns[kNoteColumn].width;
    setColumnWidth(kNoteColumn, std::max(kNarrowestNote, note - widened));
}

void EntryListView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!nextPaintMark_) return;
    printTimingMark(nextPaintMark_);
    nextPaintMark_ = nullptr;
}

int EntryListView::currentEntryId() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel()->isRowSelected(current.row())) return 0;
    return model_->entryIdAt(current.row());
}

std::vector<int> EntryListView::selectedEntryIds() const {
    std::vector<int> ids;
    for (const QModelIndex& row : selectionModel()->selectedRows()) {
        if (const int id = model_->entryIdAt(row.row()); id > 0) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool EntryListView::hasChosenEntries() const {
    // Entry rows come first, before the empty and the totals row.
    const int entries = model_->listing().entryCount;
    const QItemSelection chosen = selectionModel()->selection();
    return std::any_of(chosen.begin(), chosen.end(), [entries](const QItemSelectionRange& range) {
        return range.top() < entries;
    });
}

void EntryListView::revealChoice() {
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row())) {
        return scrollTo(current);
    }
    const QItemSelection chosen = selectionModel()->selection();
    if (!chosen.isEmpty()) scrollTo(model_->index(chosen.first().top(), 1));
}

ModePanel::ModePanel(QWidget* parent) : QWidget(parent) {
    setObjectName("modePanel");
    paintBackground(this);
    auto* group = new QButtonGroup(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString captions[] = {QStringLiteral("显示最近100条记录"), QStringLiteral("显示本月记录"),
                                QStringLiteral("所有记录")};
    for (int mode = 0; mode < 3; ++mode) {
        auto* radio = new QRadioButton(captions[mode], this);
        radio->setObjectName(QStringLiteral("mode%1").arg(mode));
        group->addButton(radio, mode);
        layout->addWidget(radio);
    }
    layout->addStretch();
    // Toggling picks a mode, from the mouse, the keyboard or assistive
    // technology alike; a click on the mode already picked lists it again.
    connect(group, &QButtonGroup::idToggled, this, [this](int mode, bool checked) {
        ++toggles_;
        if (checked && !settingMode_) emit modeChosen(mode);
    });
    connect(group, &QButtonGroup::idPressed, this, [this] { togglesAtPress_ = toggles_; });
    connect(group, &QButtonGroup::idClicked, this, [this](int mode) {
        if (toggles_ == togglesAtPress_) emit modeChosen(mode);
    });
}

int ModePanel::checkedMode() const {
    const auto* group = findChild<QButtonGroup*>();
    return std::max(0, group->checkedId());
}

void ModePanel::checkMode(int mode) {
    if (auto* radio = findChild<QRadioButton*>(QStringLiteral("mode%1").arg(mode))) {
        settingMode_ = true;  // showing a mode is no choice of the user's
        radio->setChecked(true);
        settingMode_ = false;
    }
}

}  // namespace pennywren
