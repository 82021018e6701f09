#pragma once
// Small pieces every window shares: text conversion, twips, filling lists and combos with
// entries that keep their bytes, pictures, and paint-only event processing.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

namespace ui {

// Bytes from the files are shown as UTF-8 when valid, else as Windows-1252.
QString toQ(const std::string& bytes);
std::string fromQ(const QString& text);

// Twips to pixels at the screen's logical DPI (15 twips per pixel at 96 DPI).
int twips(int tw);

// A combo's text as shown: the picked item, or the text shown while nothing is picked.
QString comboText(const QComboBox* combo);
// The bytes the combo's text stands for: the picked item's entry as its list gave it, or
// the value last set with setComboRaw (else the text shown).
std::string comboRaw(const QComboBox* combo);
// Sets the combo's text: picks the item whose entry is exactly `raw`, else shows `raw`
// without picking anything.
void setComboRaw(QComboBox* combo, const std::string& raw);
void fillCombo(QComboBox* combo, const std::vector<std::string>& sortedItems);
void fillList(QListWidget* list, const std::vector<std::string>& sortedItems);
// Every entry keeps its bytes in this role; the display role holds the text shown.
inline constexpr int kRawRole = Qt::UserRole + 1;
// The bytes an item stands for (the entry exactly as its list gave it).
std::string itemText(const QListWidgetItem* item);
// The text of the list's current row, empty when none.
std::string listText(const QListWidget* list);

// Loads a picture file into a label; false when it cannot be read as a picture.
bool loadPicture(QLabel* label, const std::string& nativeFile);

// Keeps paint events flowing during a busy wait while leaving user input queued.
void pumpPaint();

}  // namespace ui
