#pragma once
// The skin chooser `Skins` ("Select a Skin"), opened by "Skin" on the Setup tab. It takes the
// main window out of use while open. The list and what "O.K." enables live in
// app::SkinChooser; choosing stores the skin and applies it to the main window at once.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/skin_choice.h"
#include "ui/subwindow.h"

namespace ui {

class Host;

class SkinsWindow : public SubWindow {
    Q_OBJECT
public:
    explicit SkinsWindow(app::SkinChooser chooser);
    const app::SkinChooser& chooser() const { return chooser_; }

    QLabel* Label1{};
    QListWidget* List1{};
    QPushButton* Command1{};

signals:
    void accepted();  // "O.K." or a double-click on a name

private:
    app::SkinChooser chooser_;
};

// "Skin": opens the chooser over `host` (loaded anew each time).
void openSkinChooser(Host& host);

}  // namespace ui
