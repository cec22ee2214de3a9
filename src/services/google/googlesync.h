#pragma once

#include "eventstore.h"
#include "googlecalendarapi.h"

#include <QObject>
#include <QPointer>

#include <memory>

// Two-way synchronisation of the event store with the user's primary Google calendar: queued
// deletions first, then local changes, then the pull of the window and its merge. The store may
// change while a request is in flight, so every step works on copies and re-reads the store after
// each wait; a change noticed too late asks for one more pass.
//
// A run belongs to the Google account that was signed in when it started. Signing out, another
// account signing in, cancel() or the destruction of this object stop it at once: its requests
// are aborted and nothing it receives afterwards reaches the store or the preferences.
//
// New events are created under an id derived from their local id (GoogleEventId), so an insert
// whose answer was lost is recognised: sending it again gets 409 and links the event, and the
// pull matches the listed event to its local original instead of adding a copy.
class GoogleSync final : public QObject, public EventSynchroniser
{
public:
    static constexpr int defaultRequestsInFlight = 4;

    GoogleSync(GoogleCalendarAPI &api, GoogleSignInClient &signIn);
    ~GoogleSync() override;

    QCoro::Task<> sync(EventStore &store) override;
    void cancel(EventStore &store) override;
    std::optional<QString> remoteIdOfUnlinked(const CalendarEvent &event) const override;

    // Requests sent at once while deleting and pushing; each event's own requests stay in order.
    void setRequestsInFlight(int count) { m_requestsInFlight = qMax(1, count); }

    // One synchronisation run, shared by its coroutines (defined with them).
    struct Run;

private:
    using Error = GoogleAPIClient::Error;
    using RunPtr = std::shared_ptr<Run>;
    struct DeleteQueue;
    struct PushQueue;

    bool isCurrentAccount(const Run &run) const;
    void stop(RunPtr run); // by value: callers pass m_run, which it resets
    QCoro::Task<> runPass(RunPtr run);
    bool checkAccount(EventStore &store, const QString &account);
    QCoro::Task<> sendPendingDeletes(RunPtr run);
    QCoro::Task<> deleteWorker(RunPtr run, std::shared_ptr<DeleteQueue> queue);
    QCoro::Task<> pushLocalChanges(RunPtr run);
    QCoro::Task<> pushWorker(RunPtr run, std::shared_ptr<PushQueue> queue);
    QCoro::Task<> pushOne(RunPtr run, CalendarEvent copy);
    QCoro::Task<> insert(RunPtr run, CalendarEvent copy, std::optional<QString> googleId);
    QCoro::Task<> pullAndMerge(RunPtr run);
    void created(Run &run, const CalendarEvent &pushed, const QString &googleId, const std::optional<QString> &updated);
    void markSynced(EventStore &store, const CalendarEvent &pushed, const QString &googleId,
                    const std::optional<QString> &updated);
    void failed(Run &run, const CalendarEvent &pushed, const Error &error);
    static void recordError(Run &run, const Error &error);

    GoogleCalendarAPI &m_api;
    GoogleSignInClient &m_signIn;
    RunPtr m_run; // the running synchronisation, if any
    int m_requestsInFlight = defaultRequestsInFlight;
};

// Merges a Google listing into a copy of the store's events: updates and new events from Google,
// removals of events cancelled at Google or gone from the inner window. Local changes that Google
// has not received are never overwritten or removed. A listed event whose id was derived from a
// local event's id is that event, even when the answer to its insert never arrived.
QList<CalendarEvent> mergeGoogleEvents(QList<CalendarEvent> events, const GoogleCalendarAPI::FetchResult &listing,
                                       const QStringList &pendingDeletes, const Calendar &calendar,
                                       bool *changed = nullptr);
