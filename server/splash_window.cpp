/*
 * Builds the frameless splash window: a white rounded shape, a picture painted in code, a waiting
 * text and a hidden button. The window's mask is made from its own rendering, so only the drawn
 * shape shows even without a compositor. A repeating timer of kHandOverMs presses the hidden
 * button, and the button's handler shows the main window, when one is set, and hides the splash.
 */
#include "server/splash_window.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

namespace veska {
namespace {

constexpr int kWidth = 444;
constexpr int kHeight = 233;

// The rounded rectangle that is all of the window that shows.
class RoundedShape : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x1f, 0x3a, 0x68), 2));
        p.setBrush(Qt::white);
        // Inset by one pixel so that the 2-pixel pen stays inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 18, 18);
    }
};

} // namespace

QPixmap SplashWindow::picture()
{
    QPixmap pix(424, 129);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 129);
    sky.setColorAt(0, QColor(0x1f, 0x3a, 0x68));
    sky.setColorAt(1, QColor(0x4a, 0x78, 0xb8));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0, 0, 424, 129), 10, 10);

    // A gauge dial on the left.
    const QPointF centre(66, 70);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the arc starts at -30° and sweeps 240°
    // counter-clockwise, leaving the dial open at the bottom.
    p.drawArc(QRectF(centre.x() - 44, centre.y() - 44, 88, 88), -30 * 16, 240 * 16);
    p.setPen(QPen(QColor(0xff, 0x9a, 0x1f), 4, Qt::SolidLine, Qt::RoundCap));
    // The needle points to the upper right from the dial centre.
    p.drawLine(centre, centre + QPointF(28, -26));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, 6, 6);

    // A row of indicator lamps under the name.
    const QColor lamps[] = {QColor(0x3c, 0xd0, 0x5a), QColor(0xff, 0xc8, 0x2a), QColor(0xe8, 0x3a, 0x2e),
                            QColor(0x3c, 0xa0, 0xff), QColor(0x3c, 0xd0, 0x5a), QColor(0xff, 0xc8, 0x2a)};
    for (int i = 0; i < 6; ++i) {
        p.setBrush(lamps[i]);
        // The lamps sit 22 pixels apart, centred at x 150, 172, … 260 on y 100.
        p.drawEllipse(QPointF(150 + 22 * i, 100), 7, 7);
    }

    // The style hint lets Qt fall back to a sans-serif font when this one is missing.
    QFont f(QStringLiteral("Century Gothic"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(46);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(136, 16, 280, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VESKA"));
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(290, 88, 126, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Server"));
    p.end();
    return pix;
}

SplashWindow::SplashWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form2"));
    // The translucent background lets the corners outside the rounded rectangle stay unpainted.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth, kHeight);

    auto *shape = new RoundedShape(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setGeometry(0, 0, kWidth, kHeight);

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    // At x 11 the 424-pixel picture ends at 435, inside the 444-pixel window.
    image->setGeometry(11, 40, 424, 129);
    image->setPixmap(picture());

    auto *text = new QLabel(QStringLiteral("VESKA Server wird initialisiert. Bitte warten..."), this);
    text->setObjectName(QStringLiteral("Label1"));
    QFont f(QStringLiteral("Century Gothic"));
    f.setStyleHint(QFont::SansSerif);
    text->setFont(f);
    text->setGeometry(14, 182, 369, 20);

    handOver_ = new QPushButton(QStringLiteral("Button8"), this);
    handOver_->setObjectName(QStringLiteral("Button8"));
    // Kept hidden because only the timer presses it.
    handOver_->hide();
    connect(handOver_, &QPushButton::clicked, this, &SplashWindow::Button8Click);

    // Centred on the primary screen's free area; with no screen the window keeps its default
    // position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));

    timer_.setObjectName(QStringLiteral("Timer1"));
    timer_.setInterval(kHandOverMs);
    connect(&timer_, &QTimer::timeout, this, &SplashWindow::Timer1Timer);
    timer_.start();

    // Called last, once the size and all children exist, so the mask also covers the picture and
    // the text.
    takeDrawnShape();
}

void SplashWindow::takeDrawnShape()
{
    // Without a compositor the see-through parts of a translucent window
    // show black; shaped to what it draws, the window shows what lies behind
    // it there, and a compositor still blends the drawn edges.
    QImage drawn(size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    // A threshold decides whether the partly transparent edge pixels of the rounded shape stay in
    // the mask.
    setMask(QBitmap::fromImage(drawn.createAlphaMask(Qt::ThresholdAlphaDither)));
}

// The timer presses the button instead of calling the handler, so the hand-over goes through the
// button's clicked signal.
void SplashWindow::Timer1Timer() { handOver_->click(); }

void SplashWindow::Button8Click()
{
    // With no main window set, the splash only hides.
    if (main_)
        main_->show();
    hide();
}

} // namespace veska
