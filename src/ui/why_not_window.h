#pragma once
// "Why Not": why the selected set cannot be played. It shows what the audit says of one set
// (audit::whyNot): a line of summary, the rom folder it was found in, each missing file with
// where it belongs (own, parent, BIOS, device, disk) and, for the file the user picks, every
// place it was looked for; and the archives of the set that could not be read.
//
// The window decides nothing: it shows the value it is given.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "audit/why_not.h"
#include "ui/subwindow.h"

namespace ui {

class WhyNotWindow : public SubWindow {
    Q_OBJECT
public:
    WhyNotWindow();
    void showSet(const audit::WhyNot& why);

    QLabel* lblSummary;
    QLabel* lblFoundIn;
    QTreeWidget* lstMissing;  // file, belongs to, size, CRC, note
    QLabel* lblLookedIn;
    QListWidget* lstLookedIn;  // where the current file was looked for
    QLabel* lblProblems;
    QListWidget* lstProblems;
    QPushButton* cmdClose;

private:
    void showLookedIn(int row);
    audit::WhyNot why_;
};

// "parent (galaga)", "device (namco54)", "own", "disk (cliffhgr)".
QString belongsText(const audit::WhyNotFile& f, const std::string& set);

}  // namespace ui
