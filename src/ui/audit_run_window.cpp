/*
 * Shows a rom folder audit while it runs on a worker thread and reports its tally when it ends.
 * start() hands the request to audit::runJob on worker_, and both sides share progress_: the
 * worker fills its counters and reads its cancel flag. A 100 ms ticker_ turns the counters into
 * text and a bar position on the window's thread. The worker then posts the result back to
 * finished(), which joins the thread, shows the outcome and emits done(). Closing during a run
 * only cancels; the window closes when finished() runs.
 */
#include "ui/audit_run_window.h"

#include <QCloseEvent>
#include <QMetaObject>

#include "facts/changes.h"
#include "ui/controls.h"
#include "ui/util.h"

namespace ui {

AuditRunWindow::AuditRunWindow(audit::JobRequest request)
    : SubWindow("AuditRun", "Rom Audit", QSize(px(380), px(170))), request_(std::move(request)) {
    lblAuditTitle = label(this, "lblAuditTitle",
                          toQ("Looking for every file of the sets of " + request_.emulator + " in the rom folders..."),
                          12, 10, 356, 20);
    lblAuditCount = label(this, "lblAuditCount", "", 12, 36, 356, 20);
    barAudit = new QProgressBar(this);
    barAudit->setObjectName("barAudit");
    barAudit->setGeometry(px(12), px(62), px(356), px(20));
    barAudit->setTextVisible(false);
    lblAuditResult = label(this, "lblAuditResult", "", 12, 88, 356, 40);
    lblAuditResult->setWordWrap(true);
    cmdAuditCancel = button(this, "cmdAuditCancel", "Cancel", 268, 134, 100, 26, kBrowseColour);
    // While running, the one button cancels, and after finished() has renamed it "Close" the same
    // button closes the window.
    connect(cmdAuditCancel, &QPushButton::clicked, this, [this] {
        if (running_) cancel();
        else close();
    });
    ticker_.setInterval(100);
    connect(&ticker_, &QTimer::timeout, this, &AuditRunWindow::showProgress);
}

AuditRunWindow::~AuditRunWindow() {
    // Stops a job still running and waits for its thread, so the worker never touches progress_ or
    // request_ after they are destroyed.
    progress_.cancel = true;
    if (worker_.joinable()) worker_.join();
}

void AuditRunWindow::start() {
    // A second start, even after a finished run, is refused, because the worker thread is joined
    // only in finished() and the destructor.
    if (running_ || worker_.joinable()) return;
    running_ = true;
    // A 0..0 range shows the busy bar until the first tick knows the archive count.
    barAudit->setRange(0, 0);
    ticker_.start();
    worker_ = std::thread([this] {
        audit::JobResult r = audit::runJob(request_, progress_);
        // The result is moved into a call queued to the window's thread, so result_ and the
        // widgets are written only there.
        QMetaObject::invokeMethod(
            this,
            [this, r = std::move(r)]() mutable {
                result_ = std::move(r);
                finished();
            },
            Qt::QueuedConnection);
    });
}

void AuditRunWindow::showProgress() {
    const std::size_t done = progress_.done.load();
    const std::size_t total = progress_.total.load();
    // A total of zero means the job has not yet counted its archives.
    if (total == 0) {
        lblAuditCount->setText("Reading the machine facts...");
        return;
    }
    lblAuditCount->setText(toQ(facts::groupedCount(done) + " of " + facts::groupedCount(total) + " archives read"));
    // The range is clamped to int; a done count above the total still shows a full bar, for
    // example done 3100 of total 3000 gives 3000.
    barAudit->setRange(0, static_cast<int>(std::min<std::size_t>(total, INT32_MAX)));
    barAudit->setValue(static_cast<int>(std::min(done, total)));
}

void AuditRunWindow::cancel() {
    progress_.cancel = true;
    cmdAuditCancel->setEnabled(false);
    lblAuditResult->setText("Cancelling...");
}

void AuditRunWindow::finished() {
    // The queued call runs after the worker has posted it, so this join only waits for the thread
    // to return.
    if (worker_.joinable()) worker_.join();
    running_ = false;
    ticker_.stop();
    // One last read, so the count matches the final counters even between ticks.
    showProgress();
    barAudit->setRange(0, 1);
    // The bar is full only when the result holds an audit; a cancelled or failed job leaves it
    // empty.
    barAudit->setValue(result_.audit ? 1 : 0);
    lblAuditResult->setText(toQ(result_.message));
    cmdAuditCancel->setText("Close");
    cmdAuditCancel->setEnabled(true);
    emit done();
    if (closeWhenDone_) close();
}

void AuditRunWindow::closeEvent(QCloseEvent* ev) {
    if (!running_) {
        SubWindow::closeEvent(ev);
        return;
    }
    // The close is refused while running and is taken up again by finished() once the cancelled
    // job returns.
    closeWhenDone_ = true;
    cancel();
    ev->ignore();
}

}  // namespace ui
