/*
 * Builds the options editor window and binds it to options::Editor. Each control signal calls one
 * editor step, and then run() or apply() copies the editor's state back into the controls. While
 * apply() sets the combos, the list and the radio buttons, their signals are blocked, so
 * redisplaying the state does not fire the handlers again. In command mode the window grows 88
 * pixels taller to fit the option list, and the radio buttons and the bottom buttons move down
 * with it.
 */
#include "ui/frmconfig.h"

#include <QKeyEvent>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QScreen>

#include "ui/util.h"

namespace ui {

namespace {

QLabel* label(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* text, int x, int y, int w, int h) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    return b;
}

// Fills a combo with `items` shown as display text; the step gets the item's index back,
// so the exact bytes of the list are what it works with.
void fillItems(QComboBox* combo, const std::vector<std::string>& items) {
    // Signals are blocked while the combo is refilled, so a change made by code sends out no
    // index-change signal.
    QSignalBlocker block(combo);
    combo->clear();
    for (const auto& s : items) combo->addItem(toQ(s));
    // With index -1 nothing is selected, so the placeholder text shows until showText() picks an
    // item.
    combo->setCurrentIndex(-1);
}

// Selects the first item equal to `text`. When no item matches, `text` still shows, as the
// placeholder with no selection, so a value missing from the list stays visible.
void showText(QComboBox* combo, const std::vector<std::string>& items, const std::string& text) {
    QSignalBlocker block(combo);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) {
            combo->setCurrentIndex(static_cast<int>(i));
            return;
        }
    combo->setCurrentIndex(-1);
    combo->setPlaceholderText(toQ(text));
}

}  // namespace

