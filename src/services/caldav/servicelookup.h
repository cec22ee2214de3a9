#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>

// One SRV record: a host and port offering a service.
struct ServiceRecord
{
    QString target;
    quint16 port = 0;
    quint16 priority = 0;
    quint16 weight = 0;
};

// What DNS says about one service name ("_caldavs._tcp.example.org"): its SRV records and the
// strings of its TXT records. Empty when the lookup failed, timed out or found nothing.
struct ServiceAnswer
{
    QList<ServiceRecord> records;
    QList<QByteArray> texts;
};

// Looks up a service name in DNS; tests give a fake that answers from a table.
class ServiceLookup
{
public:
    virtual ~ServiceLookup() = default;
    virtual QCoro::Task<ServiceAnswer> lookUp(QString name) = 0;
};

// The system's resolver through QDnsLookup, SRV and TXT asked at once; an answer that takes
// longer than the timeout counts as none, so a silent resolver never holds up signing in.
class DnsServiceLookup : public ServiceLookup
{
public:
    explicit DnsServiceLookup(std::chrono::milliseconds timeout = std::chrono::seconds(3)) : m_timeout(timeout) {}
    QCoro::Task<ServiceAnswer> lookUp(QString name) override;

private:
    std::chrono::milliseconds m_timeout;
};
