// The sub-windows several pages share (History window, documents viewer, rom folder window,
// options editor), the media of a selected game, and the watch of a started emulator.
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QTabWidget>

#include "app/window_place.h"

#include "arcade/game_media.h"
#include "arcade/history.h"
#include "launch/watch.h"
#include "setup/registration.h"
#include "ui/arcade_list.h"
#include "ui/arcade_page.h"
#include "ui/frmconfig.h"
#include "ui/mainwindow.h"
#include "ui/picture_panel.h"
#include "ui/pickers.h"
#include "ui/play_watch.h"
#include "ui/setup_page.h"
#include "ui/system_page.h"
#include "ui/util.h"
#include "ui/windows.h"

namespace ui {

namespace {

void showHistoryView(HistoryWindow* h, const arcade::HistoryView& v) {
    h->Label3->setText(QString::fromStdString(v.facts.category));
    h->Label8->setText(QString::fromStdString(v.facts.rating));
    h->Label5->setText(QString::fromStdString(v.facts.version));
    h->Label9->setText(QString::fromStdString(v.facts.driver));
    QStringList rows;
    for (const auto& r : v.rows) rows << QString::fromStdString(r);
    h->List1->clear();
    h->List1->addItems(rows);
}

}  // namespace

HistoryWindow* MainWindow::ensureHistoryWindow() {
    if (!history_) history_ = own(*this, new HistoryWindow);
    return history_;
}

FaqWindow* MainWindow::ensureFaqWindow() {
    if (!faq_) faq_ = own(*this, new FaqWindow(ensureHistoryWindow()->frameGeometry().width()));
    return faq_;
}

void MainWindow::placeBesideMain(QWidget* sub, int below) {
    // Only as it opens: a window the user has moved stays where it was put.
    if (sub->isVisible() || !screen()) return;
    const QRect frame = frameGeometry();
    const QSize border = frame.size() - size();
    const QRect avail = screen()->availableGeometry();
    auto onScreen = [](const QWidget* w) {
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        return app::Rect{at.x(), at.y(), w->width(), w->height()};
    };
    // The tab control; above it, the pictures and the Run button, which a window that must
    // cover something covers last.
    std::vector<app::Avoid> avoid{{onScreen(tabs_), 1}};
    if (auto* pictures = findChild<QWidget*>("Image1", Qt::FindDirectChildrenOnly); pictures && isWidened())
        avoid.push_back({onScreen(pictures), 4});
    if (QWidget* page = tabs_->currentWidget()) {
        for (const QPushButton* b : page->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == "Run") avoid.push_back({onScreen(b), 4});
    }
    const QSize outer = sub->size() + border;
    const app::Point p = app::placeBeside({frame.left(), frame.top(), frame.width(), frame.height()}, avoid,
                                          outer.width(), outer.height(),
                                          {avail.left(), avail.top(), avail.width(), avail.height()}, below);
    sub->move(p.x, p.y);
}

void MainWindow::showDocument(const core::Document& doc) {
    FaqWindow* viewer = ensureFaqWindow();
    placeBesideMain(viewer, history_ && history_->isVisible() ? history_->frameGeometry().height() + 4 : 0);
    viewer->showDocument(doc.rich, doc.text);
    viewer->show();
    activateWindow();
}

void MainWindow::showGameMedia() {
    const app::WindowState& st = state();
    arcade::GameMedia m = arcade::gameMedia(session_.store(), st.screens, st.romSet, st.parent, st.history, st.faq,
                                            historyIndex_.get());
    pictures_->loadChain(m.pictures);
    if (m.history) {
        HistoryWindow* h = ensureHistoryWindow();
        placeBesideMain(h);
        h->show();
        showHistoryView(h, *m.history);
        activateWindow();
    }
    if (m.faq) showDocument(*m.faq);
    pictures_->show(1);
}

void MainWindow::showHistory() {
    HistoryWindow* h = ensureHistoryWindow();
    placeBesideMain(h);
    h->show();
    const app::WindowState& st = state();
    showHistoryView(h, arcade::historyView(session_.store(), st.romSet, st.parent, historyIndex_.get()));
    activateWindow();
    if (st.faq) showDocument(media::faqDocument(paths(), st.romSet, st.parent));
    pictures_->show(1);
}

void MainWindow::watchEmulator(const std::shared_ptr<launch::EmulatorWatch>& watch) {
    if (!watch || watch->fd() < 0) return;
    auto* notifier = new QSocketNotifier(static_cast<qintptr>(watch->fd()), QSocketNotifier::Read, this);
    ++watching_;
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier, watch] {
        std::optional<launch::EarlyEnd> ended = watch->check();
        if (watch->finished()) {
            // Its descriptor is closed now: the notifier goes before the loop sees it again.
            notifier->setEnabled(false);
            notifier->deleteLater();
            --watching_;
        }
        if (!ended) return;
        comeBack();
        session_.prompter().inform(ended->message);
    });
}

bool MainWindow::emulatorRunning() const { return watching_ > 0 || (plays_ && plays_->running() > 0); }

void MainWindow::comeBack() {
    if (isMinimized()) showNormal();
    else show();
    raise();
    activateWindow();
}

void MainWindow::playStarted(const personal::Key& key, const std::string& tab, long pid, std::int64_t launchBootMs) {
    personal::Personal& mine = session_.mine();
    personal::Plays::Begun begun = mine.plays().begin(key, tab, pid, launchBootMs);
    if (!begun.saved.ok() && mine.keeps()) session_.prompter().inform(mine.writeMessage(begun.saved));
    if (!begun.play) return;
    if (!plays_) {
        plays_ = new PlayWatch(mine, this);
        connect(plays_, &PlayWatch::ended, this, &MainWindow::playEnded);
    }
    plays_->watch(std::move(*begun.play));
    arcade_->list()->playsChanged();
}

// However long the game ran, the user finds the launcher again when it ends.
void MainWindow::playEnded(const QString& message) {
    comeBack();
    if (!message.isEmpty()) session_.prompter().inform(message.toStdString());
    arcade_->list()->playsChanged();
}

void MainWindow::refreshAfterRegister() {
    arcade_->emulatorChosen();
    for (SystemPage* p : systemPages_)
        if (p->info().refreshOnRegister) p->emulatorChosen();
}

void MainWindow::openRomFolder(const std::string& key, const QString& caption, bool disableMain) {
    if (romDir_) romDir_->close();
    auto* w = own(*this, new RomDirWindow(paths().drives(), paths().installDir(), session_.prompter(),
                                                QFile::encodeName(QDir::homePath()).toStdString()));
    romDir_ = w;
    w->setWindowTitle(caption);
    w->setFolderKey(key);
    connect(w, &RomDirWindow::saved, this, [this, w](const QByteArray& folder) {
        const core::Outcome o =
            setup::outcome(setup::registerFolder(session_.store(), paths(), w->folderKey(), folder.toStdString()));
        w->close();
        apply(o, core::Page::Here);
    });
    openOver(w, this, disableMain);
}

void MainWindow::openConfig(const std::string& emulator) {
    session_.change([&](app::WindowState& s) { s.configEmulator = emulator; });
    // The game is the Arcade(m) list's selection whichever tab asks, so "This Game" from
    // another tab names that game's per-game file for this emulator.
    own(*this, ui::openConfig(this, session_, emulator, arcade_->currentEntry()));
}

void MainWindow::buildFacts(const std::string& emulator) { arcade_->buildFacts(emulator); }

void MainWindow::deleteWindows() {
    for (auto& w : owned_)
        if (w) delete w.data();
    owned_.clear();
}

}  // namespace ui
