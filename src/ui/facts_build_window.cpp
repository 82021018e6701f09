/*
 * Shows the build of an emulator's machine facts while facts::buildFacts runs on a worker thread,
 * then shows its message. The worker and the window share progress_: the worker raises the set
 * count and the expected total, and reads the cancel flag. The window's ticker reads the count and
 * total and draws them. start() launches the worker, which queues the result back to finished().
 * finished() joins the thread, draws the final bar and emits built(). Closing during a build
 * cancels it first and lets finished() close the window.
 */
#include "ui/facts_build_window.h"

#include <QCloseEvent>
#include <QMetaObject>

#include "facts/changes.h"
#include "ui/controls.h"
#include "ui/util.h"

namespace ui {

namespace {

// Ten progress reads a second.
constexpr int kTickMillis = 100;

}  // namespace

FactsBuildWindow::FactsBuildWindow(facts::BuildRequest request)
    : SubWindow("FactsBuild", "Machine Facts", QSize(px(380), px(170))), request_(std::move(request)) {
    lblFactsTitle = label(this, "lblFactsTitle",
                          toQ("Reading the machines of " + request_.emulator + " from its own list..."), 12, 10, 356, 20);
    lblFactsCount = label(this, "lblFactsCount", "", 12, 36, 356, 20);
    barFacts = new QProgressBar(this);
    barFacts->setObjectName("barFacts");
    barFacts->setGeometry(px(12), px(62), px(356), px(20));
    barFacts->setTextVisible(false);
    lblFactsResult = label(this, "lblFactsResult", "", 12, 88, 356, 40);
    lblFactsResult->setWordWrap(true);
    cmdFactsCancel = button(this, "cmdFactsCancel", "Cancel", 268, 134, 100, 26, kBrowseColour);
    // The same button cancels a running build and closes the window once finished() has renamed it
    // "Close".
    connect(cmdFactsCancel, &QPushButton::clicked, this, [this] {
        if (running_) cancel();
        else close();
    });
    ticker_.setInterval(kTickMillis);
    connect(&ticker_, &QTimer::timeout, this, &FactsBuildWindow::showProgress);
    // Shows "0 sets read" before the build starts.
    showProgress();
}

FactsBuildWindow::~FactsBuildWindow() {
    // The worker must stop before progress_ and request_ are destroyed, so the flag is raised
    // before the join.
    progress_.cancel = true;
    if (worker_.joinable()) worker_.join();
}

void FactsBuildWindow::start() {
    // After one run the thread stays joined only through finished(), so a window builds at most
    // once.
    if (running_ || worker_.joinable()) return;
    running_ = true;
    barFacts->setRange(0, 0);  // busy until the number of sets is known
    ticker_.start();
    worker_ = std::thread([this] {
        facts::BuildResult r = facts::buildFacts(request_, progress_);
        // Back on the window's thread; dropped if the window is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, r = std::move(r)]() mutable {
                result_ = std::move(r);
                finished();
            },
            Qt::QueuedConnection);
    });
}

void FactsBuildWindow::showProgress() {
    const std::uint64_t sets = progress_.sets.load();
    const std::uint64_t expected = progress_.expected.load();
    // The word follows the count: 1 gives "1 set read", 0 or 2 give "sets".
    lblFactsCount->setText(toQ(facts::groupedCount(sets) + (sets == 1 ? " set read" : " sets read")));
    // Until the worker knows the expected total, the bar stays busy; once finished() has cleared
    // running_, this no longer moves the bar it set.
    if (running_ && expected > 0) {
        barFacts->setRange(0, static_cast<int>(std::min<std::uint64_t>(expected, INT32_MAX)));
        barFacts->setValue(static_cast<int>(std::min(sets, expected)));
    }
}

void FactsBuildWindow::cancel() {
    progress_.cancel = true;
    cmdFactsCancel->setEnabled(false);
    lblFactsResult->setText("Cancelling...");
}

void FactsBuildWindow::finished() {
    // finished() is reached through the queued call, so the worker has already produced its result
    // and the join returns at once.
    if (worker_.joinable()) worker_.join();
    running_ = false;
    ticker_.stop();
    showProgress();
    const int sets = static_cast<int>(std::min<std::uint64_t>(result_.sets, INT32_MAX));
    // A range of at least 1 keeps the bar from going back to busy when no set was read.
    barFacts->setRange(0, std::max(sets, 1));
    // A successful build fills the bar even with zero sets (range 0..1, value 1). A failed or
    // cancelled one shows the sets it read, so a stop with zero sets leaves it empty.
    barFacts->setValue(result_.ok() ? std::max(sets, 1) : sets);
    lblFactsResult->setText(toQ(result_.message));
    cmdFactsCancel->setText("Close");
    cmdFactsCancel->setEnabled(true);
    // The owner takes the result only after this signal, when result_ holds the final outcome.
    emit built();
    if (closeWhenDone_) close();
}

void FactsBuildWindow::closeEvent(QCloseEvent* ev) {
    if (!running_) {
        SubWindow::closeEvent(ev);
        return;
    }
    // The build ends first (the program stopped, the old facts kept); the window follows.
    closeWhenDone_ = true;
    cancel();
    // The close is refused now, and finished() closes the window after the cancelled build
    // returns.
    ev->ignore();
}

}  // namespace ui
