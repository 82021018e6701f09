#include "ui/play_watch.h"

#include <algorithm>

#include "platform/pidwatch.h"

namespace ui {

PlayWatch::PlayWatch(personal::Personal& mine, QObject* parent) : QObject(parent), mine_(mine) {}

PlayWatch::~PlayWatch() = default;

void PlayWatch::watch(personal::RunningPlay play) {
    auto w = std::make_unique<Watched>();
    w->play = std::move(play);
    Watched* raw = w.get();
    if (raw->play.watch.fd() >= 0) {
        raw->notifier = std::make_unique<QSocketNotifier>(raw->play.watch.fd(), QSocketNotifier::Read);
        connect(raw->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { check(raw); });
    }
    plays_.push_back(std::move(w));
    check(raw);
}

void PlayWatch::check(Watched* w) {
    if (!w->play.watch.ended()) return;
    if (w->notifier) w->notifier->setEnabled(false);
    const core::DbResult saved = mine_.plays().finish(w->play, platform::wallMillisNow());
    const QString message = saved.ok() ? QString() : QString::fromStdString(mine_.writeMessage(saved));
    // The notifier that called us is deleted later, once its signal has returned.
    auto it = std::find_if(plays_.begin(), plays_.end(), [w](const auto& p) { return p.get() == w; });
    if (it != plays_.end()) {
        if ((*it)->notifier) (*it)->notifier.release()->deleteLater();
        plays_.erase(it);
    }
    emit ended(message);
}

}  // namespace ui
