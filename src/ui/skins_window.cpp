/*
 * Shows the skin names from an app::SkinChooser. Each selection goes through the chooser, which
 * decides whether "O.K." is enabled. openSkinChooser builds a new window on each call and applies
 * the chosen skin to the main window through an outcome.
 */
#include "ui/skins_window.h"

#include "ui/bind.h"
#include "ui/controls.h"
#include "ui/host.h"
#include "ui/util.h"

namespace ui {

SkinsWindow::SkinsWindow(app::SkinChooser chooser)
    : SubWindow("Skins", "Select a Skin", QSize(px(220), px(260))), chooser_(std::move(chooser)) {
    // Deleted when closed, so each "Skin" click builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    Label1 = label(this, "Label1", "Select A Skin:", 10, 8, 200, 18);
    List1 = list(this, "List1", 10, 30, 200, 186);
    fillList(List1, chooser_.names);
    Command1 = button(this, "Command1", "O.K.", 60, 224, 100, 26, "#a0ffa0");
    Command1->setEnabled(false);

    auto pick = [this] {
        chooser_.click(static_cast<std::size_t>(List1->currentRow()));  // -1: no row, nothing
        Command1->setEnabled(chooser_.okEnabled());
    };
    onPick(List1, pick);
    // pick() runs first so the chooser holds the double-clicked row before accepted is emitted.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this, pick] {
        pick();
        emit accepted();
    });
    connect(Command1, &QPushButton::clicked, this, &SkinsWindow::accepted);
}

void openSkinChooser(Host& host) {
    auto* w = own(host, new SkinsWindow(app::loadSkinChooser(host.session().catalog())));
    QObject::connect(w, &SkinsWindow::accepted, host.mainWindow(), [w, &host] {
        app::SkinChoice c = app::chooseSkin(w->chooser(), host.session().store());
        // When nothing is chosen, the window stays open.
        if (!c.chosen) return;
        w->close();  // gives the main window back
        core::Outcome o;
        o.set(core::Value::Skin, c.value).act(core::Act::ApplySkin).saved(c.saved);
        host.apply(o, core::Page::Setup);
    });
    // Centred on its owner.
    w->move(host.mainWindow()->geometry().center() - w->rect().center());
    openOver(w, host.mainWindow(), true);
}

}  // namespace ui
