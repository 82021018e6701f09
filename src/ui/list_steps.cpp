#include "ui/list_steps.h"

#include <exception>
#include <optional>

#include "arcade/game_list.h"
#include "platform/fs.h"
#include "platform/paths.h"

namespace ui {

namespace {

// The real 45,294-set list (2.6 MB) is read and sorted in some 35 ms: at once, as before.
// Ten times that takes most of a second, which the window must not wait for.
constexpr std::uint64_t kBackgroundFrom = 8u << 20;

}  // namespace

struct ListSteps::Done {
    std::unique_ptr<platform::PathMap> paths;  // the worker tab's own copy
    std::optional<arcade::ArcadeTab> tab;
    arcade::TabEffects fx;
    std::exception_ptr error;
};

ListSteps::ListSteps(arcade::ArcadeTab& tab, const platform::PathMap& paths, Apply apply, QObject* parent)
    : QObject(parent), tab_(tab), paths_(paths), apply_(std::move(apply)), backgroundFrom_(kBackgroundFrom) {}

ListSteps::~ListSteps() {
    // The worker touches nothing of the window; its result is simply not taken.
    if (worker_.joinable()) worker_.join();
}

bool ListSteps::big() const {
    if (backgroundFrom_ == 0) return true;
    const auto stamp = platform::fileStamp(paths_.native(arcade::kGameList));
    return stamp && stamp->size >= backgroundFrom_;
}

void ListSteps::run(Kind kind, Step step) {
    if (!busy() && !big()) {
        apply_(step(tab_));
        return;
    }
    if (!waiting_.empty() && waiting_.back().kind == kind) waiting_.pop_back();
    waiting_.push_back({kind, std::move(step)});
    if (busy()) return;
    startNext();
    emit busyChanged(true);
}

void ListSteps::startNext() {
    Step step = std::move(waiting_.front().step);
    waiting_.pop_front();
    auto done = std::make_shared<Done>();
    done->paths = std::make_unique<platform::PathMap>(paths_);
    done->tab.emplace(tab_.forStep(*done->paths));
    running_ = done;
    worker_ = std::thread([this, done, step = std::move(step)] {
        try {
            done->fx = step(*done->tab);
        } catch (...) {
            done->error = std::current_exception();
        }
        // Queued to the window's thread. This object outlives the worker (its destructor
        // joins it); when it is gone by the time the call would run, Qt drops the call.
        QMetaObject::invokeMethod(this, [this, done] { finished(done); }, Qt::QueuedConnection);
    });
}

// The running step's outcome taken by the window: its state, then its effects.
void ListSteps::take() {
    std::shared_ptr<Done> done = std::move(running_);
    worker_.join();
    if (done->error) std::rethrow_exception(done->error);
    tab_.adopt(std::move(*done->tab));
    apply_(done->fx);
}

void ListSteps::finished(const std::shared_ptr<Done>& done) {
    if (done != running_) return;  // already taken by runNow()
    take();
    // Applying may have shown a message, and a step asked for in its event loop has started.
    if (busy()) return;
    if (waiting_.empty()) emit busyChanged(false);
    else startNext();
}

void ListSteps::runNow(Step step) {
    if (busy()) {
        take();
        while (!waiting_.empty()) {
            Step next = std::move(waiting_.front().step);
            waiting_.pop_front();
            apply_(next(tab_));
        }
        emit busyChanged(false);
    }
    apply_(step(tab_));
}

}  // namespace ui
