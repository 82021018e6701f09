/*
 * Builds the Setup tab's controls on a frame inside the given page and wires them to the session
 * and the host. The constructor builds, then binds. bind() looks buttons up by object name through
 * button() and connects to the pointers build() stored, so build() must come first. A pick in the
 * setup combo runs choose(), which asks setup::chooseSetupEmulator and applies the outcome to the
 * Setup page. The three toggles write their option and update the session's window state. The
 * executable and option-file pickers are made on first use and hidden after an accepted pick; a
 * refusal leaves them open with a message.
 */
#include "ui/setup_page.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>

#include "app/startup.h"
#include "app/write_changed.h"
#include "arcade/history.h"
#include "media/documents.h"
#include "setup/picker_ok.h"
#include "setup/picker_path.h"
#include "setup/registration.h"
#include "ui/bind.h"
#include "ui/controls.h"
#include "ui/host.h"
#include "ui/pickers.h"
#include "ui/searchemu.h"
#include "ui/skins_window.h"
#include "ui/setup_tools.h"
#include "ui/util.h"

namespace ui {

namespace {
// The home folder as bytes, for "~" in a typed path and the emulators' own option files.
std::string homeFolder() { return QFile::encodeName(QDir::homePath()).toStdString(); }

// An option the user changed: the state follows it, and a failed save is told once.
void optionChanged(Host& host, bool app::WindowState::*option, bool on, const core::Saved& saved) {
    // The write has already happened, as an argument of this call. The state follows the click
    // whatever its result, and tellSave only reports the save.
    host.session().change([&](app::WindowState& s) { s.*option = on; });
    host.session().tellSave(saved);
}
}  // namespace

SetupPage::SetupPage(Host& host, QWidget* page) : QObject(page), host_(host) {
    // bind() connects to Combo2, the toggles and buttons found under frame_, all set here; binding
    // first would connect null senders.
    build(page);
    bind();
}

void SetupPage::build(QWidget* page) {
    QFrame* f = backFrame(page, "Frame3", "Image12");
    // Kept so button() can search it for the controls made below.
    frame_ = f;
    Combo2 = combo(f, "Combo2", setup::kSetupPlaceholder, 6, 6, 348, 22);
    auto* box = new QGroupBox("Emu and Sim Setup", f);
    box->setObjectName("Frame1");
    box->setGeometry(px(6), px(34), px(348), px(132));
    box->setStyleSheet("QGroupBox { color: yellow; border: 1px solid #666; margin-top: 8px; background: transparent; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 6px; }");
    label(box, "lblSetExe", "Set Directory and EXE file:", 8, 20, 170, 18);
    label(box, "lblSetIni", "Set Emu INI file:", 8, 46, 170, 18);
    label(box, "lblSetRom", "Set Default Rom Dir:", 8, 72, 170, 18);
    // These three start disabled although bind() connects them.
    ui::button(box, "Command3", "Browse", 190, 18, 70, 22, kBrowseColour)->setEnabled(false);
    ui::button(box, "Command6", "Browse", 190, 44, 70, 22, kBrowseColour)->setEnabled(false);
    ui::button(box, "Command18", "Browse", 190, 70, 70, 22, kBrowseColour)->setEnabled(false);
    ui::button(box, "Command23", "Auto Search", 8, 100, 100, 24, kViewColour, "Auto Search a hard drive for emus.");
    // Starts disabled; choose() sets its tooltip from the setup choice.
    ui::button(box, "Command25", "Update Games", 116, 100, 100, 24, kConfigColour)->setEnabled(false);
    ui::button(box, "Command9", " Rom Dirs", 224, 100, 100, 24, kViewColour,
               "Set up Rom Directories you want The QUIRN to search.");
    Check3 = toggle(f, "Check3", "History Box", 6, 176, 110, 24);
    Check4 = toggle(f, "Check4", "Game FAQ", 124, 176, 110, 24);
    Check5 = toggle(f, "Check5", "Readme.txt", 242, 176, 110, 24);
    ui::button(f, "Command22", "Skin", 6, 210, 110, 24, "#ffb0ff");
    ui::button(f, "Command21", "Screen Dir", 124, 210, 110, 24, kBrowseColour, "Set Main Directory for Screens");
}

// findChild searches recursively, so buttons inside the "Frame1" group box are found too; an
// unknown name gives null.
QPushButton* SetupPage::button(const char* name) const { return frame_->findChild<QPushButton*>(name); }

void SetupPage::bind() {
    connect(Combo2, &QComboBox::activated, this, [this] { choose(); });
    // The options are written as they change, and the window's state follows them. Setting
    // them from the file at the start fires these too: the file already holds that value,
    // so nothing is written.
    const core::SettingsStore* store = &host_.session().store();
    connect(Check3, &QPushButton::toggled, this, [this, store](bool on) {
        optionChanged(host_, &app::WindowState::history, on, app::writeChanged(*store, core::settings::kHistory, on));
    });
    connect(Check4, &QPushButton::toggled, this, [this, store](bool on) {
        optionChanged(host_, &app::WindowState::faq, on, app::writeChanged(*store, core::settings::kFaq, on));
    });
    connect(Check5, &QPushButton::toggled, this, [this, store](bool on) {
        optionChanged(host_, &app::WindowState::readme, on, app::writeChanged(*store, core::settings::kReadme, on));
    });
    connect(button("Command3"), &QPushButton::clicked, this,
            [this] { openOver(exePicker(), host_.mainWindow(), true, true); });
    connect(button("Command6"), &QPushButton::clicked, this, [this] { openIniPicker(); });
    connect(button("Command18"), &QPushButton::clicked, this,
            [this] { host_.openRomFolder(emulator(), setup::kRomDirectoryCaption, true); });
    connect(button("Command21"), &QPushButton::clicked, this,
            [this] { host_.openRomFolder(setup::kScreensKey, setup::kScreenDirectoryCaption, true); });
    connect(button("Command23"), &QPushButton::clicked, this, [this] { openEmuSearch(host_); });
    connect(button("Command22"), &QPushButton::clicked, this, [this] { openSkinChooser(host_); });
    connect(button("Command9"), &QPushButton::clicked, this, [this] { setupTools(host_).openRomDirs(); });
    // The emulator is read from the combo when the button is clicked, not when it was bound.
    connect(button("Command25"), &QPushButton::clicked, this, [this] { setupTools(host_).updateGames(emulator()); });
}

void SetupPage::applyStartup(const app::StartupState& s) {
    fillCombo(Combo2, s.setupNames);
    // Set as the user would set them; their steps write the same values back.
    Check3->setChecked(s.history);
    Check4->setChecked(s.faq);
    Check5->setChecked(s.readme);
}

std::string SetupPage::emulator() const { return comboRaw(Combo2); }

void SetupPage::choose() {
    // The choice depends on both the combo's bytes and the stored settings; its outcome goes to
    // the host for the Setup page.
    const setup::SetupChoice c = setup::chooseSetupEmulator(emulator(), host_.session().store());
    host_.apply(setup::outcome(c), core::Page::Setup);
    button("Command25")->setToolTip(toQ(c.updateGamesTip));
}

PickerWindow* SetupPage::exePicker() {
    // A QPointer becomes null if the window is deleted, so a later call builds and connects a
    // fresh one.
    if (!emudir_) {
        const app::Session& session = host_.session();
        emudir_ = own(host_, new PickerWindow("emudir", "Set  EXE Location", session.paths().drives(),
                                              session.paths().installDir(), session.prompter(), true, homeFolder()));
        // Connected once, at creation, so repeated opens do not stack handlers.
        connect(emudir_, &PickerWindow::accepted, this, [this](const QByteArray& folder, const QByteArray& file) {
            const app::Session& session = host_.session();
            setup::ExecutablePickerOk r = setup::confirmExecutablePicker(
                session.store(), session.paths(), emulator(), folder.toStdString(), file.toStdString());
            if (!r.refusal.empty()) {
                session.prompter().inform(r.refusal);  // the picker stays open on its folder
                return;
            }
            emudir_->hide();  // gives the main window back, with the focus
            // The save is always reported; the tabs are refreshed only when the registration asks
            // for it.
            core::Outcome o;
            o.saved(r.registration.saved);
            if (r.registration.refreshTabs) o.act(core::Act::RefreshAfterRegister);
            host_.apply(o, core::Page::Setup);
        });
    }
    return emudir_;
}

void SetupPage::openIniPicker() {
    // Made once like the executable picker, but opened without giving the focus back.
    if (!frmINI_) {
        const app::Session& session = host_.session();
        frmINI_ = own(host_, new PickerWindow("frmINI", "Select INI File", session.paths().drives(),
                                              session.paths().installDir(), session.prompter(), false, homeFolder()));
        connect(frmINI_, &PickerWindow::accepted, this, [this](const QByteArray& folder, const QByteArray& file) {
            const app::Session& session = host_.session();
            setup::OptionFilePickerOk r = setup::confirmOptionFilePicker(
                session.store(), session.paths(), emulator(), folder.toStdString(), file.toStdString());
            if (!r.refusal.empty()) {
                session.prompter().inform(r.refusal);
                return;
            }
            frmINI_->hide();
            // Only the save result is reported; no outcome is applied to the page.
            host_.session().tellSave(r.registration.saved);
        });
    }
    // The option file the emulator keeps for itself is what the user is most likely after.
    if (auto usual = setup::usualOptionFile(emulator(), homeFolder())) frmINI_->offerFile(*usual);
    openOver(frmINI_, host_.mainWindow(), true);
}

}  // namespace ui
