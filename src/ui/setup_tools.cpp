#include "ui/setup_tools.h"

#include "facts/build.h"
#include "setup/game_list_update.h"
#include "setup/rom_scan.h"
#include "ui/host.h"
#include "ui/windows.h"
#include "ui/util.h"

namespace ui {

namespace {
constexpr const char* kToolsName = "setupTools";
}

SetupTools& setupTools(Host& host) {
    if (auto* t = host.mainWindow()->findChild<SetupTools*>(kToolsName, Qt::FindDirectChildrenOnly)) return *t;
    return *new SetupTools(host);
}

SetupTools::SetupTools(Host& host) : QObject(host.mainWindow()), host_(host) { setObjectName(kToolsName); }

RomDirsWindow* SetupTools::romDirs() {
    if (romDirs_) return romDirs_;
    const platform::PathMap& paths = host_.session().paths();
    auto* w = own(host_, new RomDirsWindow(paths));
    romDirs_ = w;
    w->showFolders(setup::loadRomFolders(paths));
    connect(w, &RomDirsWindow::driveChosen, this, [this, w](const QString& text) {
        setup::RomDirsDriveChange c = setup::chooseRomDirsDrive(host_.session().paths().drives(), fromQ(text));
        if (c.ok) {
            w->Dir1->setPath(c.folder);
            return;
        }
        host_.session().prompter().inform(c.message);
        w->resetDrive();
    });
    connect(w, &RomDirsWindow::addClicked, this, [this, w](const QByteArray& folder) {
        setup::AddRomFolderResult r = setup::addRomFolder(host_.session().paths(), folder.toStdString());
        if (r.added) w->addFolder(r.storedFolder);
    });
    connect(w, &RomDirsWindow::clearClicked, this, [this, w] {
        setup::clearRomFolders(host_.session().paths());
        w->List1->clear();
    });
    connect(w, &RomDirsWindow::doneClicked, this, [this] { romDirsDone(); });
    return w;
}

void SetupTools::openRomDirs() { openOver(romDirs(), host_.mainWindow(), true); }

bool SetupTools::romDirsDone() {
    RomDirsWindow* w = romDirs();
    const setup::ScanRequest request = setup::requestScan(w->merged());
    const app::Session& session = host_.session();
    if (!session.prompter().ask(request.question)) return false;
    w->hide();
    if (!search_) search_ = own(host_, new SearchWindow);
    w->Label1->setText(QString::fromStdString(session.paths().installDir()));
    host_.mainWindow()->setEnabled(false);
    search_->show();
    search_->raise();
    pumpPaint();
    setup::ScanResult r = setup::runScan(session.paths(), request, true,
                                         [this](std::string_view set) { search_->showSet(set); });
    search_->hide();
    w->Label1->clear();
    session.prompter().inform(r.message);
    host_.mainWindow()->setEnabled(true);
    return true;
}

void SetupTools::updateGames(const std::string& emulator) {
    if (!updat_) updat_ = own(host_, new UpdateWindow);
    updat_->show();
    updat_->raise();
    updat_->repaint();
    pumpPaint();
    host_.mainWindow()->setEnabled(false);
    setup::UpdateOptions options;
    options.timeLimitSeconds = updateTimeLimit;
    options.pump = [this] { updat_->pump(); };
    setup::UpdateResult r = setup::updateGameList(host_.session().store(), emulator, options);
    updat_->hide();
    host_.mainWindow()->setEnabled(true);
    host_.apply(setup::outcome(r), core::Page::Setup);
    // The new list names the sets; the emulator's own full list tells what each one is. An
    // emulator that gives one has its facts read right after, in their own window.
    std::string why;
    if (r.ok && facts::buildRequest(host_.session().store(), emulator, why)) host_.buildFacts(emulator);
}

}  // namespace ui
