#pragma once
// Builders for the controls of every window: each takes the object name the tests and the
// other windows find it by, and places it in pixels at 96 DPI scaled to the screen like the
// twips they stand for.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QString>

namespace ui {

// 96-DPI pixels to screen pixels.
int px(int p);

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h);
// A label that only mirrors a state value (never shown).
QLabel* hiddenLabel(QWidget* parent, const char* name);
QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
                    const char* color = nullptr, const QString& tip = {});
// Check boxes and option buttons drawn as push buttons.
QPushButton* toggle(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
                    const QString& tip = {});
QComboBox* combo(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
                 const QString& tip = {});
QListWidget* list(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& tip = {});
// A tab's background: a frame filling the page with a stretched picture behind the rest.
QFrame* backFrame(QWidget* page, const char* frameName, const char* imageName);

// Colours of the graphical buttons.
inline constexpr const char* kRunColour = "#80ff80";
inline constexpr const char* kConfigColour = "#ffff80";
inline constexpr const char* kBrowseColour = "#c0c0c0";
inline constexpr const char* kViewColour = "#a0c0ff";

}  // namespace ui
