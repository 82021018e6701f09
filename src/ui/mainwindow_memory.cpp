// What the window shows, kept in the user's own database at the end and found again at the
// next start: the tab, the Arcade(m) tab's emulator, view, filters, order and game, each
// system tab's system, emulator, view and rom file, and the window's place and size.
#include <QTabBar>

#include "ui/arcade_page.h"
#include "ui/mainwindow.h"
#include "ui/system_page.h"
#include "ui/windows.h"

namespace ui {

namespace {
constexpr const char* kArcadeTab = "Arcade(m)";
}  // namespace

void MainWindow::restoreMemory() {
    personal::Personal& mine = session_.mine();
    if (!mine.message().empty()) session_.prompter().inform(mine.message());
    const personal::Remembered r = mine.remembered();
    if (!r.geometry.empty())
        restoreGeometry(QByteArray(r.geometry.data(), static_cast<qsizetype>(r.geometry.size())));
    if (r.tab.empty()) return;
    for (int i = 0; i < tabs_->count(); ++i) {
        if (tabs_->tabText(i).toStdString() != r.tab) continue;
        tabs_->setCurrentIndex(i);
        break;
    }
    const auto arcade = r.tabs.find(kArcadeTab);
    if (arcade != r.tabs.end()) arcade_->restore(arcade->second);
    for (SystemPage* p : systemPages_) {
        const auto t = r.tabs.find(p->info().caption);
        if (t != r.tabs.end()) p->restore(t->second);
    }
}

void MainWindow::rememberNow() {
    personal::Personal& mine = session_.mine();
    if (!mine.keeps()) return;
    personal::Remembered r = mine.remembered();
    r.tab = tabs_->tabText(tabs_->currentIndex()).toStdString();
    r.tabs[kArcadeTab] = arcade_->memory();
    for (const SystemPage* p : systemPages_) r.tabs[p->info().caption] = p->memory();
    const QByteArray g = saveGeometry();
    r.geometry.assign(g.constData(), static_cast<std::size_t>(g.size()));
    // The window is going away: a failed write can only be logged.
    const core::DbResult saved = mine.remember(r);
    if (!saved.ok()) qWarning("%s", mine.writeMessage(saved).c_str());
}

}  // namespace ui
