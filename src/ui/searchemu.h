#pragma once
// The drive search window `searchemu` ("Search for Emus"), opened modeless by "Auto Search"
// on the Setup tab; the main window stays in use. The walk runs on a worker thread
// (setup::BackgroundSearch) so the window keeps painting and "Done" can stop it; every hit
// is written to the registry here, on the window's thread, in the order the walk found it.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <optional>

#include "setup/emu_search.h"
#include "ui/subwindow.h"

namespace ui {

class Host;

// What the labels show, held between the walk's reports.
struct SearchView {
    std::string driveText;      // Label9
    std::string searchingFor;   // Label2: the folder being walked, then "FINISHED"
    std::string pattern;        // Label1 (hidden): the pattern of the latest hit
    std::size_t found = 0;      // Label5
    std::size_t records = 0;    // Label7: every record of the list is searched in the one walk
    bool running = false;
};

class SearchEmuWindow : public SubWindow {
    Q_OBJECT
public:
    explicit SearchEmuWindow(Host& host);
    ~SearchEmuWindow() override;

    // "Auto Search": both counters back to "0" (unless a search is running) and shown.
    void reset();
    const SearchView& view() const { return view_; }
    bool running() const { return view_.running; }
    Host& host() const { return host_; }

    QComboBox* Drive1{};
    QPushButton* Command1{};  // Search
    QPushButton* Command2{};  // Done
    QLabel* Label1{};
    QLabel* Label2{};
    QLabel* Label3{};
    QLabel* Label4{};
    QLabel* Label5{};
    QLabel* Label6{};
    QLabel* Label7{};
    QLabel* Label8{};
    QLabel* Label9{};
    QLabel* Label10{};

signals:
    void searchEnded();  // the walk ended or was stopped, and every hit it found is written

private:
    void search();
    void done();
    void collect();  // applies what the worker found since the last call
    void show(const SearchView& v);

    Host& host_;
    SearchView view_;
    std::vector<setup::KnownEmulator> known_;
    std::optional<setup::SearchRegistrar> registrar_;
    std::unique_ptr<setup::BackgroundSearch> search_;
};

// "Auto Search": shows the window (one at a time), counters at "0".
SearchEmuWindow* openEmuSearch(Host& host);

}  // namespace ui
