/*
 * Builds the Arcade(m) tab's narrowing controls and the game table, turns what they show into an
 * arcade::TableQuery, and rebuilds the rows through arcade::GameTable and GameListModel in
 * requery. Nothing is shown until listChanged hands over the tab's state; after that, every
 * control change, header click or restore runs requery, which keeps the current game current when
 * it is still shown. The `quiet_` flag holds back requery while code sets controls from a query.
 * An event filter on the table, its viewport and the search box handles the favourite keys, the
 * search box's Down and Esc, the name column's width and the game menu, which offers favourites,
 * Run, the audit's windows and favourites import and export.
 */
#include "ui/arcade_list.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QShortcut>

#include <algorithm>
#include <set>

#include "app/session.h"
#include "core/text.h"
#include "personal/favourites_file.h"
#include "platform/pidwatch.h"
#include "ui/anchors.h"
#include "ui/bind.h"
#include "ui/controls.h"
#include "ui/game_list_model.h"
#include "ui/util.h"

namespace ui {

namespace {

constexpr const char* kTab = "Arcade(m)";
// readControls turns this value into 0 and restore turns 0 back into it, so in the filter 0 means
// no bound on that side.
constexpr int kAnyYear = 1969;  // the spin boxes' lowest value, shown as "any"
constexpr const char* kAnyManufacturer = "All manufacturers";
constexpr const char* kNoFactsTip =
    "Build the machine facts of the emulator first (\"Facts\"): the list does not know these yet.";

QSpinBox* yearBox(QWidget* f, const char* name, int x, int y, const QString& tip) {
    auto* s = new QSpinBox(f);
    s->setObjectName(name);
    // The range starts at kAnyYear so the lowest step is the "any" value and not a real year.
    s->setRange(kAnyYear, 2099);
    s->setSpecialValueText("any");
    s->setGeometry(px(x), px(y), px(54), px(22));
    s->setToolTip(tip);
    return s;
}

}  // namespace

ArcadeList::ArcadeList(app::Session& session, QWidget* f, int top, Anchors& anchors)
    : QObject(f), session_(session) {
    build(f, top, anchors);
    bind();
}

void ArcadeList::build(QWidget* f, int top, Anchors& anchors) {
    cmbView = new QComboBox(f);
    cmbView->setObjectName("cmbView");
    cmbView->addItems({"All games", "Favourites", "Recent"});
    cmbView->setGeometry(px(6), px(top), px(84), px(22));
    cmbView->setToolTip("Every game of the list, your favourites (F or Ctrl+D marks one), or the games played last");
    txtSearch = new QLineEdit(f);
    txtSearch->setObjectName("txtSearch");
    txtSearch->setGeometry(px(94), px(top), px(260), px(22));
    txtSearch->setPlaceholderText("Search: part of a game's name or rom set name");
    txtSearch->setToolTip("Shows only the games of this list whose name or rom set name holds the text.");
    txtSearch->setClearButtonEnabled(true);
    // Only the search box widens on this first row; the view combo keeps its built width.
    anchors.add(txtSearch, kWiden);

    label(f, "lblHide", "Hide:", 6, top + 27, 30, 16);
    // Left edges and widths of the "Hide:" check boxes, indexed in step with facts::kHideOptions.
    const int xs[] = {36, 96, 144, 236};
    const int ws[] = {60, 48, 92, 118};
    for (std::size_t i = 0; i < std::size(facts::kHideOptions); ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(facts::kHideOptions[i].caption), f);
        c->setObjectName(facts::kHideOptions[i].objectName);
        c->setGeometry(px(xs[i]), px(top + 24), px(ws[i]), px(22));
        hide.push_back(c);
    }
    label(f, "lblYears", "Years:", 6, top + 51, 34, 16);
    spnYearFrom = yearBox(f, "spnYearFrom", 42, top + 48, "Hide the games made before this year");
    label(f, "lblYearTo", "to", 98, top + 51, 12, 16);
    spnYearTo = yearBox(f, "spnYearTo", 112, top + 48, "Hide the games made after this year");
    cmbManufacturer = new QComboBox(f);
    cmbManufacturer->setObjectName("cmbManufacturer");
    cmbManufacturer->setGeometry(px(170), px(top + 48), px(98), px(22));
    cmbManufacturer->setToolTip("Show the games of one manufacturer only");
    anchors.add(cmbManufacturer, kWiden);

