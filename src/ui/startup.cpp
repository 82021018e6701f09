#include "ui/startup.h"

#include <malloc.h>

#include <QGuiApplication>
#include <QScreen>

#include "core/settings_store.h"
#include "platform/fs.h"
#include "ui/mainwindow.h"
#include "ui/windows.h"

namespace ui {

void configureMemory() {
    // Fixed values also turn off glibc's raising of these thresholds after a big block is
    // freed, which would keep every later big buffer in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}

Started startLauncher(const QString& installDir, core::Prompter& prompter) {
    return startLauncher(installDir.toStdString(), prompter);
}

Started startLauncher(const std::string& dir, core::Prompter& prompter) {
    Started s;
    platform::PathMap paths(dir, core::loadDriveTable(dir));
    s.main = std::make_unique<MainWindow>(paths, prompter);
    if (!s.main->load()) return s;
    s.ok = true;
    if (auto* screen = QGuiApplication::primaryScreen())
        s.main->move(screen->availableGeometry().center() - s.main->rect().center());
    // The picture is looked for, and shown from, the folder the program started in.
    std::string gif = platform::joinPath(paths.installDir(), "intro.gif");
    if (platform::lookupFile(gif) == std::optional<std::string>("intro.gif")) {
        s.intro = std::make_unique<IntroWindow>(QString::fromStdString(gif));
        MainWindow* main = s.main.get();
        IntroWindow* intro = s.intro.get();
        QObject::connect(intro, &IntroWindow::startClicked, main, [main, intro] {
            intro->close();
            main->show();
        });
        intro->show();
    } else {
        s.main->show();
    }
    return s;
}

}  // namespace ui
