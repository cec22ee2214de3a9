/*
 * A NotificationCenter for benchmarks that keeps added requests in a list, filters that list by
 * identifier on removal and grants permission on every query, so no platform service is involved.
 */
#pragma once

#include "notificationcenter.h"

// Keeps requests in memory and grants permission, so that only the scheduler's work is measured.
class MemoryNotificationCenter final : public NotificationCenter
{
public:
    QCoro::Task<QList<NotificationRequest>> pendingRequests() override { co_return std::as_const(m_pending); }
    void removePendingRequests(const QStringList &identifiers) override
    {
        // Identifiers that match no request are ignored.
        m_pending.removeIf([&](const NotificationRequest &r) { return identifiers.contains(r.identifier); });
    }
    QCoro::Task<bool> add(NotificationRequest request) override
    {
        m_pending.append(std::move(request));
        co_return true;
    }
    QCoro::Task<NotificationAuthorization> authorizationStatus() override
    {
        co_return NotificationAuthorization::Authorized;
    }
    QCoro::Task<bool> requestAuthorization() override { co_return true; }

    qsizetype count() const { return m_pending.size(); }

private:
    QList<NotificationRequest> m_pending;
};
