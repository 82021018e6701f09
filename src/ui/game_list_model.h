#pragma once
// The Arcade(m) game list as a model over the tab's sorted entries. The entries stay where
// the logic keeps them (arcade::TabState::entries, one buffer for all their bytes); the model
// shows them and is reset once per step, after the step has replaced them. Each row gives the
// entry's bytes in kRawRole and its display text (UTF-8 when valid, else Windows-1252) in the
// display role, converted only for the rows the view asks for: the model holds no copy.
#include <QAbstractListModel>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "arcade/text_column.h"

namespace ui {

class GameListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Shows `entries` (which must outlive the model, or the next reset). One reset. With
    // `rows` (the search box's matches, ascending), only those entries are shown.
    void reset(const arcade::TextColumn* entries, const std::vector<std::uint32_t>* rows = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The entry of `row`, as its list gave it; empty for no row.
    std::string entry(int row) const;

private:
    // False for a row the model does not hold.
    bool at(int row, std::string_view& entry) const;

    const arcade::TextColumn* entries_ = nullptr;
    const std::vector<std::uint32_t>* map_ = nullptr;
    // The count at the last reset: the entries may be replaced by a step before the reset
    // that follows it, and the view must not see a row count the model has not announced.
    int rows_ = 0;
};

}  // namespace ui
