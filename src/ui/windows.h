#pragma once
// The small windows around the main window: intro, History, documents viewer, the hidden
// screens window that stores the six pictures, and the other-emulators window.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QWidget>
#include <string>

#include "ui/subwindow.h"

namespace ui {

class IntroWindow : public QWidget {
    Q_OBJECT
public:
    explicit IntroWindow(const QString& gifPath);
    QLabel* WebBrowser1{};
    QPushButton* Command1{};
signals:
    // The start button clicked, or Enter, Space or Esc pressed: once per intro.
    void startClicked();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void start();
    bool started_ = false;
};

// The game's history and facts. No close box: it goes away with a change of tab (or Esc).
class HistoryWindow : public SubWindow {
    Q_OBJECT
public:
    HistoryWindow();
    QLabel* Label1{};
    QLabel* Label2{}; QLabel* Label3{};
    QLabel* Label4{}; QLabel* Label5{};
    QLabel* Label6{}; QLabel* Label8{};
    QLabel* Label7{}; QLabel* Label9{};
    QListWidget* List1{};
};

class FaqWindow : public SubWindow {
    Q_OBJECT
public:
    // Placed right of a window of `leftWidth` pixels at the top left of the screen.
    explicit FaqWindow(int leftWidth);
    QTextBrowser* RichTextBox1{};
    void setPlainMessage(const QString& text);
    // Loads a FAQ or readme: rich text as HTML, else as plain text.
    void showDocument(bool rich, const std::string& utf8Text);
};

// Holds the six pictures of the selected game; the picture panel shows one of them.
class ScreensWindow : public SubWindow {
    Q_OBJECT
public:
    ScreensWindow();
    // The image of a picture kind: 1 in-game, 2 title, 3 cabinet, 4 flyer, 5 marquee, 6 select.
    QLabel* image(int kind) const;
    QLabel* Image1{}; QLabel* Image2{}; QLabel* Image3{};
    QLabel* Image4{}; QLabel* Image5{}; QLabel* Image16{};
    void clearAll();
};

// "Emus That Support.....": the emulators whose game list has the selected rom set.
class OtherWindow : public SubWindow {
    Q_OBJECT
public:
    OtherWindow();
    QLabel* Label1{};
    QListWidget* List1{};
    std::string romSet;  // shown in Label1
signals:
    void activated();
    void emulatorPicked(const QByteArray& name);  // the entry's bytes

protected:
    bool event(QEvent* ev) override;
};

}  // namespace ui
