#include "ui/picture_panel.h"

#include "ui/controls.h"
#include "ui/util.h"

namespace ui {

namespace {

// The screens window's image for each kind of the chain.
int screensSlot(media::PictureKind kind) {
    switch (kind) {
        case media::PictureKind::Ingame: return 1;
        case media::PictureKind::Title: return 2;
        case media::PictureKind::Cabinet: return 3;
        case media::PictureKind::Flyer: return 4;
        case media::PictureKind::Marquee: return 5;
        case media::PictureKind::Select: return 6;
    }
    return 1;
}

}  // namespace

PicturePanel::PicturePanel(QWidget* main, int left, int right) : QObject(main), main_(main) {
    options_ = new QButtonGroup(main);
    options_->setExclusive(true);
    const char* names[] = {"Option1", "Option2", "Option3", "Option4", "Option5", "Option6"};
    const char* captions[] = {"Ingame", "Title", "Cabinet", "Flyer", "Marquee", "Select Screen"};
    for (int i = 0; i < 6; ++i)
        options_->addButton(toggle(main, names[i], captions[i], 2 + (i % 3) * 121, 334 + (i / 3) * 21, 118, 20),
                            i + 1);
    options_->button(1)->setChecked(true);
    connect(options_, &QButtonGroup::idClicked, this, [this](int kind) { show(kind); });

    panel_ = new QLabel(main);
    panel_->setObjectName("Image1");
    panel_->setGeometry(left + px(4), px(4), right - left - px(8), px(368));
    panel_->setAlignment(Qt::AlignCenter);
    panel_->setStyleSheet("background: black;");
}

PicturePanel::~PicturePanel() { delete screens_.data(); }

ScreensWindow* PicturePanel::screens() {
    if (!screens_) screens_ = new ScreensWindow;
    return screens_;
}

void PicturePanel::loadChain(const std::array<media::PictureFiles, 6>& chain) {
    ScreensWindow* s = screens();
    for (std::size_t i = 0; i < media::kChainOrder.size(); ++i) {
        QLabel* img = s->image(screensSlot(media::kChainOrder[i]));
        img->clear();
        for (const auto& file : chain[i].preference())
            if (loadPicture(img, file)) break;
    }
}

void PicturePanel::show(int kind) {
    if (!screens_) return;
    QLabel* src = screens_->image(kind);
    if (!src) return;
    QPixmap pm = src->pixmap();
    if (pm.isNull()) panel_->clear();
    else panel_->setPixmap(pm);
}

void PicturePanel::selectIngame() {
    options_->button(1)->setChecked(true);
    show(1);
}

void PicturePanel::clearPanel() { panel_->clear(); }

void PicturePanel::clearIngame() {
    if (screens_) screens_->Image1->clear();
}

void PicturePanel::clearAll() {
    panel_->clear();
    if (screens_) screens_->clearAll();
}

}  // namespace ui
