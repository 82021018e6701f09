#include "ui/pickers.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "platform/fs.h"
#include "setup/drives.h"
#include "setup/picker_path.h"
#include "ui/util.h"

namespace ui {

namespace {

std::string parentOf(const std::string& folder) {
    if (folder == "/") return folder;
    const auto slash = folder.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : folder.substr(0, slash);
}

QListWidgetItem* rawItem(QListWidget* list, const QString& text, const std::string& raw) {
    auto* item = new QListWidgetItem(text, list);
    item->setData(kRawRole, QByteArray::fromStdString(raw));
    return item;
}

}  // namespace

void fillDrives(QComboBox* combo, const platform::DriveTable& drives, const std::string& f) {
    QSignalBlocker block(combo);
    combo->clear();
    int pick = 0;
    std::size_t best = 0;
    auto entries = setup::driveEntries(drives);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const auto& e = entries[static_cast<std::size_t>(i)];
        combo->addItem(toQ(e.text));
        bool under = e.root == "/" || f == e.root || f.rfind(e.root + "/", 0) == 0;
        if (under && e.root.size() >= best) {
            best = e.root.size();
            pick = i;
        }
    }
    combo->setCurrentIndex(pick);
}

void centreOnScreen(QWidget* w) {
    if (auto* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const std::string name = itemText(item);
        if (name == ".") return;
        setPath(name == ".." ? parentOf(path_) : platform::joinPath(path_, name));
    });
}

void FolderList::setPath(const std::string& folder) {
    path_ = folder;
    clear();
    rawItem(this, QString("[%1]").arg(toQ(folder)), ".")->setFlags(Qt::ItemIsEnabled);
    if (folder != "/") rawItem(this, "[..]", "..");
    for (const auto& d : platform::listDirs(folder, hidden_)) rawItem(this, toQ(d), d);
    emit pathChanged();
}

void FolderList::setShowHidden(bool on) {
    hidden_ = on;
    setPath(path_);
}

FileList::FileList(QWidget* parent) : QListWidget(parent) {}

void FileList::setPath(const std::string& folder) {
    path_ = folder;
    fillList(this, platform::listFiles(folder, hidden_));
}

void FileList::setShowHidden(bool on) {
    hidden_ = on;
    setPath(path_);
}

void FileList::selectName(const std::string& name) {
    for (int i = 0; i < count(); ++i) {
        if (itemText(item(i)) != name) continue;
        setCurrentItem(item(i));
        scrollToItem(item(i));
        return;
    }
}

std::string FileList::selectedName() const {
    auto* item = currentItem();
    return item && item->isSelected() ? itemText(item) : std::string();
}

PickerWindow::PickerWindow(const char* name, const QString& caption, const platform::DriveTable& drives,
                           const std::string& startFolder, core::Prompter& prompter, bool executablePicker,
                           std::string home)
    : SubWindow(name, caption, QSize(twips(6300), twips(4600) + 32)),
      drives_(drives),
      prompter_(prompter),
      executablePicker_(executablePicker),
      home_(std::move(home)) {
    layOut();
    connect(Dir1, &FolderList::pathChanged, File1, [this] {
        File1->setPath(Dir1->path());
        PathText->showPath(Dir1->path());
    });
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] {
        const std::string name = File1->selectedName();
        if (!name.empty()) PathText->showPath(platform::joinPath(File1->path(), name));
    });
    connect(ShowHidden, &QCheckBox::toggled, this, [this](bool on) {
        File1->setShowHidden(on);
        Dir1->setShowHidden(on);
    });
    connect(Drive1, &QComboBox::activated, this, [this] {
        auto pick = setup::chooseDrive(drives_, fromQ(Drive1->currentText()),
                                       executablePicker_ ? setup::Picker::Executable : setup::Picker::OptionFile);
        if (pick.ok) {
            Dir1->setPath(pick.folder);
        } else {
            if (!pick.message.empty()) prompter_.inform(pick.message);
            fillDrives(Drive1, drives_, Dir1->path());
        }
    });
    connect(PathText, &QLineEdit::returnPressed, this, [this] { takePath(); });
    connect(Command1, &QPushButton::clicked, this, [this] { takePath(); });
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] {
        emit accepted(QByteArray::fromStdString(File1->path()), QByteArray::fromStdString(File1->selectedName()));
    });
    Dir1->setPath(startFolder);
    fillDrives(Drive1, drives_, startFolder);
    centreOnScreen(this);
}

