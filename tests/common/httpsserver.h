#pragma once
// A small HTTPS server on 127.0.0.1 for the tests, on a thread of its own so
// that it answers whatever the test's thread is doing. Its certificate is
// self-signed, made by openssl for this run; clients trust it by adding
// Certificate() to their SSL configuration, never by turning checks off.
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace testutil {

struct THttpAnswer {
    int status = 200;
    QByteArray body;
    // Bytes of filler sent after `body` (a long reply without building it).
    qint64 filler = 0;
    int delayMs = 0;   // before the answer starts
    bool never = false;  // takes the request and answers nothing
};

class THttpsServer {
public:
    THttpsServer();
    ~THttpsServer();
    // False (with the reason) when no certificate could be made or no port
    // opened; tests skip then.
    bool Start(QString *why = nullptr);
    quint16 Port() const { return m_port; }
    QUrl Url(const QString &path) const;
    QSslCertificate Certificate() const { return m_cert; }
    // Adds the certificate to the default SSL configuration, as an
    // authority every request trusts, until the server is gone.
    void TrustByDefault();
    // Answers for a path (query included, as requested: "/v?product=x");
    // unknown paths get 404.
    void Answer(const QString &path, const THttpAnswer &answer);
    // The request heads received so far.
    QStringList Requests() const;
    // A port on 127.0.0.1 where nothing listens (connections are refused).
    static quint16 ClosedPort();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
    quint16 m_port = 0;
    std::unique_ptr<QSslConfiguration> m_savedDefault;
    QSslCertificate m_cert;
};

}  // namespace testutil
