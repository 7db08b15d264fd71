#include "creator/tesselo.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    veska::creator::Tesselo tesselo(QCoreApplication::applicationDirPath() + QStringLiteral("/"));
    // Closing the main window ends the program, whatever the hidden dialogs say.
    QObject::connect(tesselo.main.get(), &veska::creator::MainWindow::closing, &app, [] { QCoreApplication::exit(0); });
    tesselo.main->show();
    return app.exec();
}