void PickerWindow::layOut() {
    // The pickers keep the toolkit's own colours.
    setAutoFillBackground(false);
    setPalette(QPalette());
    const int w = width(), h = height();
    PathText = new PathField(this);
    PathText->setGeometry(8, 8, w - 16, 24);
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    Drive1->setGeometry(8, 40, w / 2 - 12, 24);
    Dir1 = new FolderList(this);
    Dir1->setObjectName("Dir1");
    Dir1->setGeometry(8, 68, w / 2 - 12, h - 76);
    File1 = new FileList(this);
    File1->setObjectName("File1");
    File1->setGeometry(w / 2 + 4, 40, w / 2 - 12, h - 80);
    ShowHidden = new QCheckBox("Show hidden", this);
    ShowHidden->setObjectName("ShowHidden");
    ShowHidden->setGeometry(w / 2 + 4, h - 34, w / 2 - 100, 26);
    Command1 = new QPushButton("OK", this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(w - 88, h - 34, 80, 26);
}

PathField::PathField(QWidget* parent) : QLineEdit(parent) {
    setObjectName("PathText");
    setToolTip("Type or paste a path, then press Enter");
}

void PathField::showPath(const std::string& path) {
    shownRaw_ = path;
    shown_ = toQ(path);
    setText(shown_);
}

std::string PathField::typed() const {
    return text() == shown_ ? shownRaw_ : QFile::encodeName(text()).toStdString();
}

void PickerWindow::takePath() {
    const setup::TypedPath p = setup::resolveTypedPath(PathText->typed(), Dir1->path(), home_);
    switch (p.kind) {
        case setup::TypedPathKind::Empty:
        case setup::TypedPathKind::Folder:
            if (p.kind == setup::TypedPathKind::Folder && p.folder != Dir1->path()) {
                Dir1->setPath(p.folder);
                fillDrives(Drive1, drives_, p.folder);
                return;
            }
            // The folder shown: OK takes the file picked in the list (none is refused).
            emit accepted(QByteArray::fromStdString(File1->path()), QByteArray::fromStdString(File1->selectedName()));
            return;
        case setup::TypedPathKind::File:
            if (p.folder != Dir1->path()) {
                Dir1->setPath(p.folder);
                fillDrives(Drive1, drives_, p.folder);
            }
            if (!p.file.empty() && p.file[0] == '.') ShowHidden->setChecked(true);
            File1->selectName(p.file);
            emit accepted(QByteArray::fromStdString(p.folder), QByteArray::fromStdString(p.file));
            return;
        case setup::TypedPathKind::Missing:
        case setup::TypedPathKind::Other: prompter_.inform(p.message); return;
    }
}

void PickerWindow::offerFile(const std::string& nativeFile) {
    const std::string folder = platform::dirName(nativeFile);
    const std::string name = platform::baseName(nativeFile);
    if (!name.empty() && name[0] == '.') ShowHidden->setChecked(true);
    Dir1->setPath(folder);
    fillDrives(Drive1, drives_, folder);
    File1->selectName(name);
    PathText->showPath(nativeFile);
}

RomDirWindow::RomDirWindow(const platform::DriveTable& drives, const std::string& startFolder,
                           core::Prompter& prompter, std::string home)
    : SubWindow("Romdirect", "Rom Directory", QSize(twips(4600), twips(5000) + 32)),
      drives_(drives),
      prompter_(prompter),
      home_(std::move(home)) {
    setAttribute(Qt::WA_DeleteOnClose);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 6, width() - 16, 20);
    Label1->setStyleSheet("color: yellow; font-weight: bold;");
    PathText = new PathField(this);
    PathText->setGeometry(8, 30, width() - 16, 24);
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    Drive1->setGeometry(8, 62, width() - 16, 24);
    Dir1 = new FolderList(this);
    Dir1->setObjectName("Dir1");
    Dir1->setGeometry(8, 90, width() - 16, height() - 132);
    ShowHidden = new QCheckBox("Show hidden", this);
    ShowHidden->setObjectName("ShowHidden");
    ShowHidden->setGeometry(8, height() - 36, width() - 112, 28);
    Command2 = new QPushButton("Save", this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(width() - 88, height() - 36, 80, 28);
    connect(Drive1, &QComboBox::activated, this, [this] {
        auto pick = setup::chooseDrive(drives_, fromQ(Drive1->currentText()), setup::Picker::RomFolder);
        if (pick.ok) Dir1->setPath(pick.folder);
        else fillDrives(Drive1, drives_, Dir1->path());
    });
    connect(Dir1, &FolderList::pathChanged, this, [this] { PathText->showPath(Dir1->path()); });
    connect(ShowHidden, &QCheckBox::toggled, Dir1, &FolderList::setShowHidden);
    connect(PathText, &QLineEdit::returnPressed, this, [this] { goToTyped(); });
    connect(Command2, &QPushButton::clicked, this, [this] { emit saved(QByteArray::fromStdString(Dir1->path())); });
    Dir1->setPath(startFolder);
    fillDrives(Drive1, drives_, startFolder);
    centreOnScreen(this);
}

// A folder typed is gone to (Save then registers it); a file's folder likewise.
void RomDirWindow::goToTyped() {
    const setup::TypedPath p = setup::resolveTypedPath(PathText->typed(), Dir1->path(), home_);
    switch (p.kind) {
        case setup::TypedPathKind::Empty: return;
        case setup::TypedPathKind::Folder:
        case setup::TypedPathKind::File:
            Dir1->setPath(p.folder);
            fillDrives(Drive1, drives_, p.folder);
            return;
        case setup::TypedPathKind::Missing:
        case setup::TypedPathKind::Other: prompter_.inform(p.message); return;
    }
}

void RomDirWindow::setFolderKey(const std::string& key) {
    folderKey_ = key;
    Label1->setText(toQ(key));
}

}  // namespace ui
