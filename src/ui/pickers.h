#pragma once
// The folder pickers of the setup tab: `emudir` ("Set  EXE Location") and `frmINI`
// ("Select INI File") with a drive list, a folder list and a file list; `Romdirect`
// ("Rom Directory") with a drive list and a folder list.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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
    // Dot folders are listed too (the list is made again at once).
    void setShowHidden(bool on);
signals:
    void pathChanged();

private:
    std::string path_;
    bool hidden_ = false;
};

// A file list: the ordinary, non-hidden files of a folder (dot files too on request), names
// kept as bytes.
class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);
    const std::string& path() const { return path_; }
    void setPath(const std::string& nativeFolder);
    void setShowHidden(bool on);
    std::string selectedName() const;  // empty when none
    void selectName(const std::string& name);

private:
    std::string path_;
    bool hidden_ = false;
};

// The path field of a picker: shows a folder or file and takes a typed or pasted native path.
// A name that is not UTF-8 is shown as Windows-1252, so text left as shown is given back by
// its own bytes, never by its shown form.
class PathField : public QLineEdit {
    Q_OBJECT
public:
    explicit PathField(QWidget* parent);
    void showPath(const std::string& nativePath);
    std::string typed() const;  // native, as bytes

private:
    QString shown_;
    std::string shownRaw_;
};

// `emudir` and `frmINI`: OK hides the window (it keeps its folder for the next opening).
// The path field (PathText) shows the folder, or the file picked, and takes a typed or pasted
// native path: Enter or OK goes to a folder, or takes a file; a path that does not exist is
// said so. "Show hidden" (ShowHidden) lists the dot folders and files too.
class PickerWindow : public SubWindow {
    Q_OBJECT
public:
    PickerWindow(const char* name, const QString& caption, const platform::DriveTable& drives,
                 const std::string& startFolder, core::Prompter& prompter, bool executablePicker,
                 std::string home);
    PathField* PathText{};
    QComboBox* Drive1{};
    FolderList* Dir1{};
    FileList* File1{};
    QCheckBox* ShowHidden{};
    QPushButton* Command1{};
    // Opens on `nativeFile`'s folder with the file picked, so that OK takes it (the option
    // file the emulator keeps for itself).
    void offerFile(const std::string& nativeFile);
signals:
    // The native folder and the selected file name (empty when none), as bytes.
    void accepted(const QByteArray& folder, const QByteArray& fileName);

private:
    void layOut();
    void takePath();
    const platform::DriveTable& drives_;
    core::Prompter& prompter_;
    bool executablePicker_;
    std::string home_;
};

// `Romdirect`: Save registers the folder under the window's folder key and closes it. Its
// path field goes to a typed folder (Enter); "Show hidden" lists the dot folders.
class RomDirWindow : public SubWindow {
    Q_OBJECT
public:
    RomDirWindow(const platform::DriveTable& drives, const std::string& startFolder, core::Prompter& prompter,
                 std::string home);
    QLabel* Label1{};  // shows the folder key
    PathField* PathText{};
    QComboBox* Drive1{};
    FolderList* Dir1{};
    QCheckBox* ShowHidden{};
    QPushButton* Command2{};
    // The emulator name (or "Screens") the folder is saved under, as its list gave it.
    void setFolderKey(const std::string& key);
    const std::string& folderKey() const { return folderKey_; }
signals:
    void saved(const QByteArray& nativeFolder);

private:
    void goToTyped();
    const platform::DriveTable& drives_;
    core::Prompter& prompter_;
    std::string home_;
    std::string folderKey_;
};

}  // namespace ui
