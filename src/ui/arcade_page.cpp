/*
 * Builds the Arcade(m) page on its background frame and joins its controls to the tab's logic in
 * arcade::ArcadeTab. User actions on the emulator, "All Emus", "Available" and category run as
 * ListSteps; the effects each step returns come back through apply, which hands an outcome to the
 * host and redraws the controls in show, and only effects with a changed list rebuild the game
 * list. A pick in the list goes to gameSelected, and Enter, a double-click or "Run" to launch,
 * which plans and starts the emulator and reports a started play to the host. The page also starts
 * facts builds and the rom audit, offers a rebuild when facts look stale, and saves and restores
 * the tab's memory.
 */
#include "ui/arcade_page.h"

#include "ui/list_steps.h"

#include "app/display_path.h"
#include "app/startup.h"
#include "arcade/selection.h"
#include "launch/arcade_launch.h"
#include "platform/clock.h"
#include "platform/pidwatch.h"
#include "ui/arcade_audit.h"
#include "ui/arcade_list.h"
#include "ui/facts_build_window.h"
#include "ui/facts_changes_window.h"
#include "facts/display.h"
#include "facts/build.h"
#include "facts/filter.h"

#include <cstdlib>
#include "ui/bind.h"
#include "ui/controls.h"
#include "ui/game_list_model.h"
#include "ui/host.h"
#include "ui/setup_tools.h"
#include "ui/util.h"
#include "ui/windows.h"

