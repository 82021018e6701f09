/*
 * Runs the full rom folder audit in a progress window, keeps the audit it returns, binds a live
 * audit to it and writes the available-games list from it. Watch events arrive through a socket
 * notifier on the live audit's descriptor: liveEvents hands them to the live audit, and armTimer
 * sets a single-shot timer for the moment it next has work due, when liveDue re-audits and
 * publishes only if some set changed. The Why Not and unlock windows read the held audit and do
 * nothing until a first audit exists.
 */
#include "ui/arcade_audit.h"

#include "audit/job.h"
#include "audit/unlock.h"
#include "audit/why_not.h"
#include "setup/rom_scan.h"
#include "ui/audit_run_window.h"
#include "ui/host.h"
#include "ui/subwindow.h"
#include "ui/unlock_window.h"
#include "ui/why_not_window.h"

namespace ui {

ArcadeAudit::ArcadeAudit(Host& host, QObject* parent) : QObject(parent), host_(host) {
    due_.setSingleShot(true);
    connect(&due_, &QTimer::timeout, this, &ArcadeAudit::liveDue);
}

ArcadeAudit::~ArcadeAudit() = default;

void ArcadeAudit::run(const std::string& emulator) {
    app::Session& session = host_.session();
    std::vector<std::string> stored = setup::loadRomFolders(session.paths());
    std::string message;
    std::optional<audit::JobRequest> request = audit::jobRequest(session.paths(), emulator, stored, message);
    if (!request) {
        session.prompter().inform(message);
        return;
    }
    auto* w = own(host_, new AuditRunWindow(std::move(*request)));
    // The folders stored when the run began are moved into the callback, and from there into take,
    // so the list is written against those same folders.
    connect(w, &AuditRunWindow::done, this, [this, w, stored = std::move(stored)]() mutable {
        if (!w->result().audit) return;  // the window says why; the old audit stays
        take(std::move(w->result().audit), std::move(stored));
    });
    openOver(w, host_.mainWindow(), false);
    w->start();
}

void ArcadeAudit::take(std::unique_ptr<audit::Audit> a, std::vector<std::string> storedFolders) {
    // The notifier and timer are dropped first, so no watch event or due moment reaches the live
    // audit while it is moved to the new audit.
    notifier_.reset();
    due_.stop();
    audit_ = std::move(a);
    storedFolders_ = std::move(storedFolders);
    // A live audit that already exists is pointed at the new audit instead of being built again.
    if (live_) live_->rebind(*audit_);
    else live_ = std::make_unique<audit::LiveAudit>(*audit_);
    // A negative descriptor means there is nothing to watch: no notifier is made, and the list
    // changes only on the next Audit.
    if (live_->descriptor() >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(live_->descriptor(), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &ArcadeAudit::liveEvents);
    }
    publish();
}

// The available-games list from the audit; a list that cannot be written keeps the old one,
// and the user is told why.
void ArcadeAudit::publish() {
    app::Session& session = host_.session();
    const std::optional<std::vector<core::Record>> games = session.catalog().read(setup::kGameList, 3);
    if (!games) {
        session.prompter().inform("The game list cannot be read: the available games stay as they were.");
        return;
    }
    const platform::FileResult written = audit::publishAvailable(session.paths(), *audit_, *games, storedFolders_);
    if (!written.ok()) {
        session.prompter().inform("The available games cannot be saved: " + written.reason + ".");
        return;
    }
    emit availableChanged();
}

void ArcadeAudit::liveEvents() {
    live_->takeEvents(audit::LiveClock::now());
    armTimer();
}

void ArcadeAudit::armTimer() {
    const auto next = live_->nextDue();
    if (!next) return;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*next - audit::LiveClock::now());
    // Rounding down to milliseconds could fire just before the due moment, so one is added: 30.4
    // ms ahead gives 30 and starts as 31; a moment already past clamps to 0 and starts as 1.
    due_.start(static_cast<int>(std::max<std::int64_t>(wait.count(), 0)) + 1);
}

void ArcadeAudit::liveDue() {
    const audit::UpdateResult r = live_->apply(audit::LiveClock::now());
    // Events that change no set's result leave the written list alone.
    if (!r.changed.empty()) publish();
    armTimer();
}

bool ArcadeAudit::startable(const std::string& set) const {
    if (!audit_) return false;
    const audit::SetResult r = audit_->result(set);
    const bool whole = r.status == audit::Status::Complete || r.status == audit::Status::NothingNeeded;
    return whole && r.folder != audit::kNoFolder;
}

void ArcadeAudit::whyNot(const std::string& set) {
    if (!audit_) return;
    auto* w = own(host_, new WhyNotWindow);
    w->showSet(audit::whyNot(*audit_, set));
    openOver(w, host_.mainWindow(), false);
}

void ArcadeAudit::unlock() {
    if (!audit_) return;
    auto* w = own(host_, new UnlockWindow);
    w->showRows(audit::unlockRows(*audit_, audit::rankUnlocks(*audit_)));
    connect(w, &UnlockWindow::setChosen, this, &ArcadeAudit::setChosen);
    openOver(w, host_.mainWindow(), false);
}

}  // namespace ui