    List1 = new QTreeView(f);
    List1->setObjectName("List1");
    // The table ends at y 208, where the rows that move down with the window begin; with `top` 58
    // it starts at 130 and is 78 high.
    List1->setGeometry(px(6), px(top + 72), px(348), px(208 - top - 72));
    List1->setToolTip("Games Emulated by selected emu.");
    List1->setRootIsDecorated(false);
    List1->setItemsExpandable(false);
    // Every row has the same height: the view lays out 45,000 rows without measuring them.
    List1->setUniformRowHeights(true);
    List1->setAllColumnsShowFocus(true);
    List1->setAlternatingRowColors(true);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The model is a child of the table, so it is deleted with it.
    model_ = new GameListModel(List1);
    List1->setModel(model_);
    QHeaderView* header = List1->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // The query's own order replaces this in restore and in restoreHeader.
    header->setSortIndicator(0, Qt::AscendingOrder);
    // fitNameColumn gives the spare width to the name column, so the last column does not stretch.
    header->setStretchLastSection(false);
    // Room for most set names (up to 16 characters) and makers; the game's name takes the rest.
    const int widths[arcade::kGameColumns] = {220, 22, 96, 44, 170, 80, 44, 56, 104};
    // Every width goes through px, like the positions, so it scales with them.
    for (int c = 0; c < arcade::kGameColumns; ++c) List1->setColumnWidth(c, px(widths[c]));
    anchors.add(List1, kGrow);
    showFilterControls();
}

void ArcadeList::bind() {
    onPick(List1, [this] { emit picked(); });
    onEnter(List1, [this] { emit activated(); });
    // After the pick filter: this one sees the keys first.
    List1->installEventFilter(this);
    // Resize and context-menu events reach the viewport, not the view, so it is watched too.
    List1->viewport()->installEventFilter(this);
    txtSearch->installEventFilter(this);
    // Ctrl+F: to the search box from anywhere on the tab.
    auto* find = new QShortcut(QKeySequence::Find, List1->parentWidget());
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        txtSearch->setFocus(Qt::ShortcutFocusReason);
        txtSearch->selectAll();
    });
    connect(List1, &QTreeView::doubleClicked, this, [this] { emit activated(); });
    connect(List1, &QTreeView::clicked, this, [this](const QModelIndex& i) {
        // The click has already made that row current, so toggleFavourite acts on the row whose
        // star was clicked.
        if (i.column() == static_cast<int>(arcade::GameColumn::Favourite)) toggleFavourite();
    });
    connect(List1->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        const auto column = static_cast<arcade::GameColumn>(section);
        // Clicking the sorted column flips its order; any other column starts ascending: name up,
        // click name gives name down, then click year gives year up.
        query_.descending = query_.sort == column ? !query_.descending : false;
        query_.sort = column;
        requery();
    });
    // Every control funnels here; while `quiet_` is set, restore or showFilterControls are setting
    // controls and the query is rebuilt once afterwards instead.
    auto changed = [this] {
        if (!quiet_) {
            readControls();
            requery();
        }
    };
    // activated fires only on the user's choice, so setCurrentIndex from code does not start a
    // requery.
    connect(cmbView, &QComboBox::activated, this, changed);
    // textChanged also fires on setText, which is why restore sets `quiet_` around it.
    connect(txtSearch, &QLineEdit::textChanged, this, changed);
    for (QCheckBox* c : hide) connect(c, &QCheckBox::toggled, this, changed);
    connect(spnYearFrom, &QSpinBox::valueChanged, this, changed);
    connect(spnYearTo, &QSpinBox::valueChanged, this, changed);
    connect(cmbManufacturer, &QComboBox::activated, this, changed);
}

void ArcadeList::fitNameColumn() {
    // The game's name takes the room the other columns leave, never less than it was built with.
    int others = 0;
    // Column 0 is the name itself; hidden columns take no room and are not counted.
    for (int c = 1; c < arcade::kGameColumns; ++c)
        if (!List1->isColumnHidden(c)) others += List1->columnWidth(c);
    // Example: a 900 wide viewport with 616 taken by the other columns leaves 284 for the name;
    // with 800 taken the name still gets px(220).
    const int room = List1->viewport()->width() - others;
    List1->setColumnWidth(0, std::max(px(220), room));
}

