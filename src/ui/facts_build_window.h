#pragma once
// The machine facts build in progress, `FactsBuild` ("Machine Facts"): how many sets of the
// emulator's list have been read, a progress bar (its end is the number of sets of the facts
// being replaced, when there are some), and "Cancel".
//
// The build (facts::buildFacts) runs on a worker thread of its own; the window reads its
// progress from the shared counters ten times a second, so it stays live and painted all
// along. "Cancel", Esc and the close box all ask the build to stop; the window closes once
// the build has ended and the old facts are safe. When the build ends the window shows the
// outcome, "Cancel" becomes "Close", and built() tells the owner (which may then show what
// changed, or the message).
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <thread>

#include "facts/build.h"
#include "ui/subwindow.h"

namespace ui {

class FactsBuildWindow : public SubWindow {
    Q_OBJECT
public:
    explicit FactsBuildWindow(facts::BuildRequest request);
    ~FactsBuildWindow() override;

    // Starts the build (once).
    void start();
    bool running() const { return running_; }
    const facts::BuildResult& result() const { return result_; }

    QLabel* lblFactsTitle{};
    QLabel* lblFactsCount{};
    QProgressBar* barFacts{};
    QLabel* lblFactsResult{};
    QPushButton* cmdFactsCancel{};

signals:
    // The build has ended, any way; result() holds how.
    void built();

protected:
    void closeEvent(QCloseEvent* ev) override;

private:
    void showProgress();
    void finished();
    void cancel();

    facts::BuildRequest request_;
    facts::BuildProgress progress_;
    facts::BuildResult result_;
    std::thread worker_;
    QTimer ticker_;
    bool running_ = false;
    bool closeWhenDone_ = false;
};

}  // namespace ui
