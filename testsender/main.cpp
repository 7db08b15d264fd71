/*
 * Qt entry point: sets the message-box title, then shows the test sender window for the
 * executable's folder and runs the event loop until it closes.
 */
#include "qtshared/message_box.h"
#include "testsender/main_window.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    veska::setProgramTitle(QStringLiteral("QRW - VESKA Test Tool"));
    veska::TestSenderWindow window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
