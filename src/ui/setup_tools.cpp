/*
 * Keeps one SetupTools per main window, parented to it and found again by object name. It binds
 * the rom folder window, the scan window and the update window, each made on first use and held in
 * a QPointer. romDirsDone runs the scan on the calling thread with the main window disabled.
 * updateGames runs the update on a worker thread while a local event loop keeps the windows
 * painted. The destructor sets the cancel flag and joins the worker.
 */
#include "ui/setup_tools.h"

#include <QEventLoop>
#include <QMetaObject>

#include "facts/build.h"
#include "setup/game_list_update.h"
#include "setup/rom_scan.h"
#include "ui/host.h"
#include "ui/subwindow.h"
#include "ui/windows.h"
#include "ui/util.h"

namespace ui {

namespace {
constexpr const char* kToolsName = "setupTools";
}

SetupTools& setupTools(Host& host) {
    // Only direct children named kToolsName count; the constructor sets that name, so the second
    // call finds the first object.
    if (auto* t = host.mainWindow()->findChild<SetupTools*>(kToolsName, Qt::FindDirectChildrenOnly)) return *t;
    // Parented to the main window, which owns and deletes it.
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
        // On success only the folder view moves; otherwise the message is shown and the drive box
        // is reset.
        if (c.ok) {
            w->Dir1->setPath(c.folder);
            return;
        }
        host_.session().prompter().inform(c.message);
        w->resetDrive();
    });
    connect(w, &RomDirsWindow::addClicked, this, [this, w](const QByteArray& folder) {
        setup::AddRomFolderResult r = setup::addRomFolder(host_.session().paths(), folder.toStdString());
        // A refused folder leaves the list unchanged; the stored form is what is shown.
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
    // On No nothing is hidden or scanned.
    if (!session.prompter().ask(request.question)) return false;
    w->hide();
    if (!search_) search_ = own(host_, new SearchWindow);
    w->Label1->setText(QString::fromStdString(session.paths().installDir()));
    // Disabled by hand, not through openOver, and enabled again once the blocking scan returns.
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

SetupTools::~SetupTools() {
    // Stops a running update through the flag it polls before joining, so the join does not wait
    // out the time limit.
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

// The script and the rebuild run on a worker thread; the window waits in an event loop of
// its own, so it stays painted and "Cancel" works, while the main window takes no input.
void SetupTools::updateGames(const std::string& emulator) {
    // Returns at once when a worker thread has not been joined yet.
    if (worker_.joinable()) return;  // one update at a time
    if (!updat_) {
        updat_ = own(host_, new UpdateWindow);
        connect(updat_, &UpdateWindow::cancelled, this, [this] { cancel_ = true; });
    }
    // Cleared before each run, since Cancel or the destructor may have set it.
    cancel_ = false;
    updat_->reset();
    openOver(updat_, host_.mainWindow(), true);
    updat_->repaint();
    pumpPaint();
    setup::UpdateOptions options;
    options.timeLimitSeconds = updateTimeLimit;
    options.cancel = &cancel_;
    setup::UpdateResult r;
    QEventLoop wait;
    const app::Session& session = host_.session();
    // The thread uses r, options, wait and emulator by reference; wait.exec() and join() below
    // must finish before this function returns.
    worker_ = std::thread([&] {
        r = setup::updateGameList(session.store(), emulator, options);
        // Queued, so quit runs on the event loop's thread after exec() has started.
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    });
    wait.exec();
    worker_.join();
    updat_->hide();
    host_.mainWindow()->setEnabled(true);
    host_.apply(setup::outcome(r), core::Page::Setup);
    // The new list names the sets; the emulator's own full list tells what each one is. An
    // emulator that gives one has its facts read right after, in their own window.
    std::string why;
    // Facts are built only after a successful update, and only when buildRequest accepts the
    // emulator.
    if (r.ok && facts::buildRequest(host_.session().store(), emulator, why)) host_.buildFacts(emulator);
}

}  // namespace ui
