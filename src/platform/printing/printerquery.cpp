#include "platform/printing/printerquery.h"
#include "platform/printing/cupsprinter.h"
#include "platform/printing/qprintercaps.h"
#include <QMutex>
#include <QPrinter>
#include <QPrinterInfo>
#include <thread>

// What the query's thread shares with the query: the query, cleared when it
// goes, so that a late answer finds no one to deliver to.
struct TStartPrinterQuery::Shared {
    QMutex lock;
    TStartPrinterQuery *query = nullptr;
};

TStartPrinterQuery::TStartPrinterQuery(QObject *parent)
    : QObject(parent), open(&TStartPrinterQuery::OpenDefault)
{
}

TStartPrinterQuery::~TStartPrinterQuery()
{
    if (m_shared) {
        QMutexLocker l(&m_shared->lock);
        m_shared->query = nullptr;
    }
}

std::unique_ptr<TPrinterCaps> TStartPrinterQuery::OpenDefault(const QString &remembered)
{
    TStartPrinter cups = OpenStartPrinter(remembered);
    if (cups.caps)
        return std::move(cups.caps);
    if (cups.schedulerAnswered)
        return nullptr;
    // No CUPS scheduler: whatever printer Qt's print support knows of.
    const QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(name);
    if (!printer->isValid())
        return nullptr;
    return std::make_unique<TQPrinterCaps>(std::move(printer));
}

void TStartPrinterQuery::Start(const QString &remembered)
{
    if (m_shared)
        return;  // asked once
    m_shared = std::make_shared<Shared>();
    m_shared->query = this;
    std::shared_ptr<Shared> shared = m_shared;
    auto run = open;
    // A thread of its own rather than a pool's: the print system may keep it
    // waiting for long, and the program must be able to end meanwhile.
    std::thread([shared, run, remembered]() {
        // Handed over in a box, as queued calls must be copyable.
        auto box = std::make_shared<std::unique_ptr<TPrinterCaps>>();
        try {
            if (run)
                *box = run(remembered);
        } catch (const std::exception &) {
            box->reset();
        }
        QMutexLocker l(&shared->lock);
        if (!shared->query)
            return;
        // The query cannot go before this is posted (its destructor waits
        // for the lock), and a posted call dies with its receiver.
        QMetaObject::invokeMethod(
            shared->query,
            [q = shared->query, box]() {
                q->m_printer = std::move(*box);
                q->m_answered = true;
                emit q->answered();
            },
            Qt::QueuedConnection);
    }).detach();
}
