#pragma once
// One system tab ("Console", "Handhelds", "Computers", "Arcade(s)", "Simulators"), built
// from its row of launch/system_tabs.h (what it has) and of ui/things.h (the controls'
// names), with their events bound to the operations of launch/selection.h and
// launch/system_launch.h.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPushButton>

#include "launch/selection.h"
#include "launch/system_tabs.h"
#include "personal/key.h"
#include "personal/remembered.h"

namespace app { struct StartupState; }

namespace ui {

class Host;

class SystemPage : public QObject {
    Q_OBJECT
public:
    SystemPage(Host& host, const launch::SystemTabInfo& info, QWidget* page);

    const launch::SystemTabInfo& info() const { return info_; }
    void applyStartup(const app::StartupState& s);

    void systemChosen();    // the system combo
    void emulatorChosen();  // the emulator list (also after a registration)
    void launch();          // the start button and the double-clicks
    // What the tab shows, to find it again at the next start; and back.
    personal::TabMemory memory() const;
    void restore(const personal::TabMemory& m);

private:
    void build(QWidget* page);
    void bind();
    personal::Key favouriteKey(const QListWidgetItem* item) const;

    Host& host_;
    const launch::SystemTabInfo& info_;
    QComboBox* system_ = nullptr;
    QListWidget* emus_ = nullptr;
    QListWidget* roms_ = nullptr;
    QLabel* display_ = nullptr;
    QLabel* romName_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* config_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* manual_ = nullptr;
    QPushButton* screenShots_ = nullptr;
    QPushButton* favouritesView_ = nullptr;
};

}  // namespace ui
