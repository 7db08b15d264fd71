// The splash window on an X server without a compositing window manager:
// where nothing is drawn, the window behind it must show, not black. The
// test runs itself a second time on an Xvfb display of its own to show the
// windows and take a picture of the screen.
#include "server/splash_window.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>

using namespace veska;

namespace {

constexpr QRgb kBehind = qRgb(0, 200, 0);
constexpr int kLongWait = 20000;

// The second run: a green window filling the screen, the splash window in
// front of it, and the screen saved as a picture. Prints the splash
// window's position.
int showSplashOverGreen(int argc, char **argv, const char *picture)
{
    QApplication app(argc, argv);
    QWidget behind(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QPalette pal = behind.palette();
    pal.setColor(QPalette::Window, QColor(kBehind));
    behind.setPalette(pal);
    behind.setAutoFillBackground(true);
    behind.setGeometry(app.primaryScreen()->geometry());
    behind.show();
    if (!QTest::qWaitForWindowExposed(&behind))
        return 2;

    SplashWindow splash;
    splash.timer().stop();
    splash.show();
    if (!QTest::qWaitForWindowExposed(&splash))
        return 3;
    QTest::qWait(500);
    if (!app.primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(picture), "PNG"))
        return 4;
    std::printf("%d %d\n", splash.x(), splash.y());
    return 0;
}

} // namespace

class TestServerSplash : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void outsideTheShapeShowsWhatIsBehind();

private:
    QProcess display_;
    QString displayName_;
};

void TestServerSplash::initTestCase()
{
    // Xvfb picks a free display number and prints it when ready.
    display_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    QVERIFY2(display_.waitForStarted(), "Xvfb is missing (tools/deps.sh installs it)");
    QTRY_VERIFY_WITH_TIMEOUT(display_.canReadLine(), kLongWait);
    displayName_ = QStringLiteral(":") + QString::fromLatin1(display_.readLine().trimmed());
}

void TestServerSplash::cleanupTestCase()
{
    if (display_.state() != QProcess::NotRunning) {
        display_.kill();
        display_.waitForFinished();
    }
}

void TestServerSplash::outsideTheShapeShowsWhatIsBehind()
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("screen.png"));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), displayName_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--show-splash"), picture});
    QVERIFY(run.waitForFinished(kLongWait));
    QCOMPARE(run.exitCode(), 0);
    const QList<QByteArray> at = run.readAllStandardOutput().trimmed().split(' ');
    QCOMPARE(at.size(), 2);
    const QPoint origin(at[0].toInt(), at[1].toInt());

    const QImage screen(picture);
    QVERIFY(!screen.isNull());
    const auto pixel = [&](int x, int y) { return screen.pixel(origin + QPoint(x, y)) & 0xFFFFFF; };
    // Just outside the rounded corners and below the drawn area's edge.
    for (const QPoint corner : {QPoint(1, 1), QPoint(3, 3), QPoint(442, 1), QPoint(1, 231), QPoint(440, 229)})
        QCOMPARE(QString::number(pixel(corner.x(), corner.y()), 16), QString::number(kBehind & 0xFFFFFF, 16));
    // Inside: the white face of the shape and the picture.
    QCOMPARE(QString::number(pixel(222, 20), 16), QStringLiteral("ffffff"));
    QVERIFY(pixel(30, 60) != (kBehind & 0xFFFFFF));
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--show-splash") == 0)
        return showSplashOverGreen(argc, argv, argv[2]);
    QApplication app(argc, argv);
    TestServerSplash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_server_splash.moc"
