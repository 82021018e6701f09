#pragma once
// Runs the Arcade(m) tab's list steps (an emulator, "All Emus", "Available", a category
// chosen) so that the window never waits for a big list: reading and sorting 450,000
// entries takes most of a second, and the window must keep painting and answering meanwhile.
//
// A step over a small game list runs at once, as before. Over a big one it runs on a worker
// thread, on a copy of the tab without its list (ArcadeTab::forStep) and a copy of the path
// map; the window keeps showing the old list until the step is done, then takes the new
// state (ArcadeTab::adopt) and applies the step's effects, on its own thread. Steps asked for
// meanwhile wait and run in order; a waiting step of the same kind as a newer one is dropped
// (arrowing down the emulator combo builds only the list the user stops on).
#include <QObject>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "arcade/arcade_tab.h"

namespace platform { class PathMap; }

namespace ui {

class ListSteps : public QObject {
    Q_OBJECT
public:
    using Step = std::function<arcade::TabEffects(arcade::ArcadeTab&)>;
    using Apply = std::function<void(const arcade::TabEffects&)>;
    enum class Kind { Emulator, AllEmus, Available, Category };

    // `paths` is read at each step (the copy the worker uses is made then).
    ListSteps(arcade::ArcadeTab& tab, const platform::PathMap& paths, Apply apply, QObject* parent);
    ~ListSteps() override;

    // Runs `step` now, or on the worker when the game list is big (see above).
    void run(Kind kind, Step step);
    // Runs `step` now, after every step still running or waiting: for callers that read the
    // tab's list right after (the restore of the last session's view).
    void runNow(Step step);
    bool busy() const { return worker_.joinable(); }
    // The next step would run on the worker.
    bool background() const { return busy() || big(); }
    // Game lists of at least `bytes` bytes are read on the worker (0: every list).
    void setBackgroundFrom(std::uint64_t bytes) { backgroundFrom_ = bytes; }

signals:
    void busyChanged(bool busy);

private:
    struct Waiting {
        Kind kind;
        Step step;
    };
    struct Done;
    bool big() const;
    void startNext();
    void take();
    void finished(const std::shared_ptr<Done>& done);

    arcade::ArcadeTab& tab_;
    const platform::PathMap& paths_;
    Apply apply_;
    std::uint64_t backgroundFrom_;
    std::deque<Waiting> waiting_;
    std::thread worker_;
    std::shared_ptr<Done> running_;
};

}  // namespace ui
