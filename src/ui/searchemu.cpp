#include "ui/searchemu.h"

#include "ui/pickers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "setup/drives.h"
#include "ui/controls.h"
#include "ui/host.h"
#include "ui/util.h"

namespace ui {

SearchEmuWindow::SearchEmuWindow(Host& host)
    : SubWindow("searchemu", "Search for Emus", QSize(px(330), px(200))), host_(host) {
    setAttribute(Qt::WA_DeleteOnClose);
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    Drive1->setGeometry(px(10), px(10), px(200), px(24));
    // The current drive: the one holding the install folder.
    fillDrives(Drive1, host_.session().paths().drives(), host_.session().paths().installDir());
    Command1 = button(this, "Command1", "Search", 220, 10, 100, 24, "#80ff80");
    Command2 = button(this, "Command2", "Done", 220, 40, 100, 24);
    Label3 = label(this, "Label3", "Searching For:", 10, 74, 100, 18);
    Label2 = label(this, "Label2", "", 110, 74, 210, 18);
    Label4 = label(this, "Label4", "Found:", 10, 98, 100, 18);
    Label5 = label(this, "Label5", "0", 110, 98, 40, 18);
    Label6 = label(this, "Label6", "/", 150, 98, 12, 18);
    Label7 = label(this, "Label7", "0", 164, 98, 40, 18);
    Label8 = label(this, "Label8", "On Drive:", 10, 122, 100, 18);
    Label9 = label(this, "Label9", "", 110, 122, 60, 18);
    Label10 = label(this, "Label10", "Please Note this is still buggy and may not find all emus.", 10, 150, 310, 40);
    Label10->setWordWrap(true);
    Label10->setStyleSheet("color: red; background: transparent;");
    Label1 = hiddenLabel(this, "Label1");
    view_.driveText = fromQ(Drive1->currentText()).substr(0, 2);
    show(view_);

    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
        view_.driveText = fromQ(Drive1->currentText()).substr(0, 2);
        show(view_);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { search(); });
    connect(Command2, &QPushButton::clicked, this, [this] { done(); });
    if (auto* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

SearchEmuWindow::~SearchEmuWindow() {
    // Closing by the close box or with the program: the walk ends with the window; what it
    // found before is written, as with "Done".
    if (search_) {
        search_->stop();
        collect();
    }
}

void SearchEmuWindow::reset() {
    if (view_.running) return;
    view_.found = 0;
    view_.records = 0;
    show(view_);
}

void SearchEmuWindow::show(const SearchView& v) {
    Label9->setText(toQ(v.driveText));
    // A long folder keeps its start and its end in view.
    Label2->setText(Label2->fontMetrics().elidedText(toQ(v.searchingFor), Qt::ElideMiddle, Label2->width()));
    Label1->setText(toQ(v.pattern));
    Label5->setText(QString::number(v.found));
    Label7->setText(QString::number(v.records));
    Command1->setEnabled(!v.running);
    Drive1->setEnabled(!v.running);
}

void SearchEmuWindow::search() {
    if (view_.running) return;
    setup::SearchStart s =
        setup::startSearch(host_.session().catalog(), host_.session().paths(), fromQ(Drive1->currentText()));
    view_.driveText = s.driveText;
    if (!s.ok) {
        show(view_);
        host_.session().prompter().inform(s.message);
        return;
    }
    known_ = std::move(s.known);
    registrar_.emplace(host_.session().store(), known_);
    view_.found = 0;
    view_.records = known_.size();
    view_.searchingFor.clear();
    view_.pattern.clear();
    view_.running = true;
    QPointer<SearchEmuWindow> self(this);
    // The worker only asks for a collect on this window's thread; a window already gone
    // drops the request.
    search_ = std::make_unique<setup::BackgroundSearch>(s.root, known_, [self] {
        QMetaObject::invokeMethod(self.data(), [self] { if (self) self->collect(); }, Qt::QueuedConnection);
    });
    show(view_);
    search_->start();
}

void SearchEmuWindow::collect() {
    if (!search_ || !registrar_) return;
    setup::BackgroundSearch::Batch b = search_->collect();
    registrar_->applyBatch(b.hits);
    host_.session().tellSave(registrar_->saved());
    if (!b.hits.empty()) view_.pattern = known_[b.hits.back().record].pattern;
    view_.found = registrar_->found();
    if (!b.folder.empty()) view_.searchingFor = host_.session().paths().stored(b.folder);
    if (b.done) {
        view_.searchingFor = setup::kSearchFinished;
        view_.running = false;
        search_.reset();
    }
    show(view_);
    if (b.done) emit searchEnded();
}

void SearchEmuWindow::done() {
    if (search_) {
        search_->stop();  // the walk ends; hits it found before are still written
        collect();
    }
    close();
}

SearchEmuWindow* openEmuSearch(Host& host) {
    SearchEmuWindow* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* s = qobject_cast<SearchEmuWindow*>(top);
        if (s && &s->host() == &host) w = s;
    }
    if (!w) w = own(host, new SearchEmuWindow(host));
    w->reset();
    openOver(w, host.mainWindow(), false);
    return w;
}

}  // namespace ui
