#pragma once
// The folder pickers of the setup tab: `emudir` ("Set  EXE Location") and `frmINI`
// ("Select INI File") with a drive list, a folder list and a file list; `Romdirect`
// ("Rom Directory") with a drive list and a folder list.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <string>

#include "core/prompter.h"
#include "platform/paths.h"
#include "ui/subwindow.h"

namespace ui {

// Fills a drive list with the drive table's letters and selects the drive holding `folder`
// (native), the one with the longest root; shared by every window with drive and folder lists.
void fillDrives(QComboBox* combo, const platform::DriveTable& drives, const std::string& folder);

// Centres a window on the screen.
void centreOnScreen(QWidget* w);

// A folder list: the folder it shows, "[..]" to go up, and its sub-folders; a double-click
// (or Enter) opens the folder under the cursor. Folder names keep their bytes: a name that
// is not UTF-8 is shown as Windows-1252 and opened by its own bytes.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);
    const std::string& path() const { return path_; }  // native
    void setPath(const std::string& nativeFolder);
signals:
    void pathChanged();

private:
    std::string path_;
};

// A file list: the ordinary, non-hidden files of a folder, names kept as bytes.
class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);
    const std::string& path() const { return path_; }
    void setPath(const std::string& nativeFolder);
    std::string selectedName() const;  // empty when none

private:
    std::string path_;
};

// `emudir` and `frmINI`: OK hides the window (it keeps its folder for the next opening).
class PickerWindow : public SubWindow {
    Q_OBJECT
public:
    PickerWindow(const char* name, const QString& caption, const platform::DriveTable& drives,
                 const std::string& startFolder, core::Prompter& prompter, bool executablePicker);
    QComboBox* Drive1{};
    FolderList* Dir1{};
    FileList* File1{};
    QPushButton* Command1{};
signals:
    // The native folder and the selected file name (empty when none), as bytes.
    void accepted(const QByteArray& folder, const QByteArray& fileName);

private:
    const platform::DriveTable& drives_;
    core::Prompter& prompter_;
    bool executablePicker_;
};

// `Romdirect`: Save registers the folder under the window's folder key and closes it.
class RomDirWindow : public SubWindow {
    Q_OBJECT
public:
    RomDirWindow(const platform::DriveTable& drives, const std::string& startFolder);
    QLabel* Label1{};  // shows the folder key
    QComboBox* Drive1{};
    FolderList* Dir1{};
    QPushButton* Command2{};
    // The emulator name (or "Screens") the folder is saved under, as its list gave it.
    void setFolderKey(const std::string& key);
    const std::string& folderKey() const { return folderKey_; }
signals:
    void saved(const QByteArray& nativeFolder);

private:
    const platform::DriveTable& drives_;
    std::string folderKey_;
};

}  // namespace ui
