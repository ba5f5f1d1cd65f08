// Test entry: a headless application object, so fonts, painters and printers
// work as they do in the program.
#include "engine/cellrender.h"
#include <QApplication>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <gtest/gtest.h>

namespace {

// Tests reach nothing beyond this machine: a request for any other host goes
// to a proxy on a port where nothing listens and fails at once, without even
// a name look-up (a window started without arguments schedules the update
// check, which would otherwise ask the real service).
class TLoopbackOnly : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        const QString host = query.peerHostName();
        const QHostAddress address(host);
        if (host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1)};
    }
};

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvelan"));
    QApplication::setApplicationName(QStringLiteral("SheetcrafterTests"));
    InstallFontSubstitutes();
    QNetworkProxyFactory::setApplicationProxyFactory(new TLoopbackOnly);
    return RUN_ALL_TESTS();
}
