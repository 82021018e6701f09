#pragma once
// The main window `QUIRN`: the tab control with its eight pages, the EXIT button, the picture
// panel, and the hidden labels that mirror the window's state (MainState). It is also the
// host the pages work through: the shared state, the settings and catalog, the message
// boxes, and the sub-windows several pages use (History, documents viewer, rom folder).
//
// Who owns what:
//   ui/mainwindow.cpp          start-up, skin, tab change, widening, exit, state mirror
//   ui/mainwindow_windows.cpp  the shared sub-windows and the media of a selected game
//   ui/arcade_page.*           the "Arcade(m)" tab (game list, selection, other emulators, launch)
//   ui/system_page.*           one class for the five system tabs, one row each in
//                              launch/system_tabs.h
//   ui/setup_page.*            the "Setup" tab and its pickers
//   ui/picture_panel.*         the option buttons, Image1 and the screens window
//   ui/subwindow.*             the sub-window rule, and how to add a window
//   ui/bind.*                  how events reach the operations
// Every slot gathers its values from MainState and the controls, calls one operation, and
// applies the result value the operation returns; no slot re-decides what the operation
// decided.
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "core/catalog.h"
#include "core/prompter.h"
#include "core/settings_store.h"
#include "launch/outcome.h"
#include "launch/system_tabs.h"
#include "media/documents.h"
#include "platform/paths.h"
#include "ui/main_state.h"

namespace arcade { struct HistoryIndex; }
namespace app { struct StartupState; }

namespace ui {

class ArcadePage;
class SetupPage;
class SystemPage;
class PicturePanel;
class HistoryWindow;
class FaqWindow;
class RomDirWindow;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // `prompter` answers the message boxes; it must outlive the window.
    MainWindow(const platform::PathMap& paths, core::Prompter& prompter, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Fills every list and reads the options; false (with the message shown) when a
    // catalog list is missing, and the window must not be shown.
    bool load();

    // --- what the pages work with ---
    const platform::PathMap& paths() const { return paths_; }
    const core::SettingsStore& store() const { return store_; }
    const core::Catalog& catalog() const { return catalog_; }
    core::Prompter& prompter() { return prompter_; }
    MainState& state() { return state_; }
    const MainState& state() const { return state_; }
    // Copies the state into the labels that mirror it.
    void mirror();

    ArcadePage& arcade() { return *arcade_; }
    SetupPage& setup() { return *setup_; }
    SystemPage& systemPage(launch::SystemTab tab);
    PicturePanel& pictures() { return *pictures_; }

    int normalWidth() const;
    int widenedWidth() const;
    bool isWidened() const { return width() > normalWidth(); }

    void skin();               // applies the skin named by state().skin
    void screenShotsToggle();  // "Screen Shots" on either arcade tab
    // The media of the selected game (state().romSet, parent): pictures, then the History
    // window or the FAQ as the options say, then the in-game picture in the panel.
    void showGameMedia();
    void showHistory();  // History window and FAQ only ("History", never visible)
    void setHistoryTitle(const std::string& title);
    // Documents viewer: load, show, and give the focus back to the main window.
    void showDocument(const media::Document& doc);
    void hideDocuments();
    void closeDocuments();
    // The setup combo's text, without running its choice.
    void setSetupEmulator(const std::string& name);
    // What every start button does with its launcher's report.
    void applyLaunch(const launch::LaunchReport& r);
    // Watches a started emulator without blocking: when it ends at once with a failure, the
    // main window comes back (also from minimised) and says which, how, and its last output.
    void watchEmulator(const std::shared_ptr<launch::EmulatorWatch>& watch);
    int watchedEmulators() const { return watching_; }
    // After an executable is registered: every tab's emulator choice again.
    void refreshAfterRegister();
    // The rom folder window `Romdirect` for `key` (an emulator name or "Screens").
    void openRomDirWindow(const std::string& key, const QString& caption, bool disableMain);
    // "Config Emu" of any tab: the options editor for `emulator`, with the game selected in
    // the Arcade(m) list (ui/mainwindow_config.cpp).
    void openConfig(const std::string& emulator);

    // Windows the main window owns (created on first use; may be null before).
    HistoryWindow* historyWindow() const;
    FaqWindow* faqWindow() const;
    HistoryWindow* ensureHistoryWindow();
    FaqWindow* ensureFaqWindow();
    // Keeps a top-level window the window made; it is deleted with the main window.
    template <typename W>
    W* own(W* w) {
        owned_.append(w);
        return w;
    }
    // The last process a launcher started (for the user's record and for tests).
    const launch::StartedProcess& lastProcess() const { return state_.lastProcess; }

protected:
    void closeEvent(QCloseEvent* ev) override;

private:
    void build();
    void buildTitlePage(QWidget* page);
    void applyStartup(const app::StartupState& s);
    void tabChanged();
    void narrow();
    void widen();
    void moveToWidth(int clientWidth);
    // Puts a small window that is about to open beside the main window, on its screen, off
    // its tabs; `below`: under a window already there.
    void placeBesideMain(QWidget* sub, int below = 0);
    void deleteWindows();

    platform::PathMap paths_;
    core::SettingsStore store_;
    core::Catalog catalog_;
    core::Prompter& prompter_;
    MainState state_;
    QTabWidget* tabs_ = nullptr;
    ArcadePage* arcade_ = nullptr;
    SetupPage* setup_ = nullptr;
    std::vector<SystemPage*> systemPages_;
    PicturePanel* pictures_ = nullptr;
    QPointer<HistoryWindow> history_;
    QPointer<FaqWindow> faq_;
    QPointer<RomDirWindow> romDir_;
    std::unique_ptr<arcade::HistoryIndex> historyIndex_;
    QList<QPointer<QWidget>> owned_;
    int watching_ = 0;
    std::optional<int> homeLeft_;  // where the window stood before the widening moved it
};

}  // namespace ui
