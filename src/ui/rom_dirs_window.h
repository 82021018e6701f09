#pragma once
// The windows of the user's own collection:
//   `Romdirset` ("Directories To Search"): the rom folder list, a drive and a folder list,
//       Add, Clear, "Merged Sets" and Done;
//   `search` ("Searching For Roms"): the set being tested during a scan;
//   `updat`: "Updating Games List" while the game list is rebuilt from the emulator.
// They show and collect; the operations are in setup/rom_scan.h and setup/game_list_update.h,
// and ui/setup_tools.h binds the two.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "ui/pickers.h"
#include "ui/subwindow.h"

namespace ui {

class RomDirsWindow : public SubWindow {
    Q_OBJECT
public:
    // Starts on the install folder of `paths`, whose drive table it keeps using.
    explicit RomDirsWindow(const platform::PathMap& paths);
    QListWidget* List1{};
    QComboBox* Drive1{};
    FolderList* Dir1{};
    QPushButton* add{};
    QPushButton* Command2{};  // Clear
    QPushButton* Check2{};    // Merged Sets
    QPushButton* Command1{};  // Done
    QLabel* Label1{};         // hidden: the install folder during a scan

    // The folders are shown in native form, as every other folder the user sees; each row
    // keeps the stored bytes it stands for.
    void showFolders(const std::vector<std::string>& storedFolders);
    void addFolder(const std::string& storedFolder);
    bool merged() const { return Check2->isChecked(); }
    // Points the drive list back at the drive of the folder shown.
    void resetDrive();

signals:
    void driveChosen(const QString& driveText);
    void addClicked(const QByteArray& nativeFolder);  // the folder's bytes
    void clearClicked();
    void doneClicked();

private:
    const platform::PathMap& paths_;
};

// `search`: no close box; the user cannot stop a scan.
class SearchWindow : public SubWindow {
    Q_OBJECT
public:
    SearchWindow();
    QLabel* Label2{};  // the set being tested
    // Shows `set`; repaints at most every few hundredths of a second, so that the scan, which
    // tests tens of thousands of sets a second, is not held up by painting.
    void showSet(std::string_view set);

private:
    double lastPaint_ = -1;
};

// `updat`: no border, no title bar; "Updating Games List" and "Cancel" while the emulator
// writes its list. Cancel (or Esc) asks the update to stop: cancelled() tells the owner.
class UpdateWindow : public SubWindow {
    Q_OBJECT
public:
    UpdateWindow();
    QLabel* Label1{};
    QPushButton* cmdUpdateCancel{};
    // A new run: Cancel can be pressed again.
    void reset();
    // Keeps the window painted while the emulator writes its list (called every few ms).
    void pump();

signals:
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* ev) override;

private:
    void cancel();
    double lastPaint_ = -1;
};

}  // namespace ui
