#include "creator/tesselo.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    veska::creator::Tesselo tesselo(QCoreApplication::applicationDirPath() + QStringLiteral("/"));
    QObject::connect(tesselo.main.get(), &veska::creator::MainWindow::closing, &app, &QApplication::quit);
    tesselo.main->show();
    return app.exec();
}
