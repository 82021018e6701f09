#pragma once
// "What Changed" (`FactsChanges`): after a rebuild of an emulator's machine facts, the sets
// added, removed and renamed since the last facts, each list with its count. The texts come
// from facts::changesSummary and the row builders beside it; the window only shows them.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <string>

#include "facts/changes.h"
#include "ui/subwindow.h"

namespace ui {

class FactsChangesWindow : public SubWindow {
    Q_OBJECT
public:
    FactsChangesWindow(const std::string& emulator, const facts::Changes& changes);

    QLabel* lblChangesSummary{};
    QLabel* lblAdded{};
    QListWidget* lstAdded{};
    QLabel* lblRemoved{};
    QListWidget* lstRemoved{};
    QLabel* lblRenamed{};
    QListWidget* lstRenamed{};
    QPushButton* cmdChangesClose{};
};

}  // namespace ui
