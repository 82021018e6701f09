#pragma once
// The "Arcade(m)" tab: the emulator and category combos, "All Emus" and "Available", the game
// list with its count, the game selection, the other-emulators window and the arcade launch.
// The tab's values live in arcade::ArcadeTab (its state()) and in the session's state.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <set>
#include <QPointer>
#include <QPushButton>
#include <memory>

#include "arcade/arcade_tab.h"
#include "personal/plays.h"
#include "personal/remembered.h"
#include "ui/anchors.h"

namespace app { struct StartupState; }

namespace ui {

class Host;
class OtherWindow;
class ArcadeList;
class ArcadeAudit;
class ListSteps;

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
    // The window has `extraWidth` and `extraHeight` more room than its smallest size.
    void resized(int extraWidth, int extraHeight) { anchors_.apply(extraWidth, extraHeight); }
    ArcadeList* list() const { return list_; }
    ListSteps* steps() const { return steps_.get(); }
    // What the tab shows, to find it again at the next start; and back.
    personal::TabMemory memory() const;
    void restore(const personal::TabMemory& m);
    // "Facts": the machine facts of `emulator` from its own full list, in their window.
    void buildFacts(const std::string& emulator);

private:
    void build(QWidget* page);
    void bind();
    void apply(const arcade::TabEffects& fx);
    void show(const arcade::TabState& s, bool listChanged);
    void categoryChosen();
    void availableStep(bool on);
    bool readme() const;  // "Readme.txt" ticked
    void openOtherEmulators();
    // The facts of the selected set, in one line under the list.
    void showFacts();
    // "Facts": the machine facts of the emulator from its own full list.
    void offerFactsRebuild(const std::string& emulator);
    std::set<std::string> staleAsked_;

    Host& host_;
    arcade::ArcadeTab tab_;
    // After tab_: goes first, waiting for a step still running on its worker.
    std::unique_ptr<ListSteps> steps_;
    QPointer<OtherWindow> other_;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo4 = nullptr;
    QPushButton* Check1 = nullptr;
    QPushButton* Check2 = nullptr;
    QPushButton* Command10 = nullptr;
    QLineEdit* Text1 = nullptr;
    Anchors anchors_;
    ArcadeList* list_ = nullptr;
    QLabel* lblFacts = nullptr;
    QPushButton* cmdFacts = nullptr;
    QPushButton* cmdAudit = nullptr;
    ArcadeAudit* audit_ = nullptr;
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
