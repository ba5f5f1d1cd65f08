#pragma once
// Finding the printer a window starts with, without making the user
// interface wait for the print system.
#include "platform/printercaps.h"
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Asks for the start printer on a thread of its own and reports back on the
// thread that started it. The remembered queue is taken while the scheduler
// offers it, else its default queue; when no CUPS scheduler answers at all,
// the printer Qt's print support names as its default. A query destroyed
// before its answer drops the answer; the thread ends on its own.
class TStartPrinterQuery : public QObject {
    Q_OBJECT
public:
    explicit TStartPrinterQuery(QObject *parent = nullptr);
    ~TStartPrinterQuery() override;

    // Runs on the query's thread; tests replace it.
    std::function<std::unique_ptr<TPrinterCaps>(const QString &remembered)> open;

    void Start(const QString &remembered);
    bool Answered() const { return m_answered; }
    // The printer found (null when there is none); once.
    std::unique_ptr<TPrinterCaps> TakePrinter() { return std::move(m_printer); }

    // The default `open`.
    static std::unique_ptr<TPrinterCaps> OpenDefault(const QString &remembered);

signals:
    // On the thread that called Start.
    void answered();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<TPrinterCaps> m_printer;
    bool m_answered = false;
};