FrmConfig::FrmConfig(app::Session& session)
    : SubWindow("frmConfig", "Config Emulator", QSize(twips(5100), twips(3900))),
      editor_(session.paths()),
      session_(&session) {
    setAttribute(Qt::WA_DeleteOnClose);
    const int w = width();

    Label1 = label(this, "Label1", 8, 8, w - 16, 22);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet("color: yellow; font-weight: bold;");
    Label5 = label(this, "Label5", 8, 32, w - 16, 20);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setStyleSheet("color: white;");
    // These three labels are zero-sized and hidden. They only hold state text (section, file and
    // mode) for reading.
    Label2 = label(this, "Label2", 0, 0, 0, 0);
    Label3 = label(this, "Label3", 0, 0, 0, 0);
    Label4 = label(this, "Label4", 0, 0, 0, 0);
    for (QLabel* hidden : {Label2, Label3, Label4}) hidden->hide();

    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    Combo1->setGeometry(8, 60, w - 16, 26);
    Combo1->setToolTip("Select the option eg \"soundcard\"");
    Combo1->setMaxVisibleItems(20);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName("Combo2");
    Combo2->setGeometry(8, 94, w - 16, 26);
    Combo2->setToolTip("Select the setting eg \"yes\"");
    Combo2->setMaxVisibleItems(20);

    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setGeometry(8, 130, w - 90, 26);
    Command3 = button(this, "Command3", "Clear", w - 76, 130, 68, 26);
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setGeometry(8, 162, w - 90, 80);
    List1->setToolTip("The options the emulator is started with; pick one to remove it");
    Command4 = button(this, "Command4", "Remove", w - 76, 162, 68, 26);
    Command4->setToolTip("Remove the chosen option");
    lblNow = label(this, "lblNow", 8, 130, w - 16, 22);
    lblNow->setStyleSheet("color: white;");

    Option1 = new QRadioButton("Default", this);
    Option1->setObjectName("Option1");
    Option1->setGeometry(16, 166, 110, 24);
    Option2 = new QRadioButton("This Game", this);
    Option2->setObjectName("Option2");
    Option2->setGeometry(140, 166, 120, 24);
    // White captions on the black window; the check mark keeps the style's own colours.
    for (QRadioButton* r : {Option1, Option2}) {
        QPalette p = r->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        r->setPalette(p);
    }
    auto* group = new QButtonGroup(this);
    group->addButton(Option1);
    group->addButton(Option2);

    // The two bottom buttons split the width with 8-pixel margins and an 8-pixel gap. For example,
    // with w = 340 each is 158 wide: Command1 spans 8–166 and Command2 spans 174–332.
    Command1 = button(this, "Command1", "Accept", 8, height() - 40, (w - 24) / 2, 30);
    Command1->setToolTip("Click to save setting");
    Command2 = button(this, "Command2", "Back", 16 + (w - 24) / 2, height() - 40, (w - 24) / 2, 30);
    Command2->setToolTip("Click when finished adjusting settings.");

    // activated fires only on a user choice. The index is bounds-checked against the editor's
    // list, so -1 or an index past the end does nothing.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        const auto& items = editor_.state().options;
        if (i >= 0 && static_cast<size_t>(i) < items.size()) run(editor_.optionChosen(items[static_cast<size_t>(i)]));
    });
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        const auto& items = editor_.state().settings;
        if (i >= 0 && static_cast<size_t>(i) < items.size()) run(editor_.settingChosen(items[static_cast<size_t>(i)]));
    });
    // This is the height without the command list; place() adds 88 to it in command mode.
    baseHeight_ = height();
    // textEdited fires only when the user types, not on applyCommand's setText, so this handler
    // does not call itself in a loop.
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) {
        editor_.commandEdited(fromQ(t));
        apply();
    });
    // A click on a row (the current one too) and every keyboard move choose it.
    const auto chooseRow = [this](int row) {
        // Row -1 means there is no current row, for example when the list is empty, so there is
        // nothing to choose.
        if (row < 0) return;
        editor_.commandOptionChosen(static_cast<size_t>(row));
        apply();
    };
    connect(List1, &QListWidget::currentRowChanged, this, chooseRow);
    // currentRowChanged does not fire for a click on the row that is already current, so this
    // second hook is needed. A click on a different row reaches chooseRow twice.
    connect(List1, &QListWidget::itemClicked, this, [this, chooseRow](QListWidgetItem* item) { chooseRow(List1->row(item)); });
    connect(Command4, &QPushButton::clicked, this, [this] { removeOption(); });
    List1->installEventFilter(this);  // Delete on a row removes it
    connect(Command3, &QPushButton::clicked, this, [this] {
        editor_.clearCommand();
        apply();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { run(editor_.accept()); });
    connect(Command2, &QPushButton::clicked, this, [this] { run(editor_.finish()); });
    connect(Option1, &QRadioButton::clicked, this, [this] {
        editor_.defaultClicked();
        apply();
    });
    connect(Option2, &QRadioButton::clicked, this, [this] { run(editor_.thisGameClicked()); });
}

// Combo1 is filled once per load. Clearing shownSettings_ makes apply() see a change and refill
// Combo2 from the new state.
void FrmConfig::load(const std::string& emulator, const std::string& game) {
    options::Effects fx = editor_.open(emulator, game);
    fillItems(Combo1, editor_.state().options);
    shownSettings_.clear();
    fillItems(Combo2, {});
    run(fx);
}

// apply() runs first, so the controls already show the new state when any message is shown.
// Closing comes last, so the messages appear while the window is still open.
void FrmConfig::run(const options::Effects& fx) {
    apply();
    for (const auto& m : fx.messages) session_->prompter().inform(m);
    // A failed save of the command options is told once per file, with the reason.
    session_->tellSave(fx.saved);
    if (fx.close) close();
}

