/*
 * Shows a fixed-size, frameless, always-on-top start-up window centred on the primary screen,
 * painting a bevelled black panel with the program's icon, name and tagline. Start keeps a
 * callback and arms a single-shot 500 ms timer. When it fires, the window closes, which deletes it
 * because of WA_DeleteOnClose, and then the callback runs if one was given.
 */
#include "app/splash.h"
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(291, 147);
    // With no primary screen the window stays where Qt places it.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        // The callback is moved into a local before close(), so it runs from the local and m_done
        // is left empty while the widget is queued for deletion.
        auto done = std::move(m_done);
        close();
        if (done)
            done();
    });
}

void TSplashForm::Start(std::function<void()> done)
{
    m_done = std::move(done);
    Timer1->start();
}

void TSplashForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // A raised bevel around the picture.
    p.setPen(QColor(0x70, 0x70, 0x70));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    QSvgRenderer svg(QStringLiteral(":/icons/sheetcrafter.svg"));
    // A missing or invalid icon resource leaves the icon area black; the texts are still drawn.
    if (svg.isValid())
        svg.render(&p, QRectF(22, 27, 92, 92));
    QFont f = font();
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(124, 30, width() - 130, 50), Qt::AlignLeft | Qt::AlignVCenter, QApplication::applicationName());
    f.setPixelSize(12);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(0xc0, 0xc0, 0xc0));
    p.drawText(QRect(126, 78, width() - 130, 40), Qt::AlignLeft | Qt::AlignTop,
               tr("Photo layouts and printing"));
}