namespace ui {

// The tab's state is built from the session's paths before any control exists.
ArcadePage::ArcadePage(Host& host, QWidget* page) : QObject(page), host_(host), tab_(host.session().paths()) {
    build(page);
    // The audit and the steps come after build and before bind, which connects to both.
    audit_ = new ArcadeAudit(host_, this);
    steps_ = std::make_unique<ListSteps>(tab_, host.session().paths(),
                                         [this](const arcade::TabEffects& fx) { apply(fx); }, nullptr);
    // The "Sorting" label shows while a step is busy and hides when it is done.
    connect(steps_.get(), &ListSteps::busyChanged, Label52, &QWidget::setVisible);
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
    // Hidden until show finds the tab's state wants it.
    Command10->hide();
    label(f, "Label14", "Total No.", 232, 35, 54, 16);
    Text1 = new QLineEdit(f);
    Text1->setObjectName("Text1");
    Text1->setGeometry(px(290), px(32), px(64), px(22));
    Text1->setAlignment(Qt::AlignRight);
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);  // a count to read: Tab goes past it
    // The frame and its background image take all extra room, so the controls on it have room to
    // follow.
    anchors_.add(f, kGrow);
    anchors_.add(f->findChild<QLabel*>("Image7"), kGrow);
    // The list's rows start at y 58, below the emulator row at 6 and the toggles at 32, each 22
    // high.
    list_ = new ArcadeList(host_.session(), f, 58, anchors_);
    cmdAudit = button(f, "cmdAudit", "Audit", 272, 106, 40, 22, kConfigColour,
                      "Look for every file each set needs in the rom folders: Available then lists the sets you "
                      "have, and the game menu tells why one cannot be played");
    cmdFacts = button(f, "cmdFacts", "Facts", 314, 106, 40, 22, kConfigColour,
                      "Read every set's facts (year, maker, status, clones) from the emulator's own full list");
    // These buttons share the filter row at y 106 (58 + 48), right after the manufacturer combo
    // that ends at 268; it widens and they move right by the same extra width.
    anchors_.add(cmdAudit, kRight);
    anchors_.add(cmdFacts, kRight);
    label(f, "Label13", "Rom Name:", 6, 214, 72, 16);
    Label11 = label(f, "Label11", "", 80, 214, 120, 16);
    lblFacts = label(f, "lblFacts", "", 204, 214, 150, 16);
    label(f, "Label17", "Emu EXE:", 6, 234, 66, 16);
    Label18 = label(f, "Label18", "", 74, 234, 280, 16);
    // Placed over the lower rows so it can be seen while a category is sorted.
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
    for (QWidget* w : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->y() >= px(208)) anchors_.add(w, w == Label18 || w == lblFacts ? kDown | kWiden : kDown);
    // The search box right after the emulator, the games right after it: what is typed most.
    QWidget* order[] = {Combo1, list_->txtSearch, list_->List1, Combo4, Check1, Check2, Command10, list_->cmbView,
                        cmdAudit, cmdFacts, Command19, Command2, Command4, cmdRun};
    // Each control is chained to the next, giving the order above from the emulator to "Run".
    for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void ArcadePage::bind() {
    // activated fires only on the user's choice, so setComboRaw in show never starts a step.
    connect(Combo1, &QComboBox::activated, this, [this] { emulatorChosen(); });
    connect(Check1, &QPushButton::toggled, this, [this](bool on) {
        // The readme setting is read when the box is clicked and carried into the step.
        steps_->run(ListSteps::Kind::AllEmus,
                    [on, readme = readme()](arcade::ArcadeTab& t) { return t.allEmusClicked(on, readme); });
    });
    connect(Check2, &QPushButton::toggled, this, [this](bool on) { availableStep(on); });
    connect(Combo4, &QComboBox::activated, this, [this] { categoryChosen(); });
    connect(Command10, &QPushButton::clicked, this, [this] {
        setupTools(host_).romDirsDone();  // then the "Available" step, also after No
        availableStep(Check2->isChecked());
    });
    connect(list_, &ArcadeList::picked, this, [this] { gameSelected(); });
    connect(list_, &ArcadeList::activated, this, [this] { launch(); });
    connect(list_, &ArcadeList::rowsChanged, this, [this](std::size_t n) {
        // No list yet: the count stays as the tab left it.
        if (!tab_.state().count.empty()) Text1->setText(QString::number(n));
    });
    connect(cmdFacts, &QPushButton::clicked, this, [this] { buildFacts(comboRaw(Combo1)); });
    // The audit is run for the emulator the combo shows now.
    connect(cmdAudit, &QPushButton::clicked, this, [this] { audit_->run(comboRaw(Combo1)); });
    connect(audit_, &ArcadeAudit::availableChanged, this, [this] {
        // The game menu learns an audit exists; with "Available" on, the list is built again from
        // the rewritten available list.
        list_->setAuditReady(audit_->ready());
        if (tab_.state().available) availableStep(true);
    });
    connect(audit_, &ArcadeAudit::setChosen, this, [this](const QString& set) { list_->pickSet(set.toStdString()); });
    // Why Not asks about the session's current rom set.
    connect(list_, &ArcadeList::whyNotAsked, this, [this] { audit_->whyNot(host_.session().state().romSet); });
    connect(list_, &ArcadeList::unlockAsked, this, [this] { audit_->unlock(); });
    connect(cmdRun, &QPushButton::clicked, this, [this] { launch(); });
    connect(Command20, &QPushButton::clicked, this, [this] { host_.showHistory(); });
    connect(Command19, &QPushButton::clicked, this, [this] { openOtherEmulators(); });
    connect(Command2, &QPushButton::clicked, this, [this] { host_.togglePanel(); });
    connect(Command4, &QPushButton::clicked, this, [this] { host_.openConfig(tab_.state().emulator); });
}

void ArcadePage::applyStartup(const app::StartupState& s) {
    fillCombo(Combo1, s.arcadeEmus);
    // The "all categories" entry comes first, then the categories startup read.
    std::vector<std::string> categories{arcade::kAllCategories};
    categories.insert(categories.end(), s.categories.begin(), s.categories.end());
    fillCombo(Combo4, categories);
}

std::string ArcadePage::currentEntry() const { return list_->currentEntry(); }

void ArcadePage::apply(const arcade::TabEffects& fx) {
    core::Outcome o = arcade::outcome(fx);
    // The outcome carries the tab's options mode too.
    o.set(core::Value::OptionsMode, tab_.state().optionsMode);
    host_.apply(o, core::Page::Arcade);
    // The host applies the outcome before the controls are redrawn from the tab's state.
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
    // setComboRaw on Combo4 starts no category step, as it fires no activated.
    setComboRaw(Combo4, s.category);
    // A pick changes no rows: only a new list does.
    if (listChanged) list_->listChanged(s);
    if (s.count.empty()) Text1->setText(toQ(s.count));
    Label18->setText(toQ(app::displayPath(host_.session().paths(), s.exeText)));
    Command4->setEnabled(s.configEnabled);
    cmdRun->setEnabled(s.runEnabled);
    Command19->setEnabled(s.otherEmusEnabled);
}

bool ArcadePage::readme() const { return host_.session().state().readme; }

void ArcadePage::availableStep(bool on) {
    steps_->run(ListSteps::Kind::Available,
                [on, readme = readme()](arcade::ArcadeTab& t) { return t.availableClicked(on, readme); });
}

void ArcadePage::emulatorChosen() {
    steps_->run(ListSteps::Kind::Emulator, [name = comboRaw(Combo1), readme = readme()](arcade::ArcadeTab& t) {
        return t.emulatorChosen(name, readme);
    });
    // The staleness check runs on each emulator choice; the question itself is asked at most once
    // per emulator.
    offerFactsRebuild(comboRaw(Combo1));
}

// Facts read from another version of the emulator tell of sets it no longer has (or lack
// its new ones): said once a session per emulator, with the rebuild offered.
void ArcadePage::offerFactsRebuild(const std::string& emulator) {
    app::Session& session = host_.session();
    std::string message;
    const std::optional<facts::BuildRequest> request = facts::buildRequest(session.store(), emulator, message);
    // Without a build request the facts cannot be checked, and are not called stale.
    const bool stale = request && session.factsStale(emulator, request->program);
    cmdFacts->setText(stale ? "Facts!" : "Facts");
    // The button's "Facts!" marks staleness every time; only the first stale choice of an emulator
    // in the session is asked, since insert's second is false afterwards.
    if (!stale || !staleAsked_.insert(emulator).second) return;
    if (session.prompter().ask(facts::staleQuestion(emulator))) buildFacts(emulator);
}

void ArcadePage::categoryChosen() {
    const std::string category = comboRaw(Combo4);
    if (steps_->background()) {
        // The worker's count cannot reach the window: "Sorting" shows while it runs.
        steps_->run(ListSteps::Kind::Category, [category, readme = readme()](arcade::ArcadeTab& t) {
            return t.categoryChosen(category, readme);
        });
        return;
    }
    // The step runs on the window's thread, so nothing paints until it returns: the label and
    // count are repainted by hand.
    Label52->show();
    Label52->repaint();
    double lastPaint = 0;
    auto progress = [&](std::size_t count) {
        // Repainting after every entry would cost more than the step itself; a few times a
        // second keeps the count moving.
        double now = platform::secondsNow();
        // At most one paint every 0.05 s: entries at 0.01 s steps show the count at 0.05, 0.10,
        // and so on.
        if (now - lastPaint < 0.05) return;
        lastPaint = now;
        Text1->setText(QString::number(count));
        Text1->repaint();
    };
    // The foreground step runs here, with `progress` painting the count as it goes.
    arcade::TabEffects fx = tab_.categoryChosen(category, readme(), progress);
    Label52->hide();
    apply(fx);
}

void ArcadePage::gameSelected() {
    const app::Session& session = host_.session();
    // The tab is told the entry, whether the side panel is open and the session's current rom set.
    arcade::GameSelected g = tab_.gameSelected(currentEntry(), host_.panelOpen(), session.state().romSet);
    core::Outcome o;
    o.act(core::Act::SelectIngame).text(core::Thing::HistoryTitle, g.historyTitle);
    // When the tab reports the selection stopped, the outcome carries only the history title and
    // select step.
    if (!g.stopped) {
        o.set(core::Value::Parent, g.parent).set(core::Value::RomSet, g.romSet);
        o.set(core::Value::OptionsMode, tab_.state().optionsMode);
        o.act(core::Act::ShowGameMedia);
        Command20->setEnabled(true);
        // A combined entry may have chosen its own emulator.
        show(tab_.state(), false);
    }
    // The facts line follows the current row whether or not the selection went on.
    showFacts();
    host_.apply(o, core::Page::Arcade);
}

void ArcadePage::panelWidened(bool widened) {
    tab_.panelWidened(widened);
    // The tab decides whether "Other Emus" can be used with the panel's new width.
    Command19->setEnabled(tab_.state().otherEmusEnabled);
}

void ArcadePage::closeOtherWindow() {
    if (other_) other_->close();
}

void ArcadePage::openOtherEmulators() {
    // The window and its two connections are made once; later opens reuse it, so no connection is
    // doubled.
    if (!other_) {
        other_ = own(host_, new OtherWindow);
        OtherWindow* o = other_;
        connect(o, &OtherWindow::activated, this,
                [this, o] { fillList(o->List1, arcade::otherEmulators(host_.session().catalog(), o->romSet)); });
        connect(o, &OtherWindow::emulatorPicked, this, [this](const QByteArray& name) {
            steps_->run(ListSteps::Kind::Emulator, [emulator = name.toStdString(), readme = readme()](
                                                       arcade::ArcadeTab& t) { return t.emulatorSwitched(emulator, readme); });
        });
    }
    // The rom set is kept on the window, so a refill on activation lists emulators for the set it
    // was opened with.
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
    // A set the audit found whole in the rom folders starts from where it was found, as with
    // "Available" ticked: otherwise the emulator would be asked for it by name alone and
    // not find it.
    req.available = tab_.state().available || audit_->startable(req.romSet);
    const platform::PathMap& paths = session.paths();
    const launch::ArcadePlanned planned =
        launch::planArcadeLaunch(req, launch::readArcadeLaunch(req, session.store(), session.catalog()), paths);
    // Told before anything on the disk changes.
    for (const std::string& notice : launch::notices(planned)) session.prompter().inform(notice);
    // The boot clock is read before the launch, so the play's start is counted from just before
    // the process runs.
    const std::int64_t launchBoot = platform::bootMillisNow();
    const launch::LaunchReport report = launch::runArcadeLaunch(planned, paths);
    host_.apply(launch::outcome(report), core::Page::Arcade);
    // Only a process that started and can be watched is recorded as a play.
    if (report.started && report.process.watch)
        host_.playStarted({req.emulator, req.romSet}, "Arcade(m)", report.process.watch->pid(), launchBoot);
}

}  // namespace ui

