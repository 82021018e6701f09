/*
 * Shows one audit::WhyNot: a summary, where the set was found, a tree of its missing files, the
 * places the picked file was looked for, and the paths that could not be read. showSet keeps its
 * own copy in why_. Tree rows are added in the order of why_.missing, so a row's top-level index
 * picks the file whose places showLookedIn lists. The problems caption and list are hidden
 * whenever there are no problems.
 */
#include "ui/why_not_window.h"

#include <QHeaderView>
#include <QListWidget>

#include "ui/controls.h"
#include "ui/util.h"

namespace ui {

namespace {

// The lists of this window: white on black like the rest of the launcher.
void darken(QAbstractItemView* v) {
    v->setStyleSheet("QAbstractItemView { background: black; color: white; selection-background-color: #3050a0; }"
                     "QHeaderView::section { background: #202020; color: white; border: 1px solid #444; }");
}

QString crcText(const audit::WhyNotFile& f) {
    if (f.isDisk) return QString();
    // A CRC is written as eight lowercase hex digits padded with zeros, so 0x1a2b shows as
    // 00001a2b; a disk has no CRC to show.
    return QString("%1").arg(f.crc, 8, 16, QChar('0'));
}

}  // namespace

QString belongsText(const audit::WhyNotFile& f, const std::string& set) {
    const QString word = audit::belongsWord(f.belongs);
    // The owning set is named only when it is some set other than the one shown.
    if (f.owner.empty() || f.owner == set) return word;
    return word + " (" + toQ(f.owner) + ")";
}

WhyNotWindow::WhyNotWindow() : SubWindow("frmWhyNot", "Why Not", QSize(px(620), px(430))) {
    lblSummary = label(this, "lblSummary", "", 10, 8, 600, 20);
    lblSummary->setStyleSheet("color: white; background: transparent; font-weight: bold;");
    lblFoundIn = label(this, "lblFoundIn", "", 10, 30, 600, 18);
    lstMissing = new QTreeWidget(this);
    lstMissing->setObjectName("lstMissing");
    lstMissing->setGeometry(px(10), px(54), px(600), px(180));
    lstMissing->setColumnCount(5);
    lstMissing->setHeaderLabels({"Missing file", "Belongs to", "Size", "CRC", "Note"});
    lstMissing->setRootIsDecorated(false);
    lstMissing->setUniformRowHeights(true);
    lstMissing->header()->resizeSection(0, px(150));
    lstMissing->header()->resizeSection(1, px(130));
    lstMissing->header()->resizeSection(2, px(70));
    lstMissing->header()->resizeSection(3, px(70));
    darken(lstMissing);
    lblLookedIn = label(this, "lblLookedIn", "Looked for in:", 10, 240, 600, 18);
    lstLookedIn = list(this, "lstLookedIn", 10, 260, 600, 80);
    darken(lstLookedIn);
    lblProblems = label(this, "lblProblems", "Could not be read:", 10, 346, 600, 18);
    lstProblems = list(this, "lstProblems", 10, 366, 490, 54);
    // A problem is a whole path and a sentence: it wraps within the list rather than running
    // off its right edge, and its tooltip holds it whole.
    lstProblems->setUniformItemSizes(false);
    lstProblems->setWordWrap(true);
    lstProblems->setTextElideMode(Qt::ElideNone);
    // With no horizontal bar, the wrap width is the list's own width, and Adjust lays the rows out
    // again when that width changes.
    lstProblems->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstProblems->setResizeMode(QListView::Adjust);
    darken(lstProblems);
    cmdClose = button(this, "cmdClose", "Close", 510, 396, 100, 24);

    // Every click on a row, and every move of the current row by the keys.
    connect(lstMissing, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { showLookedIn(lstMissing->indexOfTopLevelItem(item)); });
    // A null current item, as after a clear, becomes row -1 and brings back the prompt.
    connect(lstMissing, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { showLookedIn(item ? lstMissing->indexOfTopLevelItem(item) : -1); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

namespace {
const QString kPickAFile = "Pick a missing file to see where it was looked for.";
}  // namespace

void WhyNotWindow::showSet(const audit::WhyNot& why) {
    why_ = why;
    setWindowTitle("Why Not: " + toQ(why.set));
    lblSummary->setText(toQ(why.set) + ": " + toQ(why.summary));
    lblFoundIn->setText(why.foundIn.empty() ? QString("Not found in any rom folder")
                                            : "Found in: " + toQ(audit::printable(why.foundIn)));
    lstMissing->clear();
    for (const audit::WhyNotFile& f : why.missing) {
        auto* item = new QTreeWidgetItem(lstMissing);
        item->setText(0, toQ(f.name));
        item->setText(1, belongsText(f, why.set));
        // Like the CRC, the size is left blank for a disk.
        item->setText(2, f.isDisk ? QString() : QString::number(f.size));
        item->setText(3, crcText(f));
        item->setText(4, toQ(f.wrong));
    }
    // No row is current until the user picks one; the places are those of the file picked.
    lstMissing->setCurrentItem(nullptr);
    // Called directly as well: when the current item is already null, setCurrentItem(nullptr)
    // changes nothing and no signal would reset the places.
    showLookedIn(-1);
    lstProblems->clear();
    for (const std::string& p : why.problems) {
        auto* item = new QListWidgetItem(toQ(p), lstProblems);
        // The tooltip repeats the full text for a line the list cannot show whole.
        item->setToolTip(item->text());
    }
    lblProblems->setVisible(!why.problems.empty());
    lstProblems->setVisible(!why.problems.empty());
}

void WhyNotWindow::showLookedIn(int row) {
    lstLookedIn->clear();
    if (row < 0 || row >= static_cast<int>(why_.missing.size())) {
        // With no missing files there is nothing to pick, so the label stays blank instead of
        // prompting.
        lblLookedIn->setText(why_.missing.empty() ? QString() : kPickAFile);
        return;
    }
    const audit::WhyNotFile& f = why_.missing[static_cast<std::size_t>(row)];
    lblLookedIn->setText(toQ(f.name) + " was looked for in:");
    for (const std::string& where : f.lookedIn) lstLookedIn->addItem(toQ(where));
}

}  // namespace ui
