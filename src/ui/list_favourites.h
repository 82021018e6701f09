#pragma once
// Favourites on a plain list that starts something (a system tab's rom files, the single-game
// arcade and simulator lists): a star before each marked row, F or Ctrl+D and the context
// menu to mark or unmark the current row, and a "Favourites" view that leaves only the
// marked rows. The marks live in the user's personal data under the row's key; the list's
// own items (their text, their order) are left as the tab filled them, so every other
// binding of the list keeps working.
#include <QObject>
#include <functional>
#include <string>

#include "personal/key.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace app { class Session; }

namespace ui {

class ListFavourites : public QObject {
    Q_OBJECT
public:
    // `keyOf` gives a row's key (empty emulator: the row cannot be marked); `tab` is the
    // caption the favourites are kept under; `view` the tab's "Favourites" toggle.
    ListFavourites(app::Session& session, QListWidget* list, QPushButton* view, std::string tab,
                   std::function<personal::Key(const QListWidgetItem*)> keyOf, QObject* parent);

    // Marks or unmarks the current row; false when there is none or the change failed (told).
    bool toggleCurrent();
    // Shows the stars and the view again (the marks may have changed elsewhere).
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* ev) override;

private:
    void mark(int first, int last);
    void contextMenu(const QPoint& at);

    app::Session& session_;
    QListWidget* list_;
    QPushButton* view_;
    std::string tab_;
    std::function<personal::Key(const QListWidgetItem*)> keyOf_;
};

}  // namespace ui
