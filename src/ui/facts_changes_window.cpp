/*
 * Builds the "What Changed" window in one pass: a summary line across the top, then three
 * side-by-side columns for the added, removed and renamed sets. Each column comes from the local
 * column() helper, which takes a caption and rows already formatted by the facts functions. Apart
 * from the widget pointers, the window keeps nothing.
 */
#include "ui/facts_changes_window.h"

#include "ui/controls.h"
#include "ui/util.h"

namespace ui {

namespace {

// One column: its caption with the count, and the list of rows in their given order.
// A row too long for its column shows whole in its tooltip.
QListWidget* column(QWidget* parent, QLabel*& caption, const char* labelName, const char* listName,
                    const std::string& title, const std::vector<std::string>& rows, int x, int width) {
    // The caption sits at y 40 with height 18, directly above the list that starts at y 60, and it
    // shows the row count formatted by facts::groupedCount.
    caption = label(parent, labelName, toQ(title + " (" + facts::groupedCount(rows.size()) + ")"), x, 40, width, 18);
    QListWidget* l = list(parent, listName, x, 60, width, 300);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::string& row : rows) {
        auto* item = new QListWidgetItem(toQ(row), l);
        item->setToolTip(item->text());
    }
    return l;
}

}  // namespace

FactsChangesWindow::FactsChangesWindow(const std::string& emulator, const facts::Changes& changes)
    : SubWindow("FactsChanges", "What Changed", QSize(px(900), px(410))) {
    // The window deletes itself when closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    lblChangesSummary = label(this, "lblChangesSummary", toQ(facts::changesSummary(emulator, changes)), 12, 10, 876, 20);
    // With gaps of 12 pixels, the columns span 12–292, 304–584 and 596–888. The right edge at 888
    // lines up with the summary (12 + 876) and with the Close button (788 + 100).
    lstAdded = column(this, lblAdded, "lblAdded", "lstAdded", "Added", facts::addedRows(changes), 12, 280);
    lstRemoved =
        column(this, lblRemoved, "lblRemoved", "lstRemoved", "Removed", facts::removedRows(changes), 304, 280);
    lstRenamed =
        column(this, lblRenamed, "lblRenamed", "lstRenamed", "Renamed", facts::renamedRows(changes), 596, 292);
    cmdChangesClose = button(this, "cmdChangesClose", "Close", 788, 372, 100, 26, kBrowseColour);
    connect(cmdChangesClose, &QPushButton::clicked, this, &QWidget::close);
}

}  // namespace ui
