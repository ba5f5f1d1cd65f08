/*
 * Builds a frameless, always-on-top about dialog: a raised frame holding a painted picture band, a
 * bold version line, a link that opens the homepage through the help service, a support line and a
 * default OK button that accepts the dialog. The band paints a dark vertical gradient, the program
 * icon from resources scaled to the band's height, and the application name beside it. The version
 * comes from a build-time macro.
 */
#include "app/about.h"
#include "services/help.h"
#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

QString ProgramVersion()
{
    // SC_VERSION must be defined at build time as a string literal, since QStringLiteral accepts
    // only a literal.
    return QStringLiteral(SC_VERSION);
}

namespace {

// The product picture: the program icon on a dark band.
class TProductPicture : public QFrame {
public:
    explicit TProductPicture(QWidget *parent) : QFrame(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setFixedHeight(96);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QFrame::paintEvent(e);
        QPainter p(this);
        const QRect r = contentsRect();
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0x4a, 0x55, 0x68));
        g.setColorAt(1, QColor(0x23, 0x29, 0x33));
        p.fillRect(r, g);
        QSvgRenderer svg(QStringLiteral(":/icons/sheetcrafter.svg"));
        // The icon is square and leaves 10 pixels above and below it; the frame's fixed height of
        // 96 bounds the contents height that this side is taken from.
        const int side = r.height() - 20;
        if (svg.isValid())
            svg.render(&p, QRectF(r.left() + 14, r.top() + 10, side, side));
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 1.8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // The text starts 28 pixels past the icon's width. With the icon's 14-pixel left offset,
        // that leaves a 14-pixel gap after the icon. The text stops 8 pixels short of the right
        // edge.
        p.drawText(r.adjusted(side + 28, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QApplication::applicationName());
    }
};

}  // namespace

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About Sheetcrafter"));
    setFixedSize(303, 235);
    auto *frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *lay = new QVBoxLayout(frame);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->addWidget(new TProductPicture(frame));

    LA_Version = new QLabel(frame);
    LA_Version->setObjectName(QStringLiteral("LA_Version"));
    LA_Version->setAlignment(Qt::AlignCenter);
    QFont vf = LA_Version->font();
    vf.setBold(true);
    LA_Version->setFont(vf);
    auto *shadow = new QGraphicsDropShadowEffect(LA_Version);
    shadow->setOffset(1, 1);
    // Zero blur with a 1-pixel offset draws a sharp white copy behind the text, for an engraved
    // look.
    shadow->setBlurRadius(0);
    shadow->setColor(Qt::white);
    LA_Version->setGraphicsEffect(shadow);
    lay->addWidget(LA_Version);

    LA_Website2 = new QLabel(frame);
    LA_Website2->setObjectName(QStringLiteral("LA_Website2"));
    LA_Website2->setAlignment(Qt::AlignRight);
    LA_Website2->setText(QStringLiteral("<a href=\"home\" style=\"color:navy\">www.orvelan.com</a>"));
    LA_Website2->setCursor(Qt::PointingHandCursor);
    // The link's href is ignored, so any activation opens the homepage.
    connect(LA_Website2, &QLabel::linkActivated, this, [this] { OpenHomepage(this); });
    lay->addWidget(LA_Website2);

    auto *support = new QLabel(tr("Support: support@orvelan.com"), frame);
    support->setObjectName(QStringLiteral("laSupport"));
    lay->addWidget(support);
    lay->addStretch(1);

    auto *ok = new QPushButton(tr("OK"), frame);
    ok->setObjectName(QStringLiteral("bbOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(ok, 0, Qt::AlignHCenter);

    // This call comes last because it writes to LA_Version, which must already exist.
    SetVersion(ProgramVersion());
}

void TAboutBox::SetVersion(const QString &version)
{
    LA_Version->setText(tr("Version %1").arg(version));
}