void FrmConfig::apply() {
    const options::EditorState& s = editor_.state();
    Label1->setText(toQ(s.emulator));
    Label5->setText(toQ(s.game));
    Label2->setText(toQ(s.section));
    Label3->setText(toQ(s.iniFile));
    Label4->setText(toQ(s.modeText));

    showText(Combo1, s.options, s.option);
    // Combo2 is refilled only when its list really changed. This keeps a repeated apply() from
    // resetting the combo.
    if (s.settings != shownSettings_) {
        fillItems(Combo2, s.settings);
        shownSettings_ = s.settings;
    }
    // The prompt "Select" is shown until a setting is picked, even when a setting of that
    // name exists.
    if (s.setting == options::kSelect || s.setting == options::kSettingPrompt) {
        QSignalBlocker block(Combo2);
        Combo2->setCurrentIndex(-1);
        Combo2->setPlaceholderText(toQ(s.setting));
    } else {
        showText(Combo2, s.settings, s.setting);
    }
    Combo2->setEnabled(s.settingsEnabled);
    Command1->setEnabled(s.acceptEnabled);
    Command1->setText(toQ(s.acceptCaption));
    Command2->setText(toQ(s.backCaption));

    applyCommand(s);
    lblNow->setVisible(s.nowShown);
    lblNow->setText(toQ(s.nowText));

    Option2->setEnabled(s.thisGameEnabled);
    {
        // Checking one button of the group unchecks the other. Blocking signals keeps that switch
        // from being reported back.
        QSignalBlocker b1(Option1), b2(Option2);
        (s.thisGame ? Option2 : Option1)->setChecked(true);
    }
}

void FrmConfig::removeOption() {
    editor_.removeCommandOption();
    apply();
}

// On List1, Delete and Backspace remove the chosen option and are consumed here. Every other event
// goes on to SubWindow.
bool FrmConfig::eventFilter(QObject* watched, QEvent* ev) {
    if (watched == List1 && ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            removeOption();
            return true;
        }
    }
    return SubWindow::eventFilter(watched, ev);
}

void FrmConfig::applyCommand(const options::EditorState& s) {
    // The window is resized for the mode before the command controls are shown or hidden.
    place(s.commandVisible);
    for (QWidget* c : std::initializer_list<QWidget*>{Text1, Command3, List1, Command4}) c->setVisible(s.commandVisible);
    // The text is set only when it differs. While the user types, commandEdited then apply() come
    // back here; if the editor keeps the typed text unchanged, setText is skipped and the cursor
    // does not jump.
    if (fromQ(Text1->text()) != s.commandText) Text1->setText(toQ(s.commandText));
    // The blocker lasts to the end of the function, so clearing the list, refilling it and setting
    // the row do not re-enter chooseRow.
    QSignalBlocker block(List1);
    if (s.commandOptions != shownOptions_) {
        List1->clear();
        for (const auto& o : s.commandOptions) List1->addItem(toQ(o));
        shownOptions_ = s.commandOptions;
    }
    // When Remove is enabled, the editor's chosen option becomes the current row; otherwise no row
    // is current.
    if (s.removeEnabled) List1->setCurrentRow(static_cast<int>(s.chosenOption));
    else List1->setCurrentRow(-1);
    Command4->setEnabled(s.removeEnabled);
}

// Mode "cmd" makes room for the list of options under the text: the choice of file and the
// buttons move down with the window's bottom.
void FrmConfig::place(bool command) {
    // In command mode, Option1 and Option2 move from y 166 to 254, just below the list's bottom
    // edge at 162 + 80 = 242. When the height is already right, place() returns early, so repeated
    // calls do nothing.
    const int extra = command ? 88 : 0;
    if (height() == baseHeight_ + extra) return;
    setFixedSize(width(), baseHeight_ + extra);
    Option1->move(Option1->x(), 166 + extra);
    Option2->move(Option2->x(), 166 + extra);
    Command1->move(Command1->x(), height() - 40);
    Command2->move(Command2->x(), height() - 40);
}

// The window is centred on the primary screen's free area. It is opened over `main` before load(),
// so the load's messages appear with the window already shown.
FrmConfig* openConfig(QWidget* main, app::Session& session, const std::string& emulator, const std::string& game) {
    auto* w = new FrmConfig(session);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
    openOver(w, main, true, true);
    w->load(emulator, game);
    return w;
}

}  // namespace ui
