#include "ui/game_list_model.h"

#include "ui/util.h"

namespace ui {

void GameListModel::reset(const std::vector<std::string>* entries) {
    beginResetModel();
    entries_ = entries;
    rows_ = entries ? static_cast<int>(entries->size()) : 0;
    endResetModel();
}

int GameListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

std::string GameListModel::entry(int row) const {
    if (!entries_ || row < 0 || row >= rows_ || static_cast<std::size_t>(row) >= entries_->size()) return {};
    return (*entries_)[static_cast<std::size_t>(row)];
}

QVariant GameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || !entries_ ||
        static_cast<std::size_t>(index.row()) >= entries_->size())
        return {};
    const std::string& e = (*entries_)[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: return toQ(e);
        case kRawRole: return QByteArray::fromStdString(e);
        default: return {};
    }
}

}  // namespace ui
