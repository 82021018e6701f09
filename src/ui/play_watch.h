#pragma once
// The plays in progress: each started emulator's watch, waited on by the event loop (a
// socket notifier on its descriptor, never a poll of our own), and its end recorded when it
// comes. The launcher does not block on a play and keeps no zombie: the emulator is not
// its child to reap but a watched process.
#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <vector>

#include "personal/personal.h"

namespace ui {

class PlayWatch : public QObject {
    Q_OBJECT
public:
    // `mine` must outlive the watch.
    PlayWatch(personal::Personal& mine, QObject* parent);
    ~PlayWatch() override;

    // Watches `play` until it ends; a play already ended is recorded at once.
    void watch(personal::RunningPlay play);
    std::size_t running() const { return plays_.size(); }

signals:
    // A play ended and was recorded (or could not be: `message` says why).
    void ended(const QString& message);

private:
    struct Watched {
        personal::RunningPlay play;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    void check(Watched* w);

    personal::Personal& mine_;
    std::vector<std::unique_ptr<Watched>> plays_;
};

}  // namespace ui
