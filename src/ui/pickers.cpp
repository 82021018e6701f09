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

void fillDrives(QComboBox* combo, const platform::DriveTable& drives, const QString& folder) {
    QSignalBlocker block(combo);
    combo->clear();
    int pick = 0;
    std::size_t best = 0;
    auto entries = setup::driveEntries(drives);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const auto& e = entries[static_cast<std::size_t>(i)];
        combo->addItem(toQ(e.text));
        std::string f = fromQ(folder);
        bool under = e.root == "/" || f == e.root || f.rfind(e.root + "/", 0) == 0;
        if (under && e.root.size() >= best) {
            best = e.root.size();
            pick = i;
        }
    }
    combo->setCurrentIndex(pick);
}

void centre(QWidget* w) {
    if (auto* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

QString parentOf(const QString& folder) {
    if (folder == "/") return folder;
    int slash = folder.lastIndexOf('/');
    return slash <= 0 ? QString("/") : folder.left(slash);
}

}  // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        QString name = item->data(Qt::UserRole).toString();
        setPath(name == ".." ? parentOf(path_) : (path_ == "/" ? "/" + name : path_ + "/" + name));
    });
}

void FolderList::setPath(const QString& folder) {
    path_ = folder;
    clear();
    auto* here = new QListWidgetItem(QString("[%1]").arg(folder), this);
    here->setData(Qt::UserRole, ".");
    here->setFlags(Qt::ItemIsEnabled);
    if (folder != "/") {
        auto* up = new QListWidgetItem("[..]", this);
        up->setData(Qt::UserRole, "..");
    }
    for (const auto& d : platform::listDirs(fromQ(folder))) {
        auto* item = new QListWidgetItem(toQ(d), this);
        item->setData(Qt::UserRole, QString::fromStdString(d));
    }
    emit pathChanged(path_);
}

FileList::FileList(QWidget* parent) : QListWidget(parent) {}

void FileList::setPath(const QString& folder) {
    path_ = folder;
    clear();
    for (const auto& f : platform::listFiles(fromQ(folder))) addItem(toQ(f));
}

QString FileList::selectedName() const {
    auto* item = currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

PickerWindow::PickerWindow(const char* name, const QString& caption, const platform::DriveTable& drives,
                           const QString& startFolder, core::Prompter& prompter, bool executablePicker)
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

    connect(Dir1, &FolderList::pathChanged, File1, &FileList::setPath);
    connect(Drive1, &QComboBox::activated, this, [this] {
        auto pick = setup::chooseDrive(drives_, fromQ(Drive1->currentText()),
                                       executablePicker_ ? setup::Picker::Executable : setup::Picker::OptionFile);
        if (pick.ok) {
            Dir1->setPath(QString::fromStdString(pick.folder));
        } else {
            if (!pick.message.empty()) prompter_.inform(pick.message);
            fillDrives(Drive1, drives_, Dir1->path());
        }
    });
    auto accept = [this] { emit accepted(File1->path(), File1->selectedName()); };
    connect(Command1, &QPushButton::clicked, this, accept);
    connect(File1, &QListWidget::itemDoubleClicked, this, accept);
    Dir1->setPath(startFolder);
    fillDrives(Drive1, drives_, startFolder);
    centre(this);
}

RomDirWindow::RomDirWindow(const platform::DriveTable& drives, const QString& startFolder)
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
        if (pick.ok) Dir1->setPath(QString::fromStdString(pick.folder));
        else fillDrives(Drive1, drives_, Dir1->path());
    });
    connect(Command2, &QPushButton::clicked, this, [this] { emit saved(Dir1->path()); });
    Dir1->setPath(startFolder);
    fillDrives(Drive1, drives_, startFolder);
    centre(this);
}

void RomDirWindow::setFolderKey(const std::string& key) {
    folderKey_ = key;
    Label1->setText(toQ(key));
}

}  // namespace ui