namespace ui {

void ArcadePage::showFacts() {
    const facts::SetRef r = list_->currentFacts();
    // Unknown facts clear both the text and the tip.
    if (!r.known()) {
        lblFacts->clear();
        lblFacts->setToolTip({});
        return;
    }
    const facts::SetDisplay d = facts::describe(*r.summary, r.set);
    QStringList parts;
    for (const std::string* p : {&d.year, &d.manufacturer, &d.status, &d.players, &d.controls})
        if (!p->empty()) parts << QString::fromStdString(*p);
    // The player count gets a "P": "2" shows as "2P".
    if (!d.players.empty()) parts[parts.indexOf(QString::fromStdString(d.players))] += "P";
    QString tip = parts.join("\n");
    if (!d.parent.empty()) {
        // The label says "clone of" on the same line, joined by a middle dot; the tip puts "Clone
        // of" on its own line.
        parts << "clone of " + QString::fromStdString(d.parent);
        tip += "\nClone of " + QString::fromStdString(d.parent);
    }
    lblFacts->setText(parts.join(" \u00b7 "));
    lblFacts->setToolTip(tip);
}

void ArcadePage::buildFacts(const std::string& emulator) {
    std::string message;
    std::optional<facts::BuildRequest> request = facts::buildRequest(host_.session().store(), emulator, message);
    if (!request) {
        host_.session().prompter().inform(message);
        return;
    }
    auto* w = own(host_, new FactsBuildWindow(std::move(*request)));
    connect(w, &FactsBuildWindow::built, this, [this, w, emulator] {
        const facts::BuildResult& r = w->result();
        if (!r.ok()) return;  // the window tells why; the old facts stay
        // Cached facts are dropped so the list, rebuilt next, reads the new ones.
        host_.session().forgetFacts();
        cmdFacts->setText("Facts");
        list_->listChanged(tab_.state());
        // The changes window opens only when the new facts were compared with earlier ones and
        // some differ.
        if (r.changes.compared && !r.changes.empty()) openOver(own(host_, new FactsChangesWindow(emulator, r.changes)), host_.mainWindow(), false);
    });
    openOver(w, host_.mainWindow(), false);
    w->start();
}

personal::TabMemory ArcadePage::memory() const {
    personal::TabMemory m;
    const arcade::TableQuery q = list_->query();
    m.emulator = comboRaw(Combo1);
    m.view = arcade::viewName(q.view);
    m.allEmus = tab_.state().allEmus;
    m.available = tab_.state().available;
    m.search = q.search;
    m.selected = list_->currentKey().item;
    // Stored as the sort column's number, ",up" or ",down", a semicolon, then the header's base64
    // state: for example "4,down;" followed by that text.
    m.columns = std::to_string(static_cast<int>(q.sort)) + (q.descending ? ",down" : ",up") + ";" +
                list_->headerState();
    m.filters["hide"] = facts::filterText(q.filter);
    return m;
}

void ArcadePage::restore(const personal::TabMemory& m) {
    // An emulator that is not in the combo any more restores nothing.
    if (m.emulator.empty() || Combo1->findText(toQ(m.emulator)) < 0) return;
    setComboRaw(Combo1, m.emulator);
    // At once, whatever the list's size: the remembered game is picked in it below.
    const bool on = readme();
    // runNow finishes each step here, so the steps below and the pick at the end see the list they
    // built.
    steps_->runNow([&](arcade::ArcadeTab& t) { return t.emulatorChosen(m.emulator, on); });
    offerFactsRebuild(m.emulator);
    // "All Emus" then "Available", in the order a user would click them, each only when it was on.
    if (m.allEmus) steps_->runNow([&](arcade::ArcadeTab& t) { return t.allEmusClicked(true, on); });
    if (m.available) steps_->runNow([&](arcade::ArcadeTab& t) { return t.availableClicked(true, on); });
    arcade::TableQuery q;
    q.view = arcade::viewNamed(m.view);
    q.search = m.search;
    const auto f = m.filters.find("hide");
    if (f != m.filters.end()) q.filter = facts::parseFilter(f->second);
    // atoi reads the leading number, so "4,down;..." gives 4; text with no number gives 0, and
    // values out of range keep the default sort.
    const int sort = std::atoi(m.columns.c_str());
    if (sort >= 0 && sort < arcade::kGameColumns) q.sort = static_cast<arcade::GameColumn>(sort);
    q.descending = m.columns.find(",down") != std::string::npos;
    list_->restore(q);
    const std::size_t widths = m.columns.find(';');
    // The header's widths come after restore, and restoreHeader puts the query's sort indicator
    // back over the saved one.
    if (widths != std::string::npos) list_->restoreHeader(m.columns.substr(widths + 1));
    // The remembered game is picked last, once the restored query's rows exist; when the filters
    // hide it, nothing is picked.
    if (!m.selected.empty()) list_->pickSet(m.selected);
}

}  // namespace ui
