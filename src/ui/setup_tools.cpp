#include "ui/setup_tools.h"

#include "setup/game_list_update.h"
#include "setup/rom_scan.h"
#include "ui/arcade_page.h"
#include "ui/windows.h"
#include "ui/mainwindow.h"
#include "ui/util.h"

namespace ui {

namespace {
constexpr const char* kToolsName = "setupTools";
}

SetupTools& setupTools(MainWindow& host) {
    if (auto* t = host.findChild<SetupTools*>(kToolsName, Qt::FindDirectChildrenOnly)) return *t;
    return *new SetupTools(host);
}

SetupTools::SetupTools(MainWindow& host) : QObject(&host), host_(host) { setObjectName(kToolsName); }

RomDirsWindow* SetupTools::romDirs() {
    if (romDirs_) return romDirs_;
    const platform::PathMap& paths = host_.paths();
    auto* w = host_.own(new RomDirsWindow(paths.drives(), paths.installDir()));
    romDirs_ = w;
    w->showFolders(setup::loadRomFolders(paths));
    connect(w, &RomDirsWindow::driveChosen, this, [this, w](const QString& text) {
        setup::RomDirsDriveChange c = setup::chooseRomDirsDrive(host_.paths().drives(), fromQ(text));
        if (c.ok) {
            w->Dir1->setPath(c.folder);
            return;
        }
        host_.prompter().inform(c.message);
        w->resetDrive();
    });
    connect(w, &RomDirsWindow::addClicked, this, [this, w](const QByteArray& folder) {
        setup::AddRomFolderResult r = setup::addRomFolder(host_.paths(), folder.toStdString());
        if (r.added) w->addFolder(r.storedFolder);
    });
    connect(w, &RomDirsWindow::clearClicked, this, [this, w] {
        setup::clearRomFolders(host_.paths());
        w->List1->clear();
    });
    connect(w, &RomDirsWindow::doneClicked, this, [this] { romDirsDone(); });
    return w;
}

void SetupTools::openRomDirs() { openOver(romDirs(), &host_, true); }

bool SetupTools::romDirsDone() {
    RomDirsWindow* w = romDirs();
    const setup::ScanRequest request = setup::requestScan(w->merged());
    if (!host_.prompter().ask(request.question)) return false;
    w->hide();
    if (!search_) search_ = host_.own(new SearchWindow);
    w->Label1->setText(QString::fromStdString(host_.paths().installDir()));
    host_.setEnabled(false);
    search_->show();
    search_->raise();
    pumpPaint();
    setup::ScanResult r = setup::runScan(host_.paths(), request, true,
                                         [this](std::string_view set) { search_->showSet(set); });
    search_->hide();
    w->Label1->clear();
    host_.prompter().inform(r.message);
    host_.setEnabled(true);
    return true;
}

void SetupTools::updateGames(const std::string& emulator) {
    if (!updat_) updat_ = host_.own(new UpdateWindow);
    updat_->show();
    updat_->raise();
    updat_->repaint();
    pumpPaint();
    host_.setEnabled(false);
    setup::UpdateOptions options;
    options.timeLimitSeconds = updateTimeLimit;
    options.pump = [this] { updat_->pump(); };
    setup::UpdateResult r = setup::updateGameList(host_.store(), emulator, options);
    updat_->hide();
    host_.setEnabled(true);
    if (!r.message.empty()) host_.prompter().inform(r.message);
    if (r.refreshArcade) host_.arcade().emulatorChosen();
}

}  // namespace ui
