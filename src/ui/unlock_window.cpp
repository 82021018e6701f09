/*
 * Shows ranked unlock rows in a five-column tree and, for the row clicked or made current, the
 * sets behind it in a second list. showRows keeps its own copy of the rows, and tree items are
 * added in the same order. So a top-level item's index is its position in rows_, which is how
 * showSets finds its row. Activating a set emits setChosen with the set's bare name, which is
 * stored on the item.
 */
#include "ui/unlock_window.h"

#include <QHeaderView>

#include "ui/controls.h"
#include "ui/util.h"

namespace ui {

namespace {

void darken(QAbstractItemView* v) {
    v->setStyleSheet("QAbstractItemView { background: black; color: white; selection-background-color: #3050a0; }"
                     "QHeaderView::section { background: #202020; color: white; border: 1px solid #444; }");
}

}  // namespace

UnlockWindow::UnlockWindow(std::function<std::string(const std::string&)> describe)
    : SubWindow("frmUnlock", "What Would Unlock The Most", QSize(px(640), px(460))), describe_(std::move(describe)) {
    lblTitle = label(this, "lblTitle", "Missing zips and files, by the number of sets each would complete:", 10, 8, 620, 18);
    lstUnlock = new QTreeWidget(this);
    lstUnlock->setObjectName("lstUnlock");
    lstUnlock->setGeometry(px(10), px(30), px(620), px(230));
    lstUnlock->setColumnCount(5);
    lstUnlock->setHeaderLabels({"Add", "Kind", "Completes", "Helps", "Missing"});
    lstUnlock->setRootIsDecorated(false);
    lstUnlock->setUniformRowHeights(true);
    lstUnlock->header()->resizeSection(0, px(160));
    lstUnlock->header()->resizeSection(1, px(60));
    lstUnlock->header()->resizeSection(2, px(70));
    lstUnlock->header()->resizeSection(3, px(50));
    darken(lstUnlock);
    lblSets = label(this, "lblSets", "", 10, 268, 620, 18);
    lstSets = list(this, "lstSets", 10, 288, 620, 132);
    darken(lstSets);
    cmdClose = button(this, "cmdClose", "Close", 530, 428, 100, 24);

    connect(lstUnlock, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { showSets(lstUnlock->indexOfTopLevelItem(item)); });
    // Catches moves by the keys and the clearing of the current item; a null item becomes row -1,
    // which only empties the sets list.
    connect(lstUnlock, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { showSets(item ? lstUnlock->indexOfTopLevelItem(item) : -1); });
    connect(lstSets, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { emit setChosen(item->data(Qt::UserRole).toString()); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void UnlockWindow::showRows(const std::vector<audit::UnlockRow>& rows) {
    rows_ = rows;
    lstUnlock->clear();
    for (const audit::UnlockRow& r : rows_) {
        auto* item = new QTreeWidgetItem(lstUnlock);
        item->setText(0, toQ(r.add));
        item->setText(1, toQ(r.kind));
        item->setText(2, QString::number(r.completes));
        item->setText(3, QString::number(r.helps));
        item->setText(4, toQ(r.missing));
        // The two count columns are right-aligned so their numbers line up.
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    // No row is current after a refill, so the sets list starts empty; the label says something
    // only when there are no rows at all.
    lstUnlock->setCurrentItem(nullptr);
    lstSets->clear();
    lblSets->setText(rows_.empty() ? QString("Nothing is missing from an incomplete set.") : QString());
}

void UnlockWindow::showSets(int row) {
    lstSets->clear();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const audit::UnlockRow& r = rows_[static_cast<std::size_t>(row)];
    // A row that completes nothing on its own is worded by helps instead: with completes 0 and
    // helps 1, the label says it alone completes no set and 1 set needs it besides other files.
    if (r.completes == 0)
        lblSets->setText(toQ(r.add) + " alone completes no set; " + QString::number(r.helps) +
                         (r.helps == 1 ? " set needs it besides other files" : " sets need it besides other files"));
    else
        lblSets->setText(toQ(r.add) + " would complete " + QString::number(r.completes) + (r.completes == 1 ? " set:" : " sets:"));
    for (const std::string& set : r.sets) {
        // Without a describe callback, or when it returns empty text, the set's name is shown
        // alone; otherwise two spaces separate the name from the description.
        const std::string description = describe_ ? describe_(set) : std::string();
        const std::string text = description.empty() ? set : set + "  " + description;
        auto* item = new QListWidgetItem(toQ(text), lstSets);
        // The display text may carry a description, so the bare name is kept in Qt::UserRole for
        // setChosen.
        item->setData(Qt::UserRole, toQ(set));
    }
}

}  // namespace ui
