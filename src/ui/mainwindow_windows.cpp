// The sub-windows several pages share (History window, documents viewer, rom folder window),
// the media of a selected game, and what every start button does with its report.
#include <QDebug>
#include <QScreen>
#include <QSocketNotifier>
#include <QTabWidget>

#include "app/window_place.h"

#include "arcade/game_media.h"
#include "arcade/history.h"
#include "setup/registration.h"
#include "ui/arcade_page.h"
#include "ui/mainwindow.h"
#include "ui/picture_panel.h"
#include "ui/pickers.h"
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

HistoryWindow* MainWindow::historyWindow() const { return history_; }
FaqWindow* MainWindow::faqWindow() const { return faq_; }

HistoryWindow* MainWindow::ensureHistoryWindow() {
    if (!history_) history_ = own(new HistoryWindow);
    return history_;
}

FaqWindow* MainWindow::ensureFaqWindow() {
    if (!faq_) faq_ = own(new FaqWindow(ensureHistoryWindow()->frameGeometry().width()));
    return faq_;
}

void MainWindow::setHistoryTitle(const std::string& title) { ensureHistoryWindow()->Label1->setText(toQ(title)); }

void MainWindow::placeBesideMain(QWidget* sub, int below) {
    // Only as it opens: a window the user has moved stays where it was put.
    if (sub->isVisible() || !screen()) return;
    const QRect frame = frameGeometry();
    const QSize border = frame.size() - size();
    const QRect avail = screen()->availableGeometry();
    const QRect tabs(tabs_->mapToGlobal(QPoint(0, 0)), tabs_->size());
    const QSize outer = sub->size() + border;
    const app::Point p = app::placeBeside({frame.left(), frame.top(), frame.width(), frame.height()},
                                          {tabs.left(), tabs.top(), tabs.width(), tabs.height()}, outer.width(),
                                          outer.height(), {avail.left(), avail.top(), avail.width(), avail.height()},
                                          below);
    sub->move(p.x, p.y);
}

void MainWindow::showDocument(const media::Document& doc) {
    FaqWindow* viewer = ensureFaqWindow();
    placeBesideMain(viewer, history_ && history_->isVisible() ? history_->frameGeometry().height() + 4 : 0);
    viewer->showDocument(doc.rich, doc.text);
    viewer->show();
    activateWindow();
}

void MainWindow::hideDocuments() {
    if (faq_) faq_->hide();
}

void MainWindow::closeDocuments() {
    if (faq_) faq_->close();
}

void MainWindow::showGameMedia() {
    arcade::GameMedia m = arcade::gameMedia(store_, state_.screens, state_.romSet, state_.parent, state_.history,
                                            state_.faq, historyIndex_.get());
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
    showHistoryView(h, arcade::historyView(store_, state_.romSet, state_.parent, historyIndex_.get()));
    activateWindow();
    if (state_.faq) showDocument(media::faqDocument(paths_, state_.romSet, state_.parent));
    pictures_->show(1);
}

void MainWindow::setSetupEmulator(const std::string& name) { setup_->setEmulator(name); }

void MainWindow::applyLaunch(const launch::LaunchReport& r) {
    keepLaunchLabels(state_.launch, r.labels);
    if (r.started) state_.lastProcess = r.process;
    mirror();
    if (!r.startError.empty())
        qWarning().noquote() << "The emulator could not be started:" << QString::fromStdString(r.process.commandLine)
                             << "in" << QString::fromStdString(r.process.workingDir) << "-"
                             << QString::fromStdString(r.startError);
    if (!r.message.empty()) prompter_.inform(r.message);
    if (!r.started) return;
    if (r.minimizeMain) showMinimized();
    if (r.hideHistory && history_) history_->hide();
    if (r.hideDocuments && faq_) faq_->hide();
    watchEmulator(r.process.watch);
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
        if (isMinimized()) showNormal();
        else show();
        raise();
        activateWindow();
        prompter_.inform(ended->message);
    });
}

void MainWindow::refreshAfterRegister() {
    arcade_->emulatorChosen();
    for (SystemPage* p : systemPages_)
        if (p->info().refreshOnRegister) p->emulatorChosen();
}

void MainWindow::openRomDirWindow(const std::string& key, const QString& caption, bool disableMain) {
    if (romDir_) romDir_->close();
    auto* w = own(new RomDirWindow(paths_.drives(), paths_.installDir()));
    romDir_ = w;
    w->setWindowTitle(caption);
    w->setFolderKey(key);
    connect(w, &RomDirWindow::saved, this, [this, w](const QByteArray& folder) {
        setup::RegisterFolderResult r = setup::registerFolder(store_, paths_, w->folderKey(), folder.toStdString());
        if (r.written || !r.romListFolder.empty()) {
            // Both rom file lists follow the folder just saved.
            for (launch::SystemTab tab : {launch::SystemTab::Console, launch::SystemTab::Handhelds}) {
                state_.romFolder[tab] = r.romListFolder;
                systemPage(tab).showRomFiles(r.romFiles);
            }
            if (r.enableConsoleRomList) systemPage(launch::SystemTab::Console).enableRomList();
        }
        w->close();
        tellFailedSave(*this, r.saved);
    });
    openOver(w, this, disableMain);
}

void MainWindow::deleteWindows() {
    for (auto& w : owned_)
        if (w) delete w.data();
    owned_.clear();
}

}  // namespace ui
