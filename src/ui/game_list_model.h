#pragma once
// The Arcade(m) game list as a table model over arcade::GameTable: the rows the table chose
// for the user's view, filters, search and order, and its cells. The entries stay where the
// logic keeps them; the model converts a cell only when the view asks for it, and holds no
// copy. Each row gives the entry's bytes in kRawRole; the Game column's display text is
// UTF-8 when valid, else Windows-1252.
#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <vector>

#include "arcade/game_table.h"

namespace ui {

class GameListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows the rows `table` holds now (which must outlive the model, or the next reset);
    // `mine` gives the favourite marks and the plays. One reset.
    void reset(const arcade::GameTable* table, const personal::Personal* mine);
    // The cells of the rows showing `entry` changed (a favourite toggled, a play ended).
    void entryChanged(std::uint32_t entry);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The entry of `row`, as its list gave it; empty for no row.
    std::string entry(int row) const;
    // The entry's position in the tab's list; false for no row.
    bool entryAt(int row, std::uint32_t& entry) const;
    // The row showing `entry`, -1 when it is not shown.
    int rowOf(std::uint32_t entry) const;

private:
    const arcade::GameTable* table_ = nullptr;
    const personal::Personal* mine_ = nullptr;
    // The rows at the last reset: the table may be asked again before the reset that
    // follows, and the view must not see a row count the model has not announced.
    std::vector<std::uint32_t> rows_;
};

}  // namespace ui
