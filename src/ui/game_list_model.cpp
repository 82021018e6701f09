#include "ui/game_list_model.h"

#include "ui/util.h"

namespace ui {

void GameListModel::reset(const arcade::TextColumn* entries, const std::vector<std::uint32_t>* rows) {
    beginResetModel();
    entries_ = entries;
    map_ = entries ? rows : nullptr;
    rows_ = !entries ? 0 : rows ? static_cast<int>(rows->size()) : static_cast<int>(entries->size());
    endResetModel();
}

int GameListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

bool GameListModel::at(int row, std::string_view& entry) const {
    if (!entries_ || row < 0 || row >= rows_) return false;
    std::size_t i = static_cast<std::size_t>(row);
    if (map_) {
        if (i >= map_->size()) return false;
        i = (*map_)[i];
    }
    if (i >= entries_->size()) return false;
    entry = (*entries_)[i];
    return true;
}

std::string GameListModel::entry(int row) const {
    std::string_view e;
    return at(row, e) ? std::string(e) : std::string();
}

QVariant GameListModel::data(const QModelIndex& index, int role) const {
    std::string_view e;
    if (!index.isValid() || !at(index.row(), e)) return {};
    switch (role) {
        case Qt::DisplayRole: return toQ(std::string(e));
        case kRawRole: return QByteArray(e.data(), static_cast<qsizetype>(e.size()));
        default: return {};
    }
}

}  // namespace ui
