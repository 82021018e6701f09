#include "ui/arcade_page.h"

#include "app/display_path.h"
#include "app/startup.h"
#include "arcade/selection.h"
#include "launch/arcade_launch.h"
#include "platform/clock.h"
#include "ui/bind.h"
#include "ui/controls.h"
#include "ui/game_list_model.h"
#include "ui/host.h"
#include "ui/setup_tools.h"
#include "ui/util.h"
#include "ui/windows.h"

namespace ui {

ArcadePage::ArcadePage(Host& host, QWidget* page) : QObject(page), host_(host), tab_(host.session().paths()) {
    build(page);
    bind();
}

ArcadePage::~ArcadePage() = default;

void ArcadePage::build(QWidget* page) {
    QFrame* f = backFrame(page, "Frame4", "Image7");
    Combo1 = combo(f, "Combo1", "Select Emu", 6, 6, 170, 22, "Select the emulator.");
    Combo4 = combo(f, "Combo4", arcade::kCategoryPrompt, 182, 6, 172, 22, "Filter by Category (See CategoryDIY text)");
    Check1 = toggle(f, "Check1", "All Emus", 6, 32, 70, 22, "Show all game for all emus.");
    Check2 = toggle(f, "Check2", "Available", 80, 32, 70, 22, "Show Available Roms (Use Setup First)");
    Command10 = button(f, "Command10", "Update", 154, 32, 56, 22, kConfigColour);
    Command10->hide();
    label(f, "Label14", "Total No.", 232, 35, 54, 16);
    Text1 = new QLineEdit(f);
    Text1->setObjectName("Text1");
    Text1->setGeometry(px(290), px(32), px(64), px(22));
    Text1->setAlignment(Qt::AlignRight);
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);  // a count to read: Tab goes past it
    List1 = new QListView(f);
    List1->setObjectName("List1");
    txtSearch = new QLineEdit(f);
    txtSearch->setObjectName("txtSearch");
    txtSearch->setGeometry(px(6), px(58), px(348), px(22));
    txtSearch->setPlaceholderText("Search: part of a game's name or rom set name");
    txtSearch->setToolTip("Shows only the games of this list whose name or rom set name holds the text.");
    txtSearch->setClearButtonEnabled(true);
    List1->setGeometry(px(6), px(82), px(348), px(126));
    List1->setToolTip("Games Emulated by selected emu.");
    // Every row has the same height: the view lays out 45,000 rows without measuring them.
    List1->setUniformItemSizes(true);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    games_ = new GameListModel(List1);
    List1->setModel(games_);
    label(f, "Label13", "Rom Name:", 6, 214, 72, 16);
    Label11 = label(f, "Label11", "", 80, 214, 120, 16);
    label(f, "Label17", "Emu EXE:", 6, 234, 66, 16);
    Label18 = label(f, "Label18", "", 74, 234, 280, 16);
    Label52 = label(f, "Label52", "Sorting", 200, 208, 150, 26);
    Label52->setStyleSheet("color: #80ff80; background: transparent; font-size: 16pt; font-weight: bold;");
    Label52->hide();
    Command20 = button(f, "Command20", "History", 0, 0, 10, 10);
    Command20->hide();
    Command19 = button(f, "Command19", "Other Emus", 58, 258, 72, 24, "#ff8080",
                       "Show a List of other Emus tha support the selected rom/game.");
    Command19->setEnabled(false);
    Command2 = button(f, "Command2", "Screen Shots", 134, 258, 76, 24, kViewColour, "Show screen shots.");
    Command4 = button(f, "Command4", "Config Emu", 214, 258, 70, 24, kConfigColour, "Open Emu Configuration Screen");
    Command4->setEnabled(false);
    cmdRun = button(f, "cmdRun", "Run", 288, 258, 66, 24, kRunColour, "Runs game and/or emu");
    cmdRun->setEnabled(false);
}

void ArcadePage::bind() {
    connect(Combo1, &QComboBox::activated, this, [this] { emulatorChosen(); });
    connect(Check1, &QPushButton::toggled, this,
            [this](bool on) { apply(tab_.allEmusClicked(on, host_.session().state().readme)); });
    connect(Check2, &QPushButton::toggled, this,
            [this](bool on) { apply(tab_.availableClicked(on, host_.session().state().readme)); });
    connect(Combo4, &QComboBox::activated, this, [this] { categoryChosen(); });
    connect(Command10, &QPushButton::clicked, this, [this] {
        setupTools(host_).romDirsDone();  // then the "Available" step, also after No
        apply(tab_.availableClicked(Check2->isChecked(), host_.session().state().readme));
    });
    onPick(List1, [this] { gameSelected(); });
    onEnter(List1, [this] { launch(); });
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { applySearch(); });
    connect(List1, &QListView::doubleClicked, this, [this] { launch(); });
    connect(cmdRun, &QPushButton::clicked, this, [this] { launch(); });
    connect(Command20, &QPushButton::clicked, this, [this] { host_.showHistory(); });
    connect(Command19, &QPushButton::clicked, this, [this] { openOtherEmulators(); });
    connect(Command2, &QPushButton::clicked, this, [this] { host_.togglePanel(); });
    connect(Command4, &QPushButton::clicked, this, [this] { host_.openConfig(tab_.state().emulator); });
}

