#pragma once
// The picture panel: the six picture option buttons under the tabs ("Ingame" ... "Select
// Screen"), the panel `Image1` right of the normal width, and the hidden screens window that
// holds the selected game's six pictures. A click on an option button, also on the one
// already selected, shows that kind in the panel.
#include <QButtonGroup>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <array>

#include "media/pictures.h"
#include "ui/windows.h"

namespace ui {

class PicturePanel : public QObject {
    Q_OBJECT
public:
    // Builds the option buttons and `Image1` on `main`; the panel spans `left` to `right`.
    PicturePanel(QWidget* main, int left, int right);
    ~PicturePanel() override;

    // Loads the six images of the screens window, each with the first of its files that loads.
    void loadChain(const std::array<media::PictureFiles, 6>& chain);
    // Shows kind 1..6 (1 in-game ... 6 select) in the panel, from the screens window.
    void show(int kind);
    // Selects "Ingame" as code would, and shows it.
    void selectIngame();
    void clearPanel();   // Image1
    void clearIngame();  // the screens window's in-game image
    void clearAll();     // the panel and the six images

    ScreensWindow* screens();  // created on first use

private:
    QWidget* main_;
    QLabel* panel_;
    QButtonGroup* options_;
    QPointer<ScreensWindow> screens_;
};

}  // namespace ui
