/*
 * Asks the system resolver for the SRV and TXT records of one name at the same time and collects
 * whatever each lookup returned without error. Each lookup gets a single-shot timer that aborts it
 * after m_timeout. Because the timer uses the lookup as its context, it cannot fire after the
 * lookup is destroyed.
 */
#include "servicelookup.h"

#include <QDnsLookup>
#include <QTimer>

#include <QCoroSignal>

#include <memory>

namespace {

// Starts the lookup, aborted (which finishes it with an error) once the timeout passes.
std::unique_ptr<QDnsLookup> startLookup(QDnsLookup::Type type, const QString &name, std::chrono::milliseconds timeout)
{
    auto lookup = std::make_unique<QDnsLookup>(type, name);
    QTimer::singleShot(timeout, lookup.get(), &QDnsLookup::abort);
    lookup->lookup();
    return lookup;
}

QCoro::Task<> finished(QDnsLookup &lookup)
{
    // The wait is skipped when the lookup has already finished, since its finished signal would
    // not come again.
    if (!lookup.isFinished())
        co_await qCoro(&lookup, &QDnsLookup::finished);
}

}

QCoro::Task<ServiceAnswer> DnsServiceLookup::lookUp(QString name)
{
    const std::unique_ptr<QDnsLookup> services = startLookup(QDnsLookup::SRV, name, m_timeout);
    const std::unique_ptr<QDnsLookup> texts = startLookup(QDnsLookup::TXT, name, m_timeout);
    co_await finished(*services);
    co_await finished(*texts);

    ServiceAnswer answer;
    if (services->error() == QDnsLookup::NoError) {
        for (const QDnsServiceRecord &record : services->serviceRecords())
            answer.records.append(ServiceRecord{record.target(), record.port(), record.priority(), record.weight()});
    }
    if (texts->error() == QDnsLookup::NoError) {
        for (const QDnsTextRecord &record : texts->textRecords())
            answer.texts.append(record.values());
    }
    co_return answer;
}
