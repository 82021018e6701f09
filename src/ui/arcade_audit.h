#pragma once
// The rom folder audit on the Arcade(m) tab: "Audit" runs it for the chosen emulator (its
// progress window), the available-games list is written from it, and then it stays live:
// the rom folders are watched, and a zip added, changed or removed audits again only the
// sets that use it and rewrites the list. "Why Not..." and "What Would Unlock The Most..."
// show what it found. The audit itself, and the list's records, are plain logic
// (audit/job.h, audit/live.h); this binds them to the event loop and the windows.
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "audit/audit.h"
#include "audit/live.h"

namespace ui {

class Host;

class ArcadeAudit : public QObject {
    Q_OBJECT
public:
    ArcadeAudit(Host& host, QObject* parent);
    ~ArcadeAudit() override;

    // "Audit": the full audit of `emulator`'s sets, in its progress window.
    void run(const std::string& emulator);
    bool ready() const { return audit_ != nullptr; }
    const audit::Audit* current() const { return audit_.get(); }
    // The audit found every file `set` needs in the rom folders: it can start from there.
    bool startable(const std::string& set) const;
    // "Why Not...": what keeps `set` from being played.
    void whyNot(const std::string& set);
    // "What Would Unlock The Most...": the missing files that would complete the most sets.
    void unlock();

signals:
    // The available-games list was written again: the views that read it read it again.
    void availableChanged();
    // In the unlock window the user asked for a set: show it in the list.
    void setChosen(const QString& set);

private:
    void take(std::unique_ptr<audit::Audit> a, std::vector<std::string> storedFolders);
    void publish();
    void liveEvents();
    void liveDue();
    void armTimer();

    Host& host_;
    std::unique_ptr<audit::Audit> audit_;
    std::unique_ptr<audit::LiveAudit> live_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer due_;
    std::vector<std::string> storedFolders_;
};

}  // namespace ui
