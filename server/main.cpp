/*
 * Starts the server program: the Qt application, its title set for the application and through the
 * message box helper, then the server windows rooted in the executable's folder, then the event
 * loop.
 */
#include "qtshared/message_box.h"
#include "server/main_window.h"
#include "server/splash_window.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString title = QStringLiteral("VESKA Server - Die Verbindelwerk für OMSI");
    QApplication::setApplicationName(title);
    veska::setProgramTitle(title);
    veska::ServerWindows<veska::MainWindow> windows(QCoreApplication::applicationDirPath());
    windows.start();
    return app.exec();
}