void ArcadePage::applyStartup(const app::StartupState& s) {
    fillCombo(Combo1, s.arcadeEmus);
    fillCombo(Combo4, s.categories);
}

std::string ArcadePage::currentEntry() const { return games_->entry(List1->currentIndex().row()); }

void ArcadePage::apply(const arcade::TabEffects& fx) {
    core::Outcome o = arcade::outcome(fx);
    o.set(core::Value::OptionsMode, tab_.state().optionsMode);
    host_.apply(o, core::Page::Arcade);
    show(tab_.state(), fx.listChanged);
}

void ArcadePage::show(const arcade::TabState& s, bool listChanged) {
    setComboRaw(Combo1, s.emulator);
    Combo1->setEnabled(s.emulatorEnabled);
    {
        // Their steps have already run.
        QSignalBlocker b1(Check1), b2(Check2);
        Check1->setChecked(s.allEmus);
        Check2->setChecked(s.available);
    }
    Command10->setVisible(s.updateVisible);
    setComboRaw(Combo4, s.category);
    if (listChanged) search_ = arcade::SearchIndex(s.entries, s.romSets, s.allEmus);
    if (listChanged || !txtSearch->text().isEmpty()) applySearch();
    else Text1->setText(toQ(s.count));
    Label18->setText(toQ(app::displayPath(host_.session().paths(), s.exeText)));
    Command4->setEnabled(s.configEnabled);
    cmdRun->setEnabled(s.runEnabled);
    Command19->setEnabled(s.otherEmusEnabled);
}

void ArcadePage::applySearch() {
    const arcade::TabState& s = tab_.state();
    const std::string text = txtSearch->text().toStdString();
    if (text.find_first_not_of(' ') == std::string::npos) {
        games_->reset(&s.entries);
        Text1->setText(toQ(s.count));
        return;
    }
    shown_ = search_.match(text);
    games_->reset(&s.entries, &shown_);
    Text1->setText(QString::number(shown_.size()));
}

void ArcadePage::emulatorChosen() { apply(tab_.emulatorChosen(comboRaw(Combo1), host_.session().state().readme)); }

void ArcadePage::categoryChosen() {
    Label52->show();
    Label52->repaint();
    double lastPaint = 0;
    auto progress = [&](std::size_t count) {
        // Repainting after every entry would cost more than the step itself; a few times a
        // second keeps the count moving.
        double now = platform::secondsNow();
        if (now - lastPaint < 0.05) return;
        lastPaint = now;
        Text1->setText(QString::number(count));
        Text1->repaint();
    };
    arcade::TabEffects fx = tab_.categoryChosen(comboRaw(Combo4), host_.session().state().readme, progress);
    Label52->hide();
    apply(fx);
}

void ArcadePage::gameSelected() {
    const app::Session& session = host_.session();
    arcade::GameSelected g = tab_.gameSelected(currentEntry(), host_.panelOpen(), session.state().romSet);
    core::Outcome o;
    o.act(core::Act::SelectIngame).text(core::Thing::HistoryTitle, g.historyTitle);
    if (!g.stopped) {
        o.set(core::Value::Parent, g.parent).set(core::Value::RomSet, g.romSet);
        o.set(core::Value::OptionsMode, tab_.state().optionsMode);
        o.act(core::Act::ShowGameMedia);
        Command20->setEnabled(true);
        // A combined entry may have chosen its own emulator.
        show(tab_.state(), false);
    }
    host_.apply(o, core::Page::Arcade);
}

void ArcadePage::panelWidened(bool widened) {
    tab_.panelWidened(widened);
    Command19->setEnabled(tab_.state().otherEmusEnabled);
}

void ArcadePage::closeOtherWindow() {
    if (other_) other_->close();
}

void ArcadePage::openOtherEmulators() {
    if (!other_) {
        other_ = own(host_, new OtherWindow);
        OtherWindow* o = other_;
        connect(o, &OtherWindow::activated, this,
                [this, o] { fillList(o->List1, arcade::otherEmulators(host_.session().catalog(), o->romSet)); });
        connect(o, &OtherWindow::emulatorPicked, this, [this](const QByteArray& name) {
            apply(tab_.emulatorSwitched(name.toStdString(), host_.session().state().readme));
        });
    }
    other_->romSet = host_.session().state().romSet;
    other_->Label1->setText(toQ(other_->romSet));
    fillList(other_->List1, arcade::otherEmulators(host_.session().catalog(), other_->romSet));
    openOver(other_, host_.mainWindow(), true);
}

void ArcadePage::launch() {
    launch::ArcadeLaunchRequest req;
    req.emulator = comboRaw(Combo1);
    const app::Session& session = host_.session();
    req.romSet = session.state().romSet;
    req.listEntry = currentEntry();
    req.available = tab_.state().available;
    const platform::PathMap& paths = session.paths();
    const launch::ArcadePlanned planned =
        launch::planArcadeLaunch(req, launch::readArcadeLaunch(req, session.store(), session.catalog()), paths);
    // Told before anything on the disk changes.
    for (const std::string& notice : launch::notices(planned)) session.prompter().inform(notice);
    host_.apply(launch::outcome(launch::runArcadeLaunch(planned, paths)), core::Page::Arcade);
}

}  // namespace ui
