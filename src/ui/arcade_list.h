#pragma once
// The Arcade(m) game list and the controls that narrow it: the view (`cmbView`: every game,
// "Favourites", "Recent"), the search box, the "Hide:" check boxes, the year range and the
// manufacturer, and the table `List1` with its columns. What to show is an
// arcade::TableQuery; the rows and cells come from arcade::GameTable.
//
// A pick never rebuilds the rows: only a new list, a changed query or a header click does,
// and then the game that was current stays current when it is still shown.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QObject>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <functional>
#include <string>
#include <vector>

#include "arcade/game_table.h"

namespace app { class Session; }

namespace ui {

class Anchors;
class GameListModel;

class ArcadeList : public QObject {
    Q_OBJECT
public:
    // Builds the controls on `f` (rows at `top`), placed for the window's smallest size.
    ArcadeList(app::Session& session, QWidget* f, int top, Anchors& anchors);

    // The tab's list was replaced.
    void listChanged(const arcade::TabState& s);
    // The entry of the current row, as its list gave it; empty when none.
    std::string currentEntry() const;
    // The key (emulator, set) of the current row; empty when none.
    personal::Key currentKey() const;
    // The facts of the current row (unknown when none).
    facts::SetRef currentFacts() const;
    // Marks or unmarks the current game as a favourite; false when there is none.
    bool toggleFavourite();
    // A play of `key` started or ended: its cells change (and the Recent view).
    void playsChanged();
    // The count the user sees.
    std::size_t shownCount() const;
    // Makes the row of rom set `set` current, as a pick of the user's would; false when no
    // row shows it.
    bool pickSet(const std::string& set);
    // The view and filters to remember, and back.
    arcade::TableQuery query() const { return query_; }
    void restore(const arcade::TableQuery& q);

    QTreeView* List1 = nullptr;
    QComboBox* cmbView = nullptr;
    QLineEdit* txtSearch = nullptr;
    std::vector<QCheckBox*> hide;  // in the order of facts::kHideOptions
    QSpinBox* spnYearFrom = nullptr;
    QSpinBox* spnYearTo = nullptr;
    QComboBox* cmbManufacturer = nullptr;

    // The column widths as the user left them, as text to keep; and back (bad text: ignored).
    std::string headerState() const { return List1->header()->saveState().toBase64().toStdString(); }
    void restoreHeader(const std::string& state);
    // An audit of the rom folders exists: the game menu offers what it tells.
    void setAuditReady(bool ready) { auditReady_ = ready; }

signals:
    void picked();     // a row was picked (click or keyboard)
    void whyNotAsked();   // "Why Not..." for the current game
    void unlockAsked();   // "What Would Unlock The Most..."
    void activated();  // Enter or a double-click on a row
    void rowsChanged(std::size_t count);  // the rows were rebuilt: their number

protected:
    bool eventFilter(QObject* watched, QEvent* ev) override;

private:
    void build(QWidget* f, int top, Anchors& anchors);
    void bind();
    void requery();
    void readControls();
    void fitNameColumn();
    void showFilterControls();
    void contextMenu(const QPoint& at);
    bool searchKey(QKeyEvent* k);
    // "Import Favourites..." (out false) and "Export Favourites..." (out true).
    void transferFavourites(bool out);

    app::Session& session_;
    const arcade::TabState* state_ = nullptr;
    arcade::GameTable table_;
    arcade::TableQuery query_;
    GameListModel* model_ = nullptr;
    bool quiet_ = false;  // controls being set from a query: no requery per control
    bool auditReady_ = false;
};

}  // namespace ui
