#include "ui/pickers.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "platform/fs.h"
#include "setup/drives.h"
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
    for (const auto& d : platform::listDirs(folder)) rawItem(this, toQ(d), d);
    emit pathChanged();
}

FileList::FileList(QWidget* parent) : QListWidget(parent) {}

void FileList::setPath(const std::string& folder) {
    path_ = folder;
    fillList(this, platform::listFiles(folder));
}

std::string FileList::selectedName() const {
    auto* item = currentItem();
    return item && item->isSelected() ? itemText(item) : std::string();
}

PickerWindow::PickerWindow(const char* name, const QString& caption, const platform::DriveTable& drives,
                           const std::string& startFolder, core::Prompter& prompter, bool executablePicker)
    : SubWindow(name, caption, QSize(twips(6300), twips(4600))),
      drives_(drives),
      prompter_(prompter),
      executablePicker_(executablePicker) {
    // The pickers keep the toolkit's own colours.
    setAutoFillBackground(false);
    setPalette(QPalette());
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    Drive1->setGeometry(8, 8, width() / 2 - 12, 24);
    Dir1 = new FolderList(this);
    Dir1->setObjectName("Dir1");
    Dir1->setGeometry(8, 36, width() / 2 - 12, height() - 44);
    File1 = new FileList(this);
    File1->setObjectName("File1");
    File1->setGeometry(width() / 2 + 4, 8, width() / 2 - 12, height() - 48);
    Command1 = new QPushButton("OK", this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(width() - 88, height() - 34, 80, 26);

    connect(Dir1, &FolderList::pathChanged, File1, [this] { File1->setPath(Dir1->path()); });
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
    auto accept = [this] {
        emit accepted(QByteArray::fromStdString(File1->path()), QByteArray::fromStdString(File1->selectedName()));
    };
    connect(Command1, &QPushButton::clicked, this, accept);
    connect(File1, &QListWidget::itemDoubleClicked, this, accept);
    Dir1->setPath(startFolder);
    fillDrives(Drive1, drives_, startFolder);
    centreOnScreen(this);
}

RomDirWindow::RomDirWindow(const platform::DriveTable& drives, const std::string& startFolder)
    : SubWindow("Romdirect", "Rom Directory", QSize(twips(4600), twips(5000))), drives_(drives) {
    setAttribute(Qt::WA_DeleteOnClose);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 6, width() - 16, 20);
    Label1->setStyleSheet("color: yellow; font-weight: bold;");
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    Drive1->setGeometry(8, 30, width() - 16, 24);
    Dir1 = new FolderList(this);
    Dir1->setObjectName("Dir1");
    Dir1->setGeometry(8, 58, width() - 16, height() - 100);
    Command2 = new QPushButton("Save", this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(width() - 88, height() - 36, 80, 28);
    connect(Drive1, &QComboBox::activated, this, [this] {
        auto pick = setup::chooseDrive(drives_, fromQ(Drive1->currentText()), setup::Picker::RomFolder);
        if (pick.ok) Dir1->setPath(pick.folder);
        else fillDrives(Drive1, drives_, Dir1->path());
    });
    connect(Command2, &QPushButton::clicked, this, [this] { emit saved(QByteArray::fromStdString(Dir1->path())); });
    Dir1->setPath(startFolder);
    fillDrives(Drive1, drives_, startFolder);
    centreOnScreen(this);
}

void RomDirWindow::setFolderKey(const std::string& key) {
    folderKey_ = key;
    Label1->setText(toQ(key));
}

}  // namespace ui
