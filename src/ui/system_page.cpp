#include "ui/system_page.h"

#include "app/display_path.h"
#include "app/startup.h"
#include "launch/system_launch.h"
#include "media/documents.h"
#include "ui/bind.h"
#include "ui/controls.h"
#include "ui/mainwindow.h"
#include "ui/picture_panel.h"
#include "ui/util.h"

namespace ui {

using launch::SystemTab;

namespace {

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

SystemPage::SystemPage(MainWindow& host, const launch::SystemTabInfo& info, QWidget* page)
    : QObject(page), host_(host), info_(info) {
    build(page);
    bind();
}

void SystemPage::build(QWidget* page) {
    const auto& r = info_;
    QFrame* f = backFrame(page, r.frame, r.image);
    int listTop = 6, listHeight = r.romName ? 180 : 190;
    if (r.systemCombo) {
        system_ = combo(f, r.systemCombo, r.systemPrompt, 6, 6, 348, 22, r.systemTip);
        listTop = 32;
        listHeight = 150;
    }
    emus_ = list(f, r.emuList, 6, listTop, r.romList ? 170 : 348, listHeight, r.emuListTip);
    if (r.romList) {
        label(f, r.romCaption, "Available Roms", 184, 32, 170, 14);
        roms_ = list(f, r.romList, 184, 48, 170, 134);
        roms_->setEnabled(false);
    }
    int exeTop = 204;
    if (r.romName) {
        label(f, r.romNameCaption, "Rom Name:", 6, 196, 72, 16);
        romName_ = label(f, r.romName, "", 80, 196, 274, 16);
        exeTop = 216;
    }
    const int captionWidth = r.romName ? 66 : 58;
    label(f, r.exeCaption, r.exeCaptionText, 6, exeTop, captionWidth, 16);
    display_ = label(f, r.display, "", 8 + captionWidth, exeTop, 348 - captionWidth, 16);
    if (r.browse)
        browse_ = disabledButton(f, r.browse, "Browse", 60, 64, kBrowseColour, "Change Difault Romdir For selected emu");
    if (r.config) config_ = disabledButton(f, r.config, "Config Emu", 130, 74, kConfigColour);
    if (r.manual) manual_ = disabledButton(f, r.manual, "Manual", 200, 74, kViewColour);
    if (r.screenShots)
        screenShots_ = button(f, r.screenShots, "Screen Shots", 190, 258, 84, 24, kViewColour, "Show screen shots.");
    run_ = disabledButton(f, r.run, r.runCaption, 280, 74, kRunColour, r.runTip);
}

void SystemPage::bind() {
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
            host_.openRomDirWindow(b.folderKey, QString::fromStdString(b.caption), b.disableMainWindow);
        });
    if (manual_)
        connect(manual_, &QPushButton::clicked, this, [this] {
            media::ManualOutcome m = media::openManual(host_.store(), listText(emus_));
            host_.state().simulatorFolder = m.folder;
            host_.mirror();
            if (!m.error.empty()) qWarning("The manual could not be started: %s", m.error.c_str());
            if (!m.message.empty()) host_.prompter().inform(m.message);
        });
    if (screenShots_) connect(screenShots_, &QPushButton::clicked, this, [this] { host_.screenShotsToggle(); });
    if (config_) connect(config_, &QPushButton::clicked, this, [this] { host_.openConfig(listText(emus_)); });
}

void SystemPage::applyStartup(const app::StartupState& s) {
    if (system_) fillCombo(system_, startItems(info_.tab, s));
    else fillList(emus_, startItems(info_.tab, s));
}

void SystemPage::systemChosen() {
    launch::SystemChosen r = launch::chooseSystem(info_.tab, comboRaw(system_), host_.catalog());
    if (!r.changed) return;
    apply(config_, r.configEmu);
    apply(run_, r.run);
    fillList(emus_, r.emulators);
}

void SystemPage::emulatorChosen() {
    if (info_.tab == SystemTab::ArcadeSingle) {
        applySingleArcade(launch::chooseSingleArcade(listText(emus_), host_.store(), host_.catalog()));
        return;
    }
    MainState& st = host_.state();
    launch::EmulatorChosen r =
        launch::chooseEmulator(info_.tab, listText(emus_), st.readme, st.romFolder[info_.tab], host_.store());
    applyEmulator(r);
}

void SystemPage::applyEmulator(const launch::EmulatorChosen& r) {
    MainState& st = host_.state();
    if (r.hideDocuments) host_.hideDocuments();
    if (!r.chosen) return;
    apply(run_, r.run);
    apply(roms_, r.romList);
    apply(browse_, r.browse);
    apply(config_, r.configEmu);
    apply(manual_, r.manual);
    if (r.optionsMode) st.optionsMode = *r.optionsMode;
    if (r.displayLine) display_->setText(toQ(app::displayPath(host_.paths(), *r.displayLine)));
    if (r.readme) host_.showDocument(*r.readme);
    if (r.defaultRomDir) st.defaultRomDir = *r.defaultRomDir;
    if (r.romListContents && roms_) {
        st.romFolder[info_.tab] = r.romListContents->folder;
        fillList(roms_, r.romListContents->files);
    }
    if (r.fullPathSetting) st.fullPathSetting = *r.fullPathSetting;
    if (r.setupComboText) host_.setSetupEmulator(*r.setupComboText);
    host_.mirror();
}

void SystemPage::applySingleArcade(const launch::SingleArcadeChosen& r) {
    MainState& st = host_.state();
    if (r.selectIngame) host_.pictures().selectIngame();
    if (!r.chosen) return;
    st.parent = r.parentRomSet;
    host_.setSetupEmulator(r.setupComboText);
    apply(run_, r.run);
    st.romSet = r.romSet;
    if (romName_) romName_->setText(toQ(r.romSet));
    host_.setHistoryTitle(r.romSet);
    display_->setText(toQ(app::displayPath(host_.paths(), r.displayLine)));
    host_.mirror();
    if (r.runIngame) host_.showGameMedia();
}

void SystemPage::launch() {
    MainState& st = host_.state();
    launch::SystemLaunchRequest req;
    req.tab = info_.tab;
    req.emulator = listText(emus_);
    if (roms_) {
        req.romFile = selectedFile(roms_);
        req.romFolder = st.romFolder[info_.tab];
        req.fullPathSetting = st.fullPathSetting;
    }
    host_.applyLaunch(launch::launchSystem(req, host_.store()));
}

void SystemPage::showRomFiles(const std::vector<std::string>& files) {
    if (roms_) fillList(roms_, files);
}

void SystemPage::enableRomList() {
    if (roms_) roms_->setEnabled(true);
}

}  // namespace ui
