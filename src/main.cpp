// The launcher starts in its install folder: every relative path it uses is taken from the
// folder it was started in.
#include <QApplication>
#include <QDir>

#include "ui/mainwindow.h"
#include "ui/prompter.h"
#include "ui/startup.h"
#include "ui/windows.h"

int main(int argc, char** argv) {
    ui::configureMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName("quirn");
    ui::QtPrompter prompter;
    ui::Started started = ui::startLauncher(QDir::currentPath(), prompter);
    if (!started.ok) return 1;
    return app.exec();
}
