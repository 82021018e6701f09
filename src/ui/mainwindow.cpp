// Building the main window, start-up, tab change, widening and exit.
#include "ui/mainwindow.h"
#include "ui/tab_chain.h"

#include <QApplication>

#include <algorithm>
#include <QButtonGroup>
#include <QShortcut>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QFont>
#include <QScreen>
#include <QTabBar>

#include "app/skin.h"
#include "app/window_motion.h"
#include "app/startup.h"
#include "arcade/history.h"
#include "launch/option_swap.h"
#include "platform/clock.h"
#include "ui/arcade_page.h"
#include "ui/controls.h"
#include "ui/gamepad_nav.h"
#include "ui/picture_panel.h"
#include "ui/setup_page.h"
#include "ui/system_page.h"
#include "ui/things.h"
#include "ui/util.h"

namespace ui {

namespace {

// The labels that only mirror state; none is ever shown.
const char* const kHiddenLabels[] = {"Label21", "Label47", "Label49", "txtvalue", "exe",  "defaultdir",
                                     "Label15", "Label16", "lblext",  "Label36",  "Label44", "Label41",
                                     "Label42", "Label51", "Label45", "Label37",  "Label3"};

constexpr int kPageCount = 8;

}  // namespace

MainWindow::MainWindow(const platform::PathMap& paths, core::Prompter& prompter, QWidget* parent)
    : QWidget(parent), session_(paths, prompter), historyIndex_(std::make_unique<arcade::HistoryIndex>()) {
    build();
    // The labels follow the state, whoever changed it.
    session_.listen([this](const app::WindowState& s) { mirror(s); });
}

bool MainWindow::focusNextPrevChild(bool next) { return moveFocus(this, tabs_->currentWidget(), next); }

MainWindow::~MainWindow() {
    rememberNow();
    deleteWindows();
    // The pages read the session while they are torn down (a list hidden asks its model for
    // rows): they go before the session does, not after it with QWidget's own clean-up.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

int MainWindow::normalWidth() const { return twips(5475); }
int MainWindow::widenedWidth() const { return twips(11457 - 90); }

void MainWindow::build() {
    setObjectName("QUIRN");
    setWindowTitle("The Q.U.I.R.N.");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    setMinimumSize(normalWidth(), twips(5640));
    resize(normalWidth(), twips(5640));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    QFont f = font();
    f.setPointSizeF(8);
    setFont(f);
    setStyleSheet(
        "QListWidget, QListView, QTreeView, QComboBox, QLineEdit, QSpinBox { background: #101010; color: white; }"
        "QTreeView { alternate-background-color: #181818; }"
        "QHeaderView::section { background: #303030; color: white; border: 0; border-right: 1px solid #555; padding: 0 3px; }"
        "QCheckBox { color: white; }"
        "QSpinBox:disabled, QComboBox:disabled, QCheckBox:disabled { color: #707070; }"
        "QComboBox QAbstractItemView { background: #101010; color: white; selection-background-color: #305080; }"
        "QTabWidget::pane { border: 1px solid #555; }"
        // The keyboard focus shows on the dark background (colours: app/palette.h).
        "QListWidget:focus, QListView:focus, QTreeView:focus, QComboBox:focus, QLineEdit:focus, QSpinBox:focus,"
        " QCheckBox:focus { border: 2px solid #ffd21f; }"
        "QToolTip { color: black; background: #ffffe0; }"
        "QPushButton { font-size: 7pt; }");

    auto* back = new QLabel(this);
    back->setObjectName("Image14");
    back->setGeometry(0, 0, twips(11457), twips(5640));
    back->setScaledContents(true);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("SSTab1");
    tabs_->setGeometry(0, px(42), px(365), px(290));
    // Eight captions do not fit one row at this width: the tabs are shown in two rows of
    // four buttons that drive the tab control, whose own single-row bar stays hidden.
    tabs_->tabBar()->hide();
    const char* captions[kPageCount] = {};
    captions[pageIndex(core::Page::Title)] = "The QUIRN";
    captions[pageIndex(core::Page::Arcade)] = "Arcade(m)";
    captions[pageIndex(core::Page::Setup)] = "Setup";
    for (const auto& row : launch::systemTabs()) captions[pageIndex(row.page)] = row.caption;
    QWidget** pages = pages_;
    auto* tabButtons = new QButtonGroup(this);
    tabButtons->setExclusive(true);
    for (int i = 0; i < kPageCount; ++i) {
        pages[i] = new QWidget;
        pages[i]->setObjectName(QString("SSTab1_page%1").arg(i));
        tabs_->addTab(pages[i], captions[i]);
        auto* tb = toggle(this, qPrintable(QString("SSTab1_tab%1").arg(i)), captions[i], 1 + (i % 4) * 91,
                          1 + (i / 4) * 20, 90, 19);
        tb->setStyleSheet("QPushButton { background: #909090; color: black; border: 1px solid #444; }"
                          "QPushButton:checked { background: white; font-weight: bold; }");
        tabButtons->addButton(tb, i);
        tb->setToolTip(QString("%1 (Ctrl+%2)").arg(captions[i]).arg(i + 1));
        // Every tab without the mouse: Ctrl+1..8 wherever the focus is in the window.
        auto* go = new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)), this);
        connect(go, &QShortcut::activated, tabs_, [this, i] { tabs_->setCurrentIndex(i); });
    }
    // Next and previous tab, round the end, as in every tabbed window.
    const auto step = [this](int by) { tabs_->setCurrentIndex((tabs_->currentIndex() + by + kPageCount) % kPageCount); };
    for (const QKeySequence& k : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        connect(new QShortcut(k, this), &QShortcut::activated, this, [step] { step(1); });
    for (const QKeySequence& k : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(k, this), &QShortcut::activated, this, [step] { step(-1); });
    tabButtons->button(0)->setChecked(true);
    connect(tabButtons, &QButtonGroup::idClicked, tabs_, &QTabWidget::setCurrentIndex);
    connect(tabs_, &QTabWidget::currentChanged, tabButtons, [tabButtons](int i) {
        if (auto* b = tabButtons->button(i)) b->setChecked(true);
    });

    buildTitlePage(pages[pageIndex(core::Page::Title)]);
    for (const auto& row : launch::systemTabs())
        systemPages_.push_back(new SystemPage(*this, row, pages[pageIndex(row.page)]));
    arcade_ = new ArcadePage(*this, pages[pageIndex(core::Page::Arcade)]);
    setup_ = new SetupPage(*this, pages[pageIndex(core::Page::Setup)]);

    auto* exit = button(this, "Command1", "EXIT", 3, 302, 50, 24, "#ff8080", "Exits The QUIRN");
    exit->raise();
    pictures_ = new PicturePanel(this, normalWidth(), widenedWidth());
    for (const char* name : kHiddenLabels) hiddenLabel(this, name);
    anchors_.add(back, kGrow);
    anchors_.add(tabs_, kGrow);
    anchors_.add(findChild<QWidget*>("Image1", Qt::FindDirectChildrenOnly), kRight | kHeighten);
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != tabs_ && w->y() >= px(290)) anchors_.add(w, kDown);
    // A list of 45,000 games wants the room a screen has: taller from the start where there
    // is room, and as large as the user makes it.
    if (QScreen* s = screen(); s && s->availableGeometry().height() >= px(900)) resize(width(), height() + px(300));

    connect(tabs_, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    connect(exit, &QPushButton::clicked, this, [this] { close(); });
    // The pad, as keys and clicks; it rests while an emulator we started runs.
    new GamepadNav(this, [this] { return emulatorRunning(); });
}

