#pragma once
// The rom folder audit in progress, `AuditRun` ("Rom Audit"): archives read so far, a
// progress bar and "Cancel"; then the tally, and "Cancel" becomes "Close".
//
// The audit (audit::runJob) runs on a worker thread; the window reads the shared counters ten
// times a second and stays live. Cancel, Esc and the close box stop it; the previous audit
// and available list stay. When it ends, done() tells the owner, which takes the audit.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <thread>

#include "audit/job.h"
#include "ui/subwindow.h"

namespace ui {

class AuditRunWindow : public SubWindow {
    Q_OBJECT
public:
    explicit AuditRunWindow(audit::JobRequest request);
    ~AuditRunWindow() override;

    void start();
    bool running() const { return running_; }
    // The outcome; the owner may move the audit out of it.
    audit::JobResult& result() { return result_; }

    QLabel* lblAuditTitle{};
    QLabel* lblAuditCount{};
    QProgressBar* barAudit{};
    QLabel* lblAuditResult{};
    QPushButton* cmdAuditCancel{};

signals:
    void done();

protected:
    void closeEvent(QCloseEvent* ev) override;

private:
    void showProgress();
    void finished();
    void cancel();

    audit::JobRequest request_;
    audit::JobProgress progress_;
    audit::JobResult result_;
    std::thread worker_;
    QTimer ticker_;
    bool running_ = false;
    bool closeWhenDone_ = false;
};

}  // namespace ui
