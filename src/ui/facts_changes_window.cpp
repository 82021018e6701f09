#include "ui/facts_changes_window.h"

#include "ui/controls.h"
#include "ui/util.h"

namespace ui {

namespace {

// One column: its caption with the count, and the list of rows in their given order.
QListWidget* column(QWidget* parent, QLabel*& caption, const char* labelName, const char* listName,
                    const std::string& title, const std::vector<std::string>& rows, int x) {
    caption = label(parent, labelName, toQ(title + " (" + facts::groupedCount(rows.size()) + ")"), x, 40, 228, 18);
    QListWidget* l = list(parent, listName, x, 60, 228, 300);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::string& row : rows) l->addItem(toQ(row));
    return l;
}

}  // namespace

FactsChangesWindow::FactsChangesWindow(const std::string& emulator, const facts::Changes& changes)
    : SubWindow("FactsChanges", "What Changed", QSize(px(720), px(410))) {
    setAttribute(Qt::WA_DeleteOnClose);
    lblChangesSummary = label(this, "lblChangesSummary", toQ(facts::changesSummary(emulator, changes)), 12, 10, 696, 20);
    lstAdded = column(this, lblAdded, "lblAdded", "lstAdded", "Added", facts::addedRows(changes), 12);
    lstRemoved = column(this, lblRemoved, "lblRemoved", "lstRemoved", "Removed", facts::removedRows(changes), 246);
    lstRenamed = column(this, lblRenamed, "lblRenamed", "lstRenamed", "Renamed", facts::renamedRows(changes), 480);
    cmdChangesClose = button(this, "cmdChangesClose", "Close", 608, 372, 100, 26, kBrowseColour);
    connect(cmdChangesClose, &QPushButton::clicked, this, &QWidget::close);
}

}  // namespace ui