void MainWindow::buildTitlePage(QWidget* page) {
    QFrame* f = backFrame(page, "Frame2", "Image6");
    auto* title = label(f, "Label12", "The Q.U.I.R.N.", 10, 30, 340, 44);
    title->setStyleSheet("color: yellow; background: transparent; font-size: 26pt; font-weight: bold;");
    title->setAlignment(Qt::AlignCenter);
    auto* what = label(f, "Label24", "Simulator, Handheld, Arcade, Console, & Computer Emu Launcher", 10, 80, 340, 34);
    what->setWordWrap(true);
    what->setAlignment(Qt::AlignCenter);
    label(f, "Label26", "For collectors of emulators and their games.", 10, 150, 340, 18)->setAlignment(Qt::AlignCenter);
    label(f, "Label25", "Set emulators up on the Setup tab, then play.", 10, 170, 340, 18)->setAlignment(Qt::AlignCenter);
    label(f, "Label19", "Current Total of supported Emus/Sims:", 30, 230, 250, 18);
    label(f, "Label20", "", 258, 230, 60, 18)->setStyleSheet("color: red; background: transparent; font-weight: bold;");
}

bool MainWindow::load() {
    app::StartupResult r = app::loadMainWindow(session_.store(), session_.catalog());
    if (!r.ok) {
        session_.prompter().inform(r.message);
        return false;
    }
    applyStartup(r.state);
    session_.tellSave(r.saved);
    restoreUnfinishedSwaps();
    restoreMemory();
    return true;
}

