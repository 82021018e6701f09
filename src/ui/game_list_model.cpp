/*
 * Serves a game table's rows to Qt views without copying cells. reset() saves the table's row
 * order inside a model reset, and data() looks each cell up from the table when the view asks for
 * it. Every row lookup goes through entryAt(), which refuses a missing table, a row outside the
 * saved list, or an entry index the table does not hold. entryChanged() finds an entry's row by
 * linear search and reports the whole row as changed.
 */
#include "ui/game_list_model.h"

#include <algorithm>

#include "ui/util.h"

namespace ui {

void GameListModel::reset(const arcade::GameTable* table, const personal::Personal* mine) {
    beginResetModel();
    table_ = table;
    mine_ = mine;
    // A null table leaves the model with zero rows.
    if (table) rows_ = table->rows();
    else rows_.clear();
    endResetModel();
}

void GameListModel::entryChanged(std::uint32_t entry) {
    const int row = rowOf(entry);
    // The range covers every column from 0 to kGameColumns - 1 of that row; an entry that is not
    // shown reports nothing.
    if (row >= 0) emit dataChanged(index(row, 0), index(row, arcade::kGameColumns - 1));
}

int GameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GameListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : arcade::kGameColumns; }

bool GameListModel::entryAt(int row, std::uint32_t& entry) const {
    if (!table_ || row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return false;
    entry = rows_[static_cast<std::size_t>(row)];
    // `entry` is written before this check, so a caller must rely on the return value, not on the
    // out-parameter.
    return entry < table_->size();
}

int GameListModel::rowOf(std::uint32_t entry) const {
    // This is a linear scan of the saved rows; it returns the first row that holds `entry`.
    const auto it = std::find(rows_.begin(), rows_.end(), entry);
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

std::string GameListModel::entry(int row) const {
    std::uint32_t e = 0;
    return entryAt(row, e) ? table_->cell(e, arcade::GameColumn::Game, mine_) : std::string();
}

QVariant GameListModel::data(const QModelIndex& index, int role) const {
    std::uint32_t e = 0;
    if (!index.isValid() || !entryAt(index.row(), e)) return {};
    const auto column = static_cast<arcade::GameColumn>(index.column());
    switch (role) {
        case Qt::DisplayRole: {
            const std::string text = table_->cell(e, column, mine_);
            // The Game column goes through toQ, while the other columns are decoded as UTF-8.
            return column == arcade::GameColumn::Game ? toQ(text) : QString::fromStdString(text);
        }
        case kRawRole: {
            const std::string text = table_->cell(e, arcade::GameColumn::Game, mine_);
            // kRawRole always returns the Game cell's bytes unconverted, whichever column is asked
            // for.
            return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
        }
        case Qt::TextAlignmentRole:
            // The Plays and PlayTime columns are right-aligned and the favourite mark is centred;
            // every other column keeps the view's default alignment.
            if (column == arcade::GameColumn::Plays || column == arcade::GameColumn::PlayTime)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            if (column == arcade::GameColumn::Favourite) return int(Qt::AlignCenter);
            return {};
        default: return {};
    }
}

QVariant GameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromUtf8(arcade::columnCaption(static_cast<arcade::GameColumn>(section)));
}

}  // namespace ui
