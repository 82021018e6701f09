#pragma once
// The main window `QUIRN`: the tab control with its eight pages, the EXIT button, the picture
// panel, and the hidden labels that mirror the session's state. It is the one Host
// (ui/host.h) of the pages and tool windows; they never include this header.
//
// Who owns what:
//   app/session.*             the state, the settings store, the catalog, the save notices
//   ui/mainwindow.cpp         building the window, start-up, tab change, widening, exit
//   ui/mainwindow_apply.cpp   carrying out an outcome, and the mirror of the state
//   ui/mainwindow_windows.cpp the shared sub-windows, a selected game's media, the watch
//   ui/arcade_page.*          the "Arcade(m)" tab
//   ui/system_page.*          one class for the five system tabs (launch/system_tabs.h)
//   ui/setup_page.*           the "Setup" tab and its pickers
//   ui/picture_panel.*        the option buttons, Image1 and the screens window
//   ui/things.*               which control is which thing, value and backdrop
//   ui/subwindow.*            the sub-window rule, and how to add a window
//   ui/bind.*                 how events reach the operations
//   ui/arcade_list.*, arcade_audit.*  the Arcade(m) game table and its rom folder audit
//   ui/mainwindow_memory.cpp  the window as the user left it, found again at the start
//   ui/gamepad_nav.*          the game controller turned into the keys and clicks a user makes
//   ui/list_steps.*           the Arcade(m) list steps, a big list read on a worker thread
//   ui/list_favourites.*      favourites on the system tabs' lists
//   ui/tab_chain.*            one Tab round per page (focusNextPrevChild)
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "app/session.h"
#include "core/prompter.h"
#include "launch/system_tabs.h"
#include "platform/paths.h"
#include "ui/anchors.h"
#include "ui/host.h"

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
class PlayWatch;

class MainWindow : public QWidget, public Host {
    Q_OBJECT
public:
    // `prompter` answers the message boxes; it must outlive the window.
    MainWindow(const platform::PathMap& paths, core::Prompter& prompter, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Fills every list and reads the options; false (with the message shown) when a
    // catalog list is missing, and the window must not be shown.
    bool load();

    // --- Host ---
    app::Session& session() override { return session_; }
    QWidget* mainWindow() override { return this; }
    void adopt(QWidget* w) override;
    void apply(const core::Outcome& outcome, core::Page here) override;
    bool panelOpen() const override { return isWidened(); }
    void togglePanel() override;
    void showHistory() override;
    void openRomFolder(const std::string& key, const QString& caption, bool disableMain) override;
    void openConfig(const std::string& emulator) override;
    void buildFacts(const std::string& emulator) override;
    void playStarted(const personal::Key& key, const std::string& tab, long pid, std::int64_t launchBootMs) override;

protected:
    bool focusNextPrevChild(bool next) override;

public:
    // --- for the user's record and for tests ---
    const platform::PathMap& paths() const { return session_.paths(); }
    const app::WindowState& state() const { return session_.state(); }
    // The last program a launcher started (empty before the first start).
    const core::Started& lastProcess() const;
    int watchedEmulators() const { return watching_; }
    // An emulator the launcher started still runs (its start is watched, or its play is).
    bool emulatorRunning() const;
    bool isWidened() const { return widened_; }
    int normalWidth() const;
    int widenedWidth() const;

protected:
    void closeEvent(QCloseEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;

private:
    void build();
    void buildTitlePage(QWidget* page);
    void applyStartup(const app::StartupState& s);
    void restoreUnfinishedSwaps();
    void tabChanged();
    // The window as the user left it, found again at the start (ui/mainwindow_memory.cpp).
    void restoreMemory();
    void rememberNow();
    void narrow();
    void widen();
    void placeControls();  // every control where the window's size and the widening put it
    void moveToWidth(int clientWidth);
    void placeBesideMain(QWidget* sub, int below = 0);
    void deleteWindows();

    // mainwindow_apply.cpp
    void mirror(const app::WindowState& s);
    void act(core::Act a, const core::Outcome& o);
    QWidget* control(core::Page page, core::Thing thing) const;
    void started(const core::Started& process, const std::vector<core::UndoStep>& afterGame);
    void applySkin();

    // mainwindow_windows.cpp
    HistoryWindow* ensureHistoryWindow();
    FaqWindow* ensureFaqWindow();
    void showGameMedia();
    void showDocument(const core::Document& doc);
    void watchEmulator(const std::shared_ptr<launch::EmulatorWatch>& watch);
    void refreshAfterRegister();
    void playEnded(const QString& message);
    // Back from the task bar, in front.
    void comeBack();

    app::Session session_;
    QTabWidget* tabs_ = nullptr;
    // The window's smallest size holds every control at its built place; more room goes to
    // the tabs (the game list) and the picture panel moves right with it.
    Anchors anchors_;
    bool widened_ = false;
    bool moving_ = false;      // the widening motion runs: its steps are not the user's resize
    int extraWidth_ = 0;       // the width the user added to the window, kept across widening
    bool widenedInPlace_ = false;  // the pictures took room from the list, not the screen
    QWidget* pages_[8] = {};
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
    PlayWatch* plays_ = nullptr;
    std::optional<int> homeLeft_;  // where the window stood before the widening moved it
};

}  // namespace ui