// A launcher that ended during a game played with its own options (a crash, a logout) left
// the emulator's option file swapped: the user's own options are put back before anything
// else can take a backup of the game's.
void MainWindow::restoreUnfinishedSwaps() {
    std::vector<std::string> failed;
    for (const std::string& emulator : launch::restoreUnfinishedSwaps(session_.store(), &failed))
        session_.prompter().inform("The options of " + emulator +
                                   " were put back: the launcher had ended while a game ran with options of its own.");
    for (const std::string& emulator : failed)
        session_.prompter().inform("The options of " + emulator +
                                   " could not be put back from their backup in cfg/gameini: they are tried again "
                                   "before its next game with options of its own.");
}

void MainWindow::applyStartup(const app::StartupState& s) {
    for (SystemPage* p : systemPages_) p->applyStartup(s);
    arcade_->applyStartup(s);
    findChild<QLabel*>("Label20")->setText(QString::number(s.emulatorCount));
    {
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(pageIndex(core::Page::Title));
    }
    session_.change([&](app::WindowState& st) {
        st.screens = s.screens;
        st.skin = s.skin;
    });
    setup_->applyStartup(s);
    applySkin();
}

void MainWindow::moveToWidth(int clientWidth) {
    // A visible motion of a fixed number of frames (app/window_motion.h): the same short
    // time for any distance and display scale, painted at every step, on the screen.
    const QRect frame = frameGeometry();
    const int border = frame.width() - width();
    QScreen* s = screen();
    const QRect avail = s ? s->availableGeometry() : QRect();
    const bool narrowing = clientWidth < width();
    const auto steps = app::widthMotion({frame.left(), frame.width()}, clientWidth + border,
                                        {avail.left(), avail.width()}, narrowing ? homeLeft_ : std::nullopt);
    if (!narrowing) homeLeft_ = frame.left();
    else homeLeft_.reset();
    moving_ = true;
    for (const app::Span& step : steps) {
        setFixedWidth(step.width - border);
        if (step.left != x()) move(step.left, y());
        pumpPaint();
        platform::busyWait(app::kFrameMillis / 1000.0, pumpPaint);
    }
    moving_ = false;
    // Resizable again, down to the width of what it shows now.
    setMinimumWidth(widened_ ? widenedWidth() : normalWidth());
    setMaximumWidth(QWIDGETSIZE_MAX);
}

void MainWindow::narrow() {
    widened_ = false;
    if (widenedInPlace_) {  // the list takes the pictures' room back; the window stays
        widenedInPlace_ = false;
        setMinimumWidth(normalWidth());
        extraWidth_ += widenedWidth() - normalWidth();
        placeControls();
        return;
    }
    moveToWidth(normalWidth() + extraWidth_);
}

void MainWindow::widen() {
    widened_ = true;
    // A window the user made wide enough (a maximised one, which cannot grow) holds the
    // pictures as it is: the list gives up their room. A smaller one grows to show them.
    const int panel = widenedWidth() - normalWidth();
    if (extraWidth_ >= panel) {
        widenedInPlace_ = true;
        extraWidth_ -= panel;
        placeControls();
        setMinimumWidth(widenedWidth());
        return;
    }
    moveToWidth(widenedWidth() + extraWidth_);
}

void MainWindow::resizeEvent(QResizeEvent* ev) {
    QWidget::resizeEvent(ev);
    if (!moving_) extraWidth_ = std::max(0, width() - (widened_ ? widenedWidth() : normalWidth()));
    placeControls();
}

void MainWindow::placeControls() {
    const int extraHeight = std::max(0, height() - twips(5640));
    anchors_.apply(extraWidth_, extraHeight);
    if (arcade_) arcade_->resized(extraWidth_, extraHeight);
}

void MainWindow::togglePanel() {
    if (!isWidened()) {
        arcade_->panelWidened(true);
        widen();
        arcade_->gameSelected();
        // The panel opens on the default kind of picture, not on a black square waiting for
        // a button.
        pictures_->selectIngame();
    } else {
        arcade_->panelWidened(false);
        pictures_->clearPanel();
        platform::busyWait(0.3, pumpPaint);
        narrow();
        pictures_->clearPanel();
    }
}

void MainWindow::tabChanged() {
    if (isWidened()) {
        pictures_->clearPanel();
        pictures_->clearIngame();
        narrow();
        platform::busyWait(0.3, pumpPaint);
    }
    arcade_->closeOtherWindow();
    if (history_) history_->close();
    if (faq_) faq_->close();
    setup_->choose();
}

void MainWindow::closeEvent(QCloseEvent* ev) {
    // Ending the program closes every window with it, without their own closing steps.
    ev->accept();
    deleteWindows();
    QApplication::quit();
}

}  // namespace ui
