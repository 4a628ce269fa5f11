#pragma once

#include <vector>

#include <QTableView>

namespace pennywren {

class EntryListModel;

// The entry list: seven columns of their design widths (the seventh, the
// Entry id, hidden; the description takes the width left), uniform rows, and
// whole rows chosen: one, or several with Shift and Ctrl.
class EntryListView : public QTableView {
    Q_OBJECT
  public:
    explicit EntryListView(EntryListModel* model, QWidget* parent = nullptr);

    // The Entry id of the current row when the user sees it chosen; 0 for
    // none, a row not chosen, the empty and the totals row.
    int currentEntryId() const;
    // The entries of the chosen rows, ascending; none when no row is chosen,
    // whatever row holds the keyboard focus.
    std::vector<int> selectedEntryIds() const;
    // Whether any chosen row is an Entry; cheap however many rows are chosen.
    bool hasChosenEntries() const;
    // Scrolls the chosen rows into view (the current one when it is chosen,
    // else the first), so nothing is acted on unseen.
    void revealChoice();
    // Widens the row number and amount columns to what the listing shows in
    // them (its largest row number and its totals), never below their design.
    void fitNumberColumns();
    // The next paint prints a timing mark (see timing_marks.h) with this name.
    void markNextPaint(const char* what) { nextPaintMark_ = what; }

  signals:
    // The chosen rows changed, or the listing did.
    void choiceChanged(bool entriesChosen);
    // A row was double-clicked, or Enter pressed on it.
    void entryActivated();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    EntryListModel* model_;
    const char* nextPaintMark_ = nullptr;
};

// The three remembered modes under the list, left to right.
class ModePanel : public QWidget {
    Q_OBJECT
  public:
    explicit ModePanel(QWidget* parent = nullptr);
    // The checked mode 0 to 2.
    int checkedMode() const;
    void checkMode(int mode);

  signals:
    // The user picked a mode.
    void modeChosen(int mode);

  private:
    bool settingMode_ = false;
    int toggles_ = 0;
    int togglesAtPress_ = 0;
};

}  // namespace pennywren
