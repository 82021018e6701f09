#pragma once
// The options editor window `frmConfig` ("Config Emulator"). It only binds: every event
// calls one step of options::Editor, shows that step's messages, then copies the editor's
// state into the controls.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <string>

#include "app/session.h"
#include "core/prompter.h"
#include "core/settings_store.h"
#include "options/editor.h"
#include "platform/paths.h"
#include "ui/subwindow.h"

namespace ui {

class FrmConfig : public SubWindow {
    Q_OBJECT
public:
    explicit FrmConfig(app::Session& session);

    // The load: a fresh editor state for `emulator` (the main window's Label21) and `game`
    // (the multi-arcade game list's selection, raw). Shows the load's messages.
    void load(const std::string& emulator, const std::string& game);
    const options::EditorState& state() const { return editor_.state(); }

    QLabel* Label1{};  // emulator
    QLabel* Label5{};  // game
    QLabel* Label2{};  // hidden: section of the option last chosen
    QLabel* Label3{};  // hidden: the emulator's option file
    QLabel* Label4{};  // hidden: options mode
    QComboBox* Combo1{};
    QComboBox* Combo2{};
    QLineEdit* Text1{};
    QPushButton* Command3{};  // Clear
    QListWidget* List1{};     // mode "cmd": the command options, one a row
    QPushButton* Command4{};  // mode "cmd": Remove the chosen row
    QLabel* lblNow{};         // mode "ini": the chosen option's value before it is changed
    QPushButton* Command1{};  // Accept / Add
    QPushButton* Command2{};  // Back / O.K.
    QRadioButton* Option1{};  // Default
    QRadioButton* Option2{};  // This Game

protected:
    bool eventFilter(QObject* watched, QEvent* ev) override;

private:
    void removeOption();
    void run(const options::Effects& fx);
    void apply();
    void applyCommand(const options::EditorState& s);
    void place(bool command);

    options::Editor editor_;
    app::Session* session_;
    std::vector<std::string> shownSettings_;  // what Combo2 holds, to refill only on change
    std::vector<std::string> shownOptions_;   // what List1 holds, likewise
    int baseHeight_ = 0;
};

// Opens a new editor window over `main` (disabled while it is open, enabled again on every
// way out: O.K./Back, the close box, Esc) and loads it. The window deletes itself when it
// closes.
FrmConfig* openConfig(QWidget* main, app::Session& session, const std::string& emulator, const std::string& game);

}  // namespace ui
