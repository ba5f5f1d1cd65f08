#include "common/httpsserver.h"
#include "common/testutil.h"
#include <QFile>
#include <QMutexLocker>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace testutil {

namespace {

// One certificate for the whole test run: making a key takes a moment.
struct TCertFiles {
    // Holds the certificate and key files made once by openssl. When making them fails, ok stays
    // false and error gives the reason.
    QTemporaryDir dir;
    QString cert, key, error;
    bool ok = false;
    TCertFiles()
    {
        cert = dir.filePath("cert.pem");
        key = dir.filePath("key.pem");
        if (!haveTool("openssl")) {
            error = "openssl is not installed";
            return;
        }
        QString out;
        const int rc = runTool("openssl",
                               {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                                "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"},
                               &out);
        ok = rc == 0 && QFile::exists(cert) && QFile::exists(key);
        if (!ok)
            error = "openssl could not make a certificate: " + out;
    }
};

TCertFiles &Certs()
{
    // The static is built on the first call and kept until exit, so every server in the run shares
    // one certificate.
    static TCertFiles files;
    return files;
}

// Gives the reason phrase for the status line; any other status gets "Status".
QByteArray Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

struct THttpsServer::Impl : QTcpServer {
    QSslCertificate cert;
    QSslKey key;
    mutable QMutex mutex;
    QHash<QString, THttpAnswer> answers;
    QStringList requests;

    void Respond(QSslSocket *s, const THttpAnswer &a)
    {
        // With never set, nothing is written and the socket stays open, so the client waits.
        if (a.never)
            return;
        // Content-Length counts the body and the filler, so a 10-byte body with 1,000 bytes of
        // filler announces 1010.
        const qint64 length = a.body.size() + a.filler;
        s->write("HTTP/1.1 " + QByteArray::number(a.status) + ' ' + Reason(a.status) +
                 "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(length) +
                 "\r\nConnection: close\r\n\r\n" + a.body);
        if (a.filler <= 0) {
            s->disconnectFromHost();
            return;
        }
        // The filler goes out as the client takes it.
        auto left = std::make_shared<qint64>(a.filler);
        // Writes 64 KiB chunks while less than 256 KiB is pending, and is called again on each
        // encryptedBytesWritten. Once left reaches 0 it is set to -1, so later signals neither
        // write more nor disconnect again.
        auto more = [s, left] {
            while (*left > 0 && s->encryptedBytesToWrite() + s->bytesToWrite() < 256 * 1024) {
                const qint64 n = std::min<qint64>(*left, 64 * 1024);
                s->write(QByteArray(int(n), 'x'));
                *left -= n;
            }
            if (*left == 0) {
                *left = -1;
                s->disconnectFromHost();
            }
        };
        connect(s, &QSslSocket::encryptedBytesWritten, s, more);
        more();
    }

protected:
    void incomingConnection(qintptr fd) override
    {
        auto *s = new QSslSocket(this);
        // A descriptor the socket cannot take is dropped with the socket.
        if (!s->setSocketDescriptor(fd)) {
            delete s;
            return;
        }
        s->setLocalCertificate(cert);
        s->setPrivateKey(key);
        // The server does not ask clients for a certificate.
        s->setPeerVerifyMode(QSslSocket::VerifyNone);
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        // Bytes collect until the blank line ending the head. answered limits each connection to
        // one answer, and later bytes are appended but ignored.
        connect(s, &QSslSocket::readyRead, s, [this, s, buffer, answered] {
            buffer->append(s->readAll());
            if (*answered)
                return;
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            *answered = true;
            const QByteArray head = buffer->left(end);
            const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
            // The path is the request line's second token, so "GET /v?product=x HTTP/1.1" gives
            // "/v?product=x". A line with a single token gives an empty path.
            const QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
            THttpAnswer a;
            {
                QMutexLocker lock(&mutex);
                requests << QString::fromLatin1(head);
                // A path without an answer gets 404 with the body "not here".
                a = answers.value(path, THttpAnswer{404, "not here", 0, 0, false});
            }
            // The timer's context is the socket, so a socket already deleted during the delay
            // receives no answer.
            QTimer::singleShot(a.delayMs, s, [this, s, a] { Respond(s, a); });
        });
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        s->startServerEncryption();
    }
};

THttpsServer::THttpsServer() : d(std::make_unique<Impl>()) {}

// After Start, Impl lives on the server thread, so it is deleted there through a blocking queued
// call before the thread is stopped and freed. Without a successful move, the unique_ptr deletes
// Impl here.
THttpsServer::~THttpsServer()
{
    if (m_savedDefault)
        QSslConfiguration::setDefaultConfiguration(*m_savedDefault);
    QThread *thread = d->thread();
    if (thread != QThread::currentThread()) {
        Impl *impl = d.release();
        QMetaObject::invokeMethod(impl, [impl] { delete impl; }, Qt::BlockingQueuedConnection);
        thread->quit();
        thread->wait();
        delete thread;
    }
}

bool THttpsServer::Start(QString *why)
{
    TCertFiles &files = Certs();
    if (!files.ok) {
        if (why)
            *why = files.error;
        return false;
    }
    QFile c(files.cert), k(files.key);
    c.open(QIODevice::ReadOnly);
    k.open(QIODevice::ReadOnly);
    m_cert = QSslCertificate(c.readAll(), QSsl::Pem);
    d->cert = m_cert;
    // The key is read as EC, matching the key type openssl is asked to make.
    d->key = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
    if (m_cert.isNull() || d->key.isNull()) {
        if (why)
            *why = "the certificate could not be read (no TLS backend?)";
        return false;
    }
    // Listening happens on the server thread so the accepted sockets belong to it. The blocking
    // call makes ok and m_port final before Start returns, and port 0 lets the system pick a free
    // port.
    auto *thread = new QThread;
    d->moveToThread(thread);
    thread->start();
    bool ok = false;
    QMetaObject::invokeMethod(
        d.get(),
        [this, &ok] {
            ok = d->listen(QHostAddress::LocalHost, 0);
            m_port = d->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (!ok && why)
        *why = "no port could be opened";
    return ok;
}

void THttpsServer::TrustByDefault()
{
    // The original default is saved only on the first call. Each call builds from that saved copy,
    // so repeated calls add the certificate once.
    if (!m_savedDefault)
        m_savedDefault = std::make_unique<QSslConfiguration>(QSslConfiguration::defaultConfiguration());
    QSslConfiguration c = *m_savedDefault;
    c.addCaCertificate(m_cert);
    QSslConfiguration::setDefaultConfiguration(c);
}

QUrl THttpsServer::Url(const QString &path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void THttpsServer::Answer(const QString &path, const THttpAnswer &answer)
{
    QMutexLocker lock(&d->mutex);
    d->answers.insert(path, answer);
}

QStringList THttpsServer::Requests() const
{
    QMutexLocker lock(&d->mutex);
    return d->requests;
}

// Binds a free port and closes it at once, so nothing of this server listens there afterwards.
quint16 THttpsServer::ClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace testutil
