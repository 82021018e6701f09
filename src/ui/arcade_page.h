#pragma once
// The "Arcade(m)" tab: the emulator and category combos, "All Emus" and "Available", the game
// list with its count, the game selection, the other-emulators window and the arcade launch.
// The tab's values live in arcade::ArcadeTab (its state()) and in the session's state.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <memory>

#include "arcade/arcade_tab.h"
#include "arcade/search_filter.h"

namespace app { struct StartupState; }

namespace ui {

class Host;
class OtherWindow;
class GameListModel;

class ArcadePage : public QObject {
    Q_OBJECT
public:
    ArcadePage(Host& host, QWidget* page);
    ~ArcadePage() override;

    void applyStartup(const app::StartupState& s);
    void emulatorChosen();  // Combo1 (also after a registration)
    void gameSelected();    // a pick in List1
    void launch();          // Run, and the double-click of List1
    // The picture panel opened or closed: "Other Emus" follows.
    void panelWidened(bool widened);
    OtherWindow* otherWindow() const { return other_; }
    void closeOtherWindow();
    // The raw text of List1's selection, empty when none.
    std::string currentEntry() const;

private:
    void build(QWidget* page);
    void bind();
    void apply(const arcade::TabEffects& fx);
    void show(const arcade::TabState& s, bool listChanged);
    void categoryChosen();
    // Shows the entries of the view that match the search text (all when it is empty) and
    // their count.
    void applySearch();
    void openOtherEmulators();

    Host& host_;
    arcade::ArcadeTab tab_;
    QPointer<OtherWindow> other_;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo4 = nullptr;
    QPushButton* Check1 = nullptr;
    QPushButton* Check2 = nullptr;
    QPushButton* Command10 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* txtSearch = nullptr;  // the search box over the current view
    arcade::SearchIndex search_;      // of the view the list holds, rebuilt with it
    std::vector<std::uint32_t> shown_;  // the matches of the search text
    QListView* List1 = nullptr;
    GameListModel* games_ = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label52 = nullptr;
    QPushButton* Command20 = nullptr;
    QPushButton* Command19 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* cmdRun = nullptr;
};

}  // namespace ui