void ArcadeList::readControls() {
    // An empty combo reports -1, which is read as the first view.
    query_.view = static_cast<arcade::GameView>(std::max(0, cmbView->currentIndex()));
    query_.search = txtSearch->text().toStdString();
    // Each option names a member of the filter; the check box at the same index sets it.
    for (std::size_t i = 0; i < hide.size(); ++i) query_.filter.*(facts::kHideOptions[i].field) = hide[i]->isChecked();
    query_.filter.yearFrom = spnYearFrom->value() == kAnyYear ? 0 : spnYearFrom->value();
    query_.filter.yearTo = spnYearTo->value() == kAnyYear ? 0 : spnYearTo->value();
    // Index 0 is "All manufacturers", which becomes the empty text that filters nothing.
    query_.filter.manufacturer = cmbManufacturer->currentIndex() > 0 ? cmbManufacturer->currentText().toStdString() : "";
}

void ArcadeList::restore(const arcade::TableQuery& q) {
    {
        // Without `quiet_`, each control set here would requery with a half-restored query.
        quiet_ = true;
        cmbView->setCurrentIndex(static_cast<int>(q.view));
        txtSearch->setText(QString::fromStdString(q.search));
        for (std::size_t i = 0; i < hide.size(); ++i) hide[i]->setChecked(q.filter.*(facts::kHideOptions[i].field));
        spnYearFrom->setValue(q.filter.yearFrom ? q.filter.yearFrom : kAnyYear);
        spnYearTo->setValue(q.filter.yearTo ? q.filter.yearTo : kAnyYear);
        quiet_ = false;
    }
    // The whole query is taken after the controls, so its sort and order, which no control holds,
    // come from `q`; the manufacturer combo is matched to it by showFilterControls below.
    query_ = q;
    List1->header()->setSortIndicator(static_cast<int>(q.sort), q.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    showFilterControls();
    // Before the first listChanged there are no rows to query; listChanged will run it.
    if (state_) requery();
}

void ArcadeList::listChanged(const arcade::TabState& s) {
    state_ = &s;
    // The table is rebuilt for the new list and given the session's facts lookup for each emulator
    // it holds.
    table_.reset(s, [this](const std::string& emulator) { return session_.factsOf(emulator); });
    showFilterControls();
    requery();
}

void ArcadeList::showFilterControls() {
    // The manufacturers of the sets the list knows, each once.
    std::set<std::string, decltype([](const std::string& a, const std::string& b) { return core::lessNoCase(a, b); })>
        makers;
    for (const facts::Summary* s : table_.summaries())
        for (std::string& m : facts::manufacturerChoices(*s)) makers.insert(std::move(m));
    {
        quiet_ = true;
        cmbManufacturer->clear();
        // The manufacturer combo is rebuilt from the current list, so its entries follow the
        // list's sets.
        cmbManufacturer->addItem(kAnyManufacturer);
        for (const std::string& m : makers) cmbManufacturer->addItem(QString::fromStdString(m));
        const int at = cmbManufacturer->findText(QString::fromStdString(query_.filter.manufacturer));
        // A remembered maker that this list no longer has falls back to index 0.
        cmbManufacturer->setCurrentIndex(query_.filter.manufacturer.empty() || at < 0 ? 0 : at);
        quiet_ = false;
    }
    // The query then drops the maker too, so it never filters on a name the combo cannot show.
    if (cmbManufacturer->currentIndex() == 0) query_.filter.manufacturer.clear();
    // The filters are enabled only when the table knows the facts of at least one set.
    const bool known = table_.known() > 0;
    QWidget* filters[] = {spnYearFrom, spnYearTo, cmbManufacturer};
    for (QWidget* w : filters) w->setEnabled(known);
    for (QCheckBox* c : hide) c->setEnabled(known);
    for (QWidget* w : filters) w->setToolTip(known ? w->toolTip().remove(kNoFactsTip).trimmed() : kNoFactsTip);
    // The hide boxes keep one fixed tip once facts are known.
    for (QCheckBox* c : hide) c->setToolTip(known ? QString("Leave these out of the list") : kNoFactsTip);
}

void ArcadeList::requery() {
    // No list yet: nothing to build rows from.
    if (!state_) return;
    std::uint32_t current = 0;
    // The current row's entry is read before the model is reset, since the reset loses the current
    // index; with no current row the row is -1 and `had` is false.
    const bool had = model_->entryAt(List1->currentIndex().row(), current);
    // The personal data is passed so the Favourites and Recent views, and their columns, can be
    // built.
    table_.rows(query_, &session_.mine());
    model_->reset(&table_, &session_.mine());
    if (had) {
        // The game stays current when it is still shown; moving to it is not a pick.
        const int row = model_->rowOf(current);
        // A game now filtered out leaves no current row, and picked is not emitted for it either
        // way.
        if (row >= 0) {
            List1->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            List1->scrollTo(model_->index(row, 0));
        }
    }
    // The page shows this count as the list's total.
    emit rowsChanged(model_->rowCount());
}

bool ArcadeList::pickSet(const std::string& set) {
    // A linear scan of the shown rows; the first row whose set matches wins, and a set filtered
    // out of the view is not found.
    for (int row = 0; row < model_->rowCount(); ++row) {
        std::uint32_t e = 0;
        if (!model_->entryAt(row, e) || table_.key(e).item != set) continue;
        const QModelIndex i = model_->index(row, 0);
        List1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        List1->scrollTo(i, QAbstractItemView::PositionAtCenter);
        // Unlike requery's reselection, this counts as a pick so the page shows the game.
        emit picked();
        return true;
    }
    return false;
}

std::size_t ArcadeList::shownCount() const { return static_cast<std::size_t>(model_->rowCount()); }

std::string ArcadeList::currentEntry() const { return model_->entry(List1->currentIndex().row()); }

personal::Key ArcadeList::currentKey() const {
    std::uint32_t e = 0;
    if (!model_->entryAt(List1->currentIndex().row(), e)) return {};
    const personal::KeyView k = table_.key(e);
    return {std::string(k.emulator), std::string(k.item)};
}

facts::SetRef ArcadeList::currentFacts() const {
    std::uint32_t e = 0;
    return model_->entryAt(List1->currentIndex().row(), e) ? table_.ref(e) : facts::SetRef{};
}

void ArcadeList::restoreHeader(const std::string& state) {
    if (state.empty()) return;
    // A saved state that does not decode or does not fit leaves the header as it is.
    List1->header()->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
    // The order is the query's, whatever the saved indicator said.
    List1->header()->setSortIndicator(static_cast<int>(query_.sort), query_.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool ArcadeList::toggleFavourite() {
    std::uint32_t e = 0;
    if (!model_->entryAt(List1->currentIndex().row(), e)) return false;
    const personal::Key key = currentKey();
    // A row whose key lacks an emulator or a set cannot be marked.
    if (key.emulator.empty() || key.item.empty()) return false;
    personal::Personal& mine = session_.mine();
    // The mark is recorded with this tab's name and the wall-clock time.
    const personal::Favourites::Changed c = mine.favourites().toggle(key, kTab, platform::wallMillisNow());
    if (!c.saved.ok()) {
        // A failed save is shown to the user and reported as no toggle.
        session_.prompter().inform(mine.writeMessage(c.saved));
        return false;
    }
    // In the Favourites view an unmarked game leaves the list; elsewhere only its star changes.
    if (query_.view == arcade::GameView::Favourites || query_.sort == arcade::GameColumn::Favourite) requery();
    else model_->entryChanged(e);
    return true;
}

void ArcadeList::playsChanged() {
    // Plays and the columns after it in GameColumn's order depend on plays, so sorting by them
    // reorders rows; otherwise only the cells are repainted.
    if (query_.view == arcade::GameView::Recent || query_.sort >= arcade::GameColumn::Plays) requery();
    else emit model_->dataChanged(model_->index(0, 0), model_->index(model_->rowCount() - 1, arcade::kGameColumns - 1));
}

void ArcadeList::contextMenu(const QPoint& at) {
    // An invalid index means the click was on empty space below the rows.
    const QModelIndex i = List1->indexAt(at);
    // The Favourites view has its menu also where no game is: an empty view is where an
    // import is wanted most.
    const bool favouritesView = query_.view == arcade::GameView::Favourites;
    // With no row under the click, no Favourites view and no audit, there is nothing to offer and
    // no menu opens.
    if (!i.isValid() && !favouritesView && !auditReady_) return;
    QMenu menu(List1);
    menu.setObjectName("mnuGame");
    QAction* fav = nullptr;
    QAction* run = nullptr;
    if (i.isValid()) {
        // The clicked row becomes current and is picked first, so Run, Why Not and the favourite
        // entry act on it.
        List1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        emit picked();
        const bool marked = session_.mine().favourites().contains(currentKey().view());
        fav = menu.addAction(marked ? "Remove from Favourites" : "Add to Favourites");
        // The F beside it matches the key the event filter takes on the list.
        fav->setShortcut(QKeySequence(Qt::Key_F));
        run = menu.addAction("Run");
    }
    QAction* whyNot = nullptr;
    QAction* unlock = nullptr;
    if (auditReady_) {
        menu.addSeparator();
        if (i.isValid()) whyNot = menu.addAction("Why Not...");
        unlock = menu.addAction("What Would Unlock The Most...");
    }
    QAction* import = nullptr;
    QAction* exportAll = nullptr;
    if (favouritesView) {
        menu.addSeparator();
        import = menu.addAction("Import Favourites...");
        exportAll = menu.addAction("Export Favourites...");
    }
    // Entries that were not added stay null and never equal the chosen one.
    QAction* chosen = menu.exec(List1->viewport()->mapToGlobal(at));
    if (!chosen) return;
    if (chosen == fav) toggleFavourite();
    else if (chosen == run) emit activated();
    else if (chosen == import || chosen == exportAll) transferFavourites(chosen == exportAll);
    else if (chosen == whyNot) emit whyNotAsked();
    else if (chosen == unlock) emit unlockAsked();
}

// A file of favourites, chosen in a dialog that does not hold the event loop: written from
// the whole Favourites view, or read into it.
void ArcadeList::transferFavourites(bool out) {
    // Parented to the list's window, so it stays over it; open() below returns at once and the
    // result arrives through fileSelected.
    auto* d = new QFileDialog(List1->window(), out ? "Export Favourites" : "Import Favourites", QDir::homePath(),
                              "Text files (*.txt);;All files (*)");
    d->setObjectName("dlgFavourites");
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(out ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d->setFileMode(out ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (out) d->selectFile("favourites.txt");
    // The dialog deletes itself when closed, chosen or cancelled.
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &QFileDialog::fileSelected, this, [this, out](const QString& file) {
        // The file name is turned into the local 8-bit encoding the file functions take.
        const std::string path = QFile::encodeName(file).toStdString();
        personal::Favourites& favourites = session_.mine().favourites();
        const std::string message =
            out ? personal::exportFavourites(favourites, path, kTab).message
                : personal::importFavourites(favourites, path, kTab, platform::wallMillisNow()).message;
        // An import can add favourites the view must now show; an export changes nothing shown.
        if (!out) requery();
        if (!message.empty()) session_.prompter().inform(message);
    });
    d->open();
}

// In the search box: Down goes into the results (to the first when none is current), Esc
// clears the text (and only then: an empty box lets Esc through).
bool ArcadeList::searchKey(QKeyEvent* k) {
    // Any modifier but the keypad lets the key through: Shift+Down still selects text in the box.
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    // Down with no rows left is not taken, and the box handles it as usual.
    if (k->key() == Qt::Key_Down && model_->rowCount() > 0) {
        List1->setFocus(Qt::TabFocusReason);
        if (!List1->currentIndex().isValid()) {
            List1->selectionModel()->setCurrentIndex(model_->index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // picked is emitted only when this step made the first row current; a row already
            // current was picked earlier.
            emit picked();
        }
        return true;
    }
    if (k->key() == Qt::Key_Escape && !txtSearch->text().isEmpty()) {
        txtSearch->clear();
        return true;
    }
    return false;
}

bool ArcadeList::eventFilter(QObject* watched, QEvent* ev) {
    // The viewport's own resize: the list's comes before the list has resized its viewport,
    // which would fit the column to the old width.
    if (watched == List1->viewport() && ev->type() == QEvent::Resize) fitNameColumn();
    if (watched == List1 && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // F with no modifier but the keypad, or exactly Ctrl+D; other combinations reach the list
        // as usual.
        const bool f = k->key() == Qt::Key_F && !(k->modifiers() & ~Qt::KeypadModifier);
        const bool ctrlD = k->key() == Qt::Key_D && k->modifiers() == Qt::ControlModifier;
        if (f || ctrlD) {
            toggleFavourite();
            return true;
        }
    }
    // A key searchKey does not take goes on to the search box.
    if (watched == txtSearch && ev->type() == QEvent::KeyPress && searchKey(static_cast<QKeyEvent*>(ev))) return true;
    if (watched == List1->viewport() && ev->type() == QEvent::ContextMenu) {
        contextMenu(static_cast<QContextMenuEvent*>(ev)->pos());
        return true;
    }
    // Every other event goes on to its widget.
    return false;
}

}  // namespace ui
