#pragma once
// The "Setup" tab: the setup combo and the setup choice, the executable, option file, rom
// folder and screens folder pickers, and the three options. Buttons of tools that other
// windows bring ("Auto Search", "Update Games", " Rom Dirs", "Skin") are found by name with
// button(); see ui/subwindow.h for how to bind one.
#include <QComboBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <string>

namespace app { struct StartupState; }
namespace core { struct Saved; }

namespace ui {

class MainWindow;
class PickerWindow;

// A setting that could not be saved is told once, with the file and the reason.
void tellFailedSave(MainWindow& host, const core::Saved& saved);

class SetupPage : public QObject {
    Q_OBJECT
public:
    SetupPage(MainWindow& host, QWidget* page);

    void applyStartup(const app::StartupState& s);
    // The setup choice for the combo's text (a pick in the combo, and every tab change).
    void choose();
    // The emulator the setup combo shows (its bytes), and setting it without the choice.
    std::string emulator() const;
    void setEmulator(const std::string& name);
    // The executable picker `emudir` (created on first use).
    PickerWindow* exePicker();
    QPushButton* button(const char* name) const;

private:
    void build(QWidget* page);
    void bind();
    void openIniPicker();

    MainWindow& host_;
    QWidget* frame_ = nullptr;
    QComboBox* Combo2 = nullptr;
    QPushButton* Check3 = nullptr;
    QPushButton* Check4 = nullptr;
    QPushButton* Check5 = nullptr;
    QPointer<PickerWindow> emudir_;
    QPointer<PickerWindow> frmINI_;
};

}  // namespace ui
