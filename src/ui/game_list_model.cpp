#include "ui/game_list_model.h"

#include "ui/util.h"

namespace ui {

void GameListModel::reset(const std::vector<std::string>* entries, const std::vector<std::uint32_t>* rows) {
    beginResetModel();
    entries_ = entries;
    map_ = entries ? rows : nullptr;
    rows_ = !entries ? 0 : rows ? static_cast<int>(rows->size()) : static_cast<int>(entries->size());
    endResetModel();
}

int GameListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

const std::string* GameListModel::at(int row) const {
    if (!entries_ || row < 0 || row >= rows_) return nullptr;
    std::size_t i = static_cast<std::size_t>(row);
    if (map_) {
        if (i >= map_->size()) return nullptr;
        i = (*map_)[i];
    }
    return i < entries_->size() ? &(*entries_)[i] : nullptr;
}

std::string GameListModel::entry(int row) const {
    const std::string* e = at(row);
    return e ? *e : std::string();
}

QVariant GameListModel::data(const QModelIndex& index, int role) const {
    const std::string* e = index.isValid() ? at(index.row()) : nullptr;
    if (!e) return {};
    switch (role) {
        case Qt::DisplayRole: return toQ(*e);
        case kRawRole: return QByteArray::fromStdString(*e);
        default: return {};
    }
}

}  // namespace ui
