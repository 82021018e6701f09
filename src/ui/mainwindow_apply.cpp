// Carrying out an operation's outcome, and the mirror of the session's state in the labels.
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QListWidget>

#include "app/display_path.h"
#include "app/skin.h"
#include "launch/arcade_launch.h"
#include "launch/watch.h"
#include "ui/arcade_page.h"
#include "ui/mainwindow.h"
#include "ui/picture_panel.h"
#include "ui/things.h"
#include "ui/util.h"
#include "ui/windows.h"

namespace ui {

namespace {

void setItems(QWidget* w, const std::vector<std::string>& items) {
    if (auto* list = qobject_cast<QListWidget*>(w)) fillList(list, items);
    else if (auto* combo = qobject_cast<QComboBox*>(w)) fillCombo(combo, items);
}

}  // namespace

const core::Started& MainWindow::lastProcess() const {
    static const core::Started none;
    return state().lastProcess ? *state().lastProcess : none;
}

void MainWindow::adopt(QWidget* w) { owned_.append(w); }

QWidget* MainWindow::control(core::Page page, core::Thing thing) const {
    const char* name = thingName(page, thing);
    if (!name) return nullptr;
    return pages_[pageIndex(page)]->findChild<QWidget*>(name);
}

void MainWindow::apply(const core::Outcome& o, core::Page here) {
    const core::Page page = here == core::Page::Here ? pageAt(tabs_->currentIndex()) : here;
    auto at = [page](const core::Target& t) { return t.page == core::Page::Here ? page : t.page; };
    session_.take(o, page);
    for (core::Act a : o.acts) act(a, o);
    for (const auto& [target, text] : o.texts) {
        if (target.thing == core::Thing::HistoryTitle) ensureHistoryWindow()->Label1->setText(toQ(text));
        else if (target.thing == core::Thing::SetupChoice) setComboRaw(qobject_cast<QComboBox*>(control(at(target), target.thing)), text);
        else if (auto* l = qobject_cast<QLabel*>(control(at(target), target.thing)))
            l->setText(toQ(target.thing == core::Thing::DisplayLine ? app::displayPath(paths(), text) : text));
    }
    for (const auto& [target, list] : o.items) setItems(control(at(target), target.thing), list);
    for (const auto& [target, on] : o.enabled)
        if (QWidget* w = control(at(target), target.thing)) w->setEnabled(on);
    for (const std::string& w : o.warnings) qWarning().noquote() << QString::fromStdString(w);
    for (const std::string& m : o.messages) session_.prompter().inform(m);
    if (o.started) started(*o.started, o.afterGame);
}

void MainWindow::act(core::Act a, const core::Outcome& o) {
    using core::Act;
    switch (a) {
        case Act::ClearPictures: pictures_->clearAll(); break;
        case Act::ClearPanel: pictures_->clearPanel(); break;
        case Act::SelectIngame: pictures_->selectIngame(); break;
        case Act::ShowGameMedia: showGameMedia(); break;
        case Act::CloseOtherEmulators: arcade_->closeOtherWindow(); break;
        case Act::CloseDocuments: if (faq_) faq_->close(); break;
        case Act::HideDocuments: if (faq_) faq_->hide(); break;
        case Act::ShowDocument: if (o.document) showDocument(*o.document); break;
        case Act::HideHistory: if (history_) history_->hide(); break;
        case Act::MinimizeMain: showMinimized(); break;
        case Act::ApplySkin: applySkin(); break;
        case Act::RefreshAfterRegister: refreshAfterRegister(); break;
        case Act::RefreshArcade: arcade_->emulatorChosen(); break;
    }
}

void MainWindow::started(const core::Started& process, const std::vector<core::UndoStep>& afterGame) {
    session_.change([&](app::WindowState& s) { s.lastProcess = process; });
    watchEmulator(process.watch);
    // The questions wait for the user, who answers them when the game is over.
    launch::runArcadeCleanups(afterGame, session_.prompter());
}

void MainWindow::mirror(const app::WindowState& s) {
    for (int v = 0; v <= static_cast<int>(core::Value::LaunchRomDir); ++v) {
        const auto value = static_cast<core::Value>(v);
        const char* name = mirrorLabel(value);
        const std::string* text = s.find(value);
        // A launch's value keeps its label's text until a launch reads it.
        if (name && text)
            if (auto* l = findChild<QLabel*>(name)) l->setText(toQ(*text));
    }
}

void MainWindow::applySkin() {
    app::SkinPlan plan = app::skinPlan(state().skin, paths());
    auto picture = [this](app::Backdrop b) { return findChild<QLabel*>(backdropName(b)); };
    if (plan.clearAll) {
        for (int b = 0; b <= static_cast<int>(app::Backdrop::Window); ++b)
            if (QLabel* img = picture(static_cast<app::Backdrop>(b))) img->clear();
        return;
    }
    for (const auto& pic : plan.pictures) {
        QLabel* target = picture(pic.backdrop);
        if (!target || !loadPicture(target, pic.file)) return;  // the rest keep what they had
    }
}

}  // namespace ui
