#include "ui/system_page.h"

#include "app/display_path.h"
#include "app/startup.h"
#include "launch/system_launch.h"
#include "media/documents.h"
#include "platform/fs.h"
#include "platform/pidwatch.h"
#include "ui/bind.h"
#include "ui/controls.h"
#include "ui/host.h"
#include "ui/list_favourites.h"
#include "ui/things.h"
#include "ui/util.h"

namespace ui {

using launch::SystemTab;

namespace {

// A play belongs to the rom file by its full path, or to the emulator alone when it takes none.
personal::Key playKey(const launch::SystemLaunchRequest& req) {
    if (req.romFile.empty() || req.romFolder.empty()) return {req.emulator, ""};
    return {req.emulator, platform::joinPath(req.romFolder, req.romFile)};
}

// The items the start fills in: the system combo's systems, or (tabs without one) the
// emulator list.
const std::vector<std::string>& startItems(SystemTab tab, const app::StartupState& s) {
    switch (tab) {
        case SystemTab::Console: return s.consoleSystems;
        case SystemTab::Handhelds: return s.handheldSystems;
        case SystemTab::Computers: return s.computerSystems;
        case SystemTab::ArcadeSingle: return s.singleArcadeEmus;
        case SystemTab::Simulators: return s.simulators;
    }
    return s.simulators;
}

// The selected file of a rom list: a row the user picked, not just the current one.
std::string selectedFile(const QListWidget* list) {
    auto* item = list->currentItem();
    return item && item->isSelected() ? itemText(item) : std::string();
}

QPushButton* disabledButton(QWidget* parent, const char* name, const char* text, int x, int w,
                            const char* colour, const char* tip = nullptr) {
    auto* b = button(parent, name, text, x, 258, w, 24, colour, tip ? QString(tip) : QString());
    b->setEnabled(false);
    return b;
}

}  // namespace

SystemPage::SystemPage(Host& host, const launch::SystemTabInfo& info, QWidget* page)
    : QObject(page), host_(host), info_(info) {
    build(page);
    bind();
}

void SystemPage::build(QWidget* page) {
    const auto& r = info_;
    const SystemTabNames& n = namesOf(r.tab);
    QFrame* f = backFrame(page, n.frame, n.image);
    int listTop = 6, listHeight = r.romName ? 180 : 190;
    if (r.systemChoice) {
        system_ = combo(f, n.systemCombo, r.systemPrompt, 6, 6, 348, 22, r.systemTip);
        listTop = 32;
        listHeight = 150;
    }
    emus_ = list(f, n.emuList, 6, listTop, r.romFiles ? 170 : 348, listHeight, r.emuListTip);
    if (r.romFiles) {
        label(f, n.romCaption, "Available Roms", 184, 32, 170, 14);
        roms_ = list(f, n.romList, 184, 48, 170, 134);
        roms_->setEnabled(false);
    }
    int exeTop = 204;
    if (r.romName) {
        label(f, n.romNameCaption, "Rom Name:", 6, 196, 72, 16);
        romName_ = label(f, n.romName, "", 80, 196, 274, 16);
        exeTop = 216;
    }
    const int captionWidth = r.romName ? 66 : 58;
    label(f, n.exeCaption, r.exeCaptionText, 6, exeTop, captionWidth, 16);
    display_ = label(f, n.display, "", 8 + captionWidth, exeTop, 348 - captionWidth, 16);
    if (r.browse)
        browse_ = disabledButton(f, n.browse, "Browse", 60, 64, kBrowseColour, "Change Difault Romdir For selected emu");
    if (r.config) config_ = disabledButton(f, n.config, "Config Emu", 130, 74, kConfigColour);
    if (r.manual) manual_ = disabledButton(f, n.manual, "Manual", 200, 74, kViewColour);
    if (r.screenShots)
        screenShots_ = button(f, n.screenShots, "Screen Shots", 190, 258, 84, 24, kViewColour, "Show screen shots.");
    run_ = disabledButton(f, n.run, r.runCaption, 280, 74, kRunColour, r.runTip);
    // The Favourites view of the list that starts something: beside the rom files' caption,
    // or in the free place of the button row.
    const QString tip = "Show only your favourites (F or Ctrl+D marks the selected one)";
    favouritesView_ = r.romFiles ? toggle(f, "chkFavourites", "Favourites", 284, 30, 70, 16, tip)
                                 : toggle(f, "chkFavourites", "Favourites", 62, 258, 72, 24, tip);
}

void SystemPage::bind() {
    // Lives with the page (its parent): the marks follow the list's rows by themselves.
    new ListFavourites(host_.session(), roms_ ? roms_ : emus_, favouritesView_, info_.caption,
                       [this](const QListWidgetItem* item) { return favouriteKey(item); }, this);
    if (system_) connect(system_, &QComboBox::activated, this, [this] { systemChosen(); });
    onPick(emus_, [this] { emulatorChosen(); });
    connect(run_, &QPushButton::clicked, this, [this] { launch(); });
    // Enter on a rom file, or on the single-game arcade tab's game, starts it.
    if (roms_) onEnter(roms_, [this] { launch(); });
    if (info_.tab == SystemTab::ArcadeSingle) onEnter(emus_, [this] { launch(); });
    if (info_.doubleClickRuns) {
        connect(emus_, &QListWidget::itemDoubleClicked, this, [this] { launch(); });
        if (roms_) connect(roms_, &QListWidget::itemDoubleClicked, this, [this] { launch(); });
    }
    if (browse_)
        connect(browse_, &QPushButton::clicked, this, [this] {
            launch::RomFolderBrowse b = launch::browseRomFolder(listText(emus_));
            host_.openRomFolder(b.folderKey, QString::fromStdString(b.caption), b.disableMainWindow);
        });
    if (manual_)
        connect(manual_, &QPushButton::clicked, this, [this] {
            host_.apply(media::outcome(media::openManual(host_.session().store(), listText(emus_))), info_.page);
        });
    if (screenShots_) connect(screenShots_, &QPushButton::clicked, this, [this] { host_.togglePanel(); });
    if (config_) connect(config_, &QPushButton::clicked, this, [this] { host_.openConfig(listText(emus_)); });
}

// A rom file by its full path under the emulator shown, as its plays are kept; an emulator
// that takes no file (single-game arcade, simulators) by its name alone.
personal::Key SystemPage::favouriteKey(const QListWidgetItem* item) const {
    if (!roms_) return {itemText(item), ""};
    const std::string* folder = host_.session().state().find(core::Value::RomFolder, info_.page);
    const std::string emulator = listText(emus_);
    if (!folder || folder->empty() || emulator.empty()) return {};
    return {emulator, platform::joinPath(*folder, itemText(item))};
}

personal::TabMemory SystemPage::memory() const {
    personal::TabMemory m;
    if (system_) m.system = comboRaw(system_);
    m.emulator = listText(emus_);
    m.view = favouritesView_->isChecked() ? "Favourites" : "";
    if (roms_) m.selected = selectedFile(roms_);
    return m;
}

namespace {

// Makes the row showing `text` current and selected, as a click would; false when none does.
bool pickRow(QListWidget* list, const std::string& text) {
    for (int r = 0; r < list->count(); ++r) {
        if (itemText(list->item(r)) != text) continue;
        list->setCurrentRow(r);
        list->scrollToItem(list->item(r));
        return true;
    }
    return false;
}

}  // namespace

// Each step only when its item is still there: a system or emulator removed since is simply
// not chosen, and the tab starts as it would without a memory.
void SystemPage::restore(const personal::TabMemory& m) {
    if (system_ && !m.system.empty()) {
        if (system_->findText(toQ(m.system)) < 0) return;
        setComboRaw(system_, m.system);
        systemChosen();
    }
    if (!m.emulator.empty() && pickRow(emus_, m.emulator)) emulatorChosen();
    favouritesView_->setChecked(m.view == "Favourites");
    if (roms_ && !m.selected.empty()) pickRow(roms_, m.selected);
}

void SystemPage::applyStartup(const app::StartupState& s) {
    if (system_) fillCombo(system_, startItems(info_.tab, s));
    else fillList(emus_, startItems(info_.tab, s));
}

void SystemPage::systemChosen() {
    host_.apply(launch::outcome(launch::chooseSystem(info_.tab, comboRaw(system_), host_.session().catalog())), info_.page);
}

void SystemPage::emulatorChosen() {
    const app::Session& session = host_.session();
    if (info_.tab == SystemTab::ArcadeSingle) {
        host_.apply(launch::outcome(launch::chooseSingleArcade(listText(emus_), session.store(), session.catalog())),
                    info_.page);
        return;
    }
    const app::WindowState& st = session.state();
    const std::string* folder = st.find(core::Value::RomFolder, info_.page);
    host_.apply(launch::outcome(launch::chooseEmulator(info_.tab, listText(emus_), st.readme, folder ? *folder : "",
                                                 session.store())),
                info_.page);
}

void SystemPage::launch() {
    const app::Session& session = host_.session();
    const app::WindowState& st = session.state();
    launch::SystemLaunchRequest req;
    req.tab = info_.tab;
    req.emulator = listText(emus_);
    if (roms_) {
        const std::string* folder = st.find(core::Value::RomFolder, info_.page);
        req.romFile = selectedFile(roms_);
        req.romFolder = folder ? *folder : "";
        req.fullPathSetting = st.fullPathSetting;
    }
    const std::int64_t launchBoot = platform::bootMillisNow();
    const launch::SystemLaunchResult report = launch::launchSystem(req, session.store());
    host_.apply(launch::outcome(report), info_.page);
    if (report.started && report.process.watch)
        host_.playStarted(playKey(req), info_.caption, report.process.watch->pid(), launchBoot);
}

}  // namespace ui
