/*
 * Converts between file bytes and Qt text. Every combo and list entry keeps its original bytes in
 * kRawRole, so comboRaw and itemText return exactly what fillCombo, fillList or setComboRaw were
 * given, even when toQ's display text would not convert back to the same bytes.
 */
#include "ui/util.h"

#include "media/text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace ui {

QString toQ(const std::string& bytes) { return QString::fromStdString(media::toUtf8Display(bytes)); }

std::string fromQ(const QString& text) { return text.toStdString(); }

int twips(int tw) {
    double dpi = 96.0;
    if (auto* screen = QGuiApplication::primaryScreen()) dpi = screen->logicalDotsPerInchX();
    // At 96 DPI, 1440 twips make 96 pixels, so 150 twips give 10 pixels; with no primary screen,
    // 96 DPI is assumed.
    return qRound(tw * dpi / 1440.0);
}

QString comboText(const QComboBox* combo) {
    return combo->currentIndex() >= 0 ? combo->currentText() : combo->placeholderText();
}

std::string comboRaw(const QComboBox* combo) {
    if (combo->currentIndex() >= 0) {
        QVariant raw = combo->currentData(kRawRole);
        return raw.isValid() ? raw.toByteArray().toStdString() : fromQ(combo->currentText());
    }
    // With nothing picked, the bytes that setComboRaw or fillCombo last stored in the rawText
    // property stand for the placeholder text.
    QVariant raw = combo->property("rawText");
    return raw.isValid() ? raw.toByteArray().toStdString() : fromQ(combo->placeholderText());
}

void setComboRaw(QComboBox* combo, const std::string& raw) {
    // Blocking signals keeps a restore from firing the combo's change signals; the match compares
    // the stored bytes, not the text shown.
    QSignalBlocker block(combo);
    int found = -1;
    const QByteArray bytes = QByteArray::fromStdString(raw);
    for (int i = 0; i < combo->count() && found < 0; ++i)
        if (combo->itemData(i, kRawRole).toByteArray() == bytes) found = i;
    combo->setCurrentIndex(found);
    if (found < 0) {
        combo->setPlaceholderText(toQ(raw));
        combo->setProperty("rawText", bytes);
    }
}

void fillCombo(QComboBox* combo, const std::vector<std::string>& items) {
    QSignalBlocker block(combo);
    // Nothing is picked after a refill; the combo goes on showing the text it had.
    const std::string keep = comboRaw(combo);
    combo->clear();
    for (const auto& s : items) {
        combo->addItem(toQ(s));
        combo->setItemData(combo->count() - 1, QByteArray::fromStdString(s), kRawRole);
    }
    combo->setCurrentIndex(-1);
    combo->setPlaceholderText(toQ(keep));
    combo->setProperty("rawText", QByteArray::fromStdString(keep));
}

void fillList(QListWidget* list, const std::vector<std::string>& items) {
    QSignalBlocker block(list);
    // Repaints and signals stay off while the rows go in, so a long list is drawn once and the
    // refill reports no row change.
    list->setUpdatesEnabled(false);
    list->clear();
    for (const auto& s : items) {
        auto* item = new QListWidgetItem(toQ(s));
        item->setData(kRawRole, QByteArray::fromStdString(s));
        list->addItem(item);
    }
    list->setUpdatesEnabled(true);
}

std::string itemText(const QListWidgetItem* item) {
    if (!item) return {};
    QVariant raw = item->data(kRawRole);
    return raw.isValid() ? raw.toByteArray().toStdString() : fromQ(item->text());
}

std::string listText(const QListWidget* list) { return itemText(list->currentItem()); }

bool loadPicture(QLabel* label, const std::string& nativeFile) {
    QImageReader reader(QString::fromStdString(nativeFile));
    // The format comes from the file's content, so a picture whose extension does not match still
    // loads; on failure the label keeps its old pixmap.
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (img.isNull()) return false;
    label->setPixmap(QPixmap::fromImage(img));
    return true;
}

void pumpPaint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace ui
