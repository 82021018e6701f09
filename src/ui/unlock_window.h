#pragma once
// "What Would Unlock The Most": the missing zips and files ranked by the number of sets each
// would make complete on its own (audit::rankUnlocks, as audit::unlockRows words it), and
// for the one the user picks, the sets behind it. A double click (or Enter) on one of those
// sets asks for it to be shown (setChosen), so the window can take the user to that game.
//
// The window decides nothing: it shows the rows it is given.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "audit/unlock.h"
#include "ui/subwindow.h"

namespace ui {

class UnlockWindow : public SubWindow {
    Q_OBJECT
public:
    // `describe`, when given, gives a set's description to show beside its name.
    explicit UnlockWindow(std::function<std::string(const std::string&)> describe = {});
    void showRows(const std::vector<audit::UnlockRow>& rows);

    QLabel* lblTitle;
    QTreeWidget* lstUnlock;  // add, kind, completes, helps, missing
    QLabel* lblSets;
    QListWidget* lstSets;  // the sets behind the current row
    QPushButton* cmdClose;

signals:
    void setChosen(const QString& set);  // the set's name, as bytes made text

private:
    void showSets(int row);
    std::function<std::string(const std::string&)> describe_;
    std::vector<audit::UnlockRow> rows_;
};

}  // namespace ui
