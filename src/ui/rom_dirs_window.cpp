#include "ui/rom_dirs_window.h"

#include "ui/pickers.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include "app/display_path.h"
#include "platform/clock.h"
#include "setup/drives.h"
#include "setup/game_list_update.h"
#include "setup/rom_scan.h"
#include "ui/controls.h"
#include "ui/util.h"

namespace ui {

namespace {

constexpr double kPaintInterval = 0.04;  // seconds between repaints of a progress window

// Paints now when the last paint is long enough ago; user input stays queued.
void paintNow(QWidget* w, double& lastPaint) {
    const double now = platform::secondsNow();
    if (lastPaint >= 0 && now - lastPaint < kPaintInterval) return;
    lastPaint = now;
    w->repaint();
    pumpPaint();
}

}  // namespace

RomDirsWindow::RomDirsWindow(const platform::PathMap& paths)
    : SubWindow("Romdirset", setup::kRomDirsCaption, QSize(twips(6600), twips(5400))), paths_(paths) {
    const int w = width();
    const int h = height();
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setGeometry(8, 8, w - 16, h / 3);
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    Drive1->setGeometry(8, h / 3 + 14, w - 120, 24);
    Dir1 = new FolderList(this);
    Dir1->setObjectName("Dir1");
    Dir1->setGeometry(8, h / 3 + 42, w - 120, h - h / 3 - 50);
    const int bx = w - 104;
    add = button(this, "add", "Add", 0, 0, 10, 10, kBrowseColour);
    add->setGeometry(bx, h / 3 + 14, 96, 28);
    Command2 = button(this, "Command2", "Clear", 0, 0, 10, 10, kBrowseColour);
    Command2->setGeometry(bx, h / 3 + 48, 96, 28);
    Check2 = toggle(this, "Check2", "Merged Sets", 0, 0, 10, 10);
    Check2->setGeometry(bx, h / 3 + 90, 96, 28);
    Command1 = button(this, "Command1", "Done", 0, 0, 10, 10, kRunColour);
    Command1->setGeometry(bx, h - 38, 96, 30);
    Label1 = hiddenLabel(this, "Label1");

    connect(Drive1, &QComboBox::activated, this, [this] { emit driveChosen(Drive1->currentText()); });
    connect(add, &QPushButton::clicked, this, [this] { emit addClicked(QByteArray::fromStdString(Dir1->path())); });
    connect(Command2, &QPushButton::clicked, this, [this] { emit clearClicked(); });
    connect(Command1, &QPushButton::clicked, this, [this] { emit doneClicked(); });
    Dir1->setPath(paths.installDir());
    resetDrive();
    centreOnScreen(this);
}

void RomDirsWindow::showFolders(const std::vector<std::string>& storedFolders) {
    List1->clear();
    for (const auto& f : storedFolders) addFolder(f);
}

void RomDirsWindow::addFolder(const std::string& storedFolder) {
    auto* item = new QListWidgetItem(toQ(app::displayPath(paths_, storedFolder)), List1);
    item->setData(kRawRole, QByteArray::fromStdString(storedFolder));
}

void RomDirsWindow::resetDrive() { fillDrives(Drive1, paths_.drives(), Dir1->path()); }

SearchWindow::SearchWindow() : SubWindow("search", setup::kSearchCaption, QSize(twips(5200), twips(900)), false) {
    QFont bold = font();
    bold.setBold(true);
    QLabel* l = label(this, "Label1", "Searching For:", 8, 16, 110, 20);
    l->setFont(bold);
    Label2 = label(this, "Label2", "", 120, 16, 220, 20);
    Label2->setFont(bold);
    for (QLabel* x : {l, Label2}) x->setStyleSheet("color: white; background: transparent;");
    centreOnScreen(this);
}

void SearchWindow::showSet(std::string_view set) {
    const double now = platform::secondsNow();
    if (lastPaint_ >= 0 && now - lastPaint_ < kPaintInterval) return;
    Label2->setText(toQ(std::string(set)));
    paintNow(this, lastPaint_);
}

UpdateWindow::UpdateWindow() : SubWindow("updat", QString(), QSize(twips(4200), twips(1500)), false) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    Label1 = label(this, "Label1", setup::kUpdatingGamesList, 0, 0, 10, 10);
    Label1->setGeometry(0, 0, width(), twips(900));
    Label1->setAlignment(Qt::AlignCenter);
    QFont f("serif");
    f.setStyleHint(QFont::Serif);
    f.setBold(true);
    f.setPointSize(14);
    Label1->setFont(f);
    Label1->setStyleSheet("color: white; background: transparent;");
    cmdUpdateCancel = button(this, "cmdUpdateCancel", "Cancel", 0, 0, 10, 10, kBrowseColour);
    cmdUpdateCancel->setGeometry((width() - 96) / 2, height() - 34, 96, 28);
    connect(cmdUpdateCancel, &QPushButton::clicked, this, &UpdateWindow::cancel);
    centreOnScreen(this);
}

void UpdateWindow::reset() {
    cmdUpdateCancel->setEnabled(true);
    Label1->setText(setup::kUpdatingGamesList);
}

void UpdateWindow::cancel() {
    if (!cmdUpdateCancel->isEnabled()) return;
    cmdUpdateCancel->setEnabled(false);
    Label1->setText("Cancelling...");
    emit cancelled();
}

// Esc cancels the update; the window goes when the script's processes are gone.
void UpdateWindow::keyPressEvent(QKeyEvent* ev) {
    if (ev->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    SubWindow::keyPressEvent(ev);
}

void UpdateWindow::pump() { paintNow(this, lastPaint_); }

}  // namespace ui
