#include "googlesync.h"

#include "googleeventid.h"
#include "palette.h"
#include "preferences.h"
#include "uuid.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace {

const QString kNoTitle = QStringLiteral("(No title)");

bool isGone(const GoogleAPIClient::Error &error)
{
    const auto status = GoogleAPIClient::failedStatus(error);
    return status == 404 || status == 410;
}

bool isConflict(const GoogleAPIClient::Error &error)
{
    return GoogleAPIClient::failedStatus(error) == 409;
}

qsizetype indexOfId(const EventList &events, const QString &id)
{
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (events[i].id == id)
            return i;
    }
    return -1;
}

// Copies Google's texts and times onto an event; colour, category, teacher, reminders, link,
// series and local calendar link stay as they are.
void applyGoogleFields(CalendarEvent &event, const GoogleCalendarAPI::GoogleEvent &google,
                       const GoogleCalendarAPI::EventTimes &times, const Calendar &calendar)
{
    event.title = google.summary.value_or(kNoTitle);
    event.notes = google.description.value_or(QString());
    event.location = google.location.value_or(QString());
    event.startTime = times.start;
    event.endTime = times.end;
    event.isAllDay = times.isAllDay;
    event.date = calendar.startOfDay(times.start);
    event.googleUpdated = google.updated;
}

CalendarEvent newEventFromGoogle(const GoogleCalendarAPI::GoogleEvent &google,
                                 const GoogleCalendarAPI::EventTimes &times, const Calendar &calendar)
{
    CalendarEvent event;
    event.id = Uuid::create();
    applyGoogleFields(event, google, times, calendar);
    event.colorName = defaultColourName();
    event.googleEventId = google.id;
    event.isDirty = false;
    return event;
}

// An event Google refused for good waits until the user changes it.
bool needsPush(const EventStore &store, const CalendarEvent &event)
{
    return event.isDirty && !event.localEventId && !store.isSetAside(event);
}

} // namespace

QList<CalendarEvent> mergeGoogleEvents(QList<CalendarEvent> events, const GoogleCalendarAPI::FetchResult &listing,
                                       const QStringList &pendingDeletes, const Calendar &calendar, bool *changed)
{
    bool anyChange = false;
    QSet<QString> liveIds;
    for (const auto &google : listing.events) {
        if (!google.isCancelled())
            liveIds.insert(google.id);
    }
    const QSet<QString> queuedDeletes(pendingDeletes.cbegin(), pendingDeletes.cend());

    // First event of each Google id and of each local id; appended events join them.
    QHash<QString, qsizetype> byGoogleId;
    QHash<QString, qsizetype> byLocalId;
    byGoogleId.reserve(events.size());
    byLocalId.reserve(events.size());
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (events[i].googleEventId && !byGoogleId.contains(*events[i].googleEventId))
            byGoogleId.insert(*events[i].googleEventId, i);
        if (!byLocalId.contains(events[i].id))
            byLocalId.insert(events[i].id, i);
    }

    QSet<QString> cancelledIds;
    for (const auto &google : listing.events) {
        if (google.isCancelled()) {
            cancelledIds.insert(google.id);
            continue;
        }
        const auto times = GoogleCalendarAPI::eventTimes(google, calendar);
        if (!times)
            continue;
        qsizetype index = byGoogleId.value(google.id, -1);
        if (index < 0) {
            // Created from a local event whose insert answer never arrived (or was not saved):
            // link the original instead of adding a second copy. An original still linked to
            // another event that Google lists as live is left alone.
            if (const auto derived = GoogleEventId::parse(google.id)) {
                const qsizetype original = byLocalId.value(derived->localId, -1);
                if (original >= 0 && !events[original].localEventId
                    && (!events[original].googleEventId || !liveIds.contains(*events[original].googleEventId))) {
                    events[original].googleEventId = google.id;
                    byGoogleId.insert(google.id, original);
                    anyChange = true;
                    index = original;
                }
            }
        }
        if (index >= 0) {
            CalendarEvent &local = events[index];
            // Local changes win until they are pushed; an unchanged "updated" means nothing to do.
            if (!local.isDirty && local.googleUpdated != google.updated) {
                const CalendarEvent before = local;
                applyGoogleFields(local, google, *times, calendar);
                anyChange = anyChange || !(before == local);
            }
        } else if (!queuedDeletes.contains(google.id)) {
            events.append(newEventFromGoogle(google, *times, calendar));
            byGoogleId.insert(google.id, events.size() - 1);
            if (!byLocalId.contains(events.last().id))
                byLocalId.insert(events.last().id, events.size() - 1);
            anyChange = true;
        }
    }

    // Deleted at Google: listed as cancelled. An event missing from a listing is never taken as
    // deleted: it may have moved past the listing's end, and removing it here would lose what
    // only this computer keeps of it (colour, category, reminders, series). Local changes
    // Google has not received keep an event.
    const qsizetype removed = events.removeIf([&](const CalendarEvent &e) {
        return e.googleEventId && !e.isDirty && cancelledIds.contains(*e.googleEventId);
    });
    anyChange = anyChange || removed > 0;
    if (changed)
        *changed = anyChange;
    return events;
}

// One synchronisation run: the store, the account it belongs to (in its request scope) and the
// first error of the current pass. Shared by the run's coroutines, which outlive a cancellation.
struct GoogleSync::Run
{
    QPointer<EventStore> store;
    GoogleSignInClient *signIn = nullptr; // outlives every run
    std::shared_ptr<GoogleRequestScope> scope;
    std::optional<GoogleAPIClient::Error> passError;
    bool rateLimited = false; // Google asked to slow down: no more requests in this pass

    bool isLive() const { return store && !scope->isCancelled(); }
    bool mayContinue() const { return isLive() && !rateLimited; }
};

namespace {

// After a wait: whether the run goes on. A run stopped because the sign-in client signed the user
// out while refreshing the token (Google rejected it) still shows why; nothing else is written.
template <typename T>
bool goesOn(GoogleSync::Run &run, const GoogleResult<T> &result)
{
    if (run.isLive())
        return true;
    if (run.store && !run.signIn->hasSignedInUser() && !result.ok()
        && std::holds_alternative<GoogleSignInError>(result.error()))
        run.store->setLastSyncError(GoogleAPIClient::syncErrorMessage(result.error()));
    return false;
}

} // namespace

struct GoogleSync::DeleteQueue
{
    QStringList ids;
    qsizetype next = 0;
};

struct GoogleSync::PushQueue
{
    QStringList ids;
    qsizetype next = 0;
};

GoogleSync::GoogleSync(GoogleCalendarAPI &api, GoogleSignInClient &signIn) : m_api(api), m_signIn(signIn)
{
    // Signing out or switching accounts stops the run of the previous account at once.
    connect(&m_signIn, &GoogleSignInClient::currentUserChanged, this, [this] {
        if (m_run && !isCurrentAccount(*m_run))
            stop(m_run);
    });
}

GoogleSync::~GoogleSync()
{
    if (m_run)
        stop(m_run);
}

bool GoogleSync::isCurrentAccount(const Run &run) const
{
    const std::optional<GoogleUser> user = m_signIn.currentUser();
    return user && GoogleAPIClient::accountKey(*user) == run.scope->account();
}

// Ends the run now: its requests are aborted, and its coroutines, resumed with nothing to do,
// return without touching the store.
void GoogleSync::stop(RunPtr run)
{
    if (m_run == run)
        m_run.reset();
    run->scope->cancel();
    if (run->store) {
        run->store->needsResync = false;
        run->store->setSyncing(false);
    }
}

void GoogleSync::cancel(EventStore &store)
{
    if (m_run && m_run->store == &store)
        stop(m_run);
}

std::optional<QString> GoogleSync::remoteIdOfUnlinked(const CalendarEvent &event) const
{
    if (event.googleEventId || event.localEventId || !event.isDirty)
        return std::nullopt;
    return GoogleEventId::derive(event.id);
}

QCoro::Task<> GoogleSync::sync(EventStore &storeRef)
{
    const std::optional<GoogleUser> user = m_signIn.currentUser();
    if (!user)
        co_return;
    if (storeRef.isSyncing()) {
        storeRef.needsResync = true; // the running run makes one more pass
        co_return;
    }
    const auto run = std::make_shared<Run>();
    run->store = &storeRef;
    run->signIn = &m_signIn;
    run->scope = std::make_shared<GoogleRequestScope>(GoogleAPIClient::accountKey(*user));
    m_run = run;
    storeRef.setSyncing(true);
    storeRef.needsResync = false;
    do {
        co_await runPass(run);
        // Stopped: stop() has ended the run, and this object may be gone.
        if (run->scope->isCancelled())
            co_return;
        if (!run->store) {
            stop(run);
            co_return;
        }
    } while (std::exchange(run->store->needsResync, false) && isCurrentAccount(*run));
    m_run.reset();
    run->store->flushPendingSave();
    run->store->setSyncing(false);
}

QCoro::Task<> GoogleSync::runPass(RunPtr run)
{
    if (!isCurrentAccount(*run))
        co_return;
    run->passError.reset();
    run->rateLimited = false;
    if (!checkAccount(*run->store, run->scope->account()))
        co_return;
    co_await sendPendingDeletes(run);
    if (run->mayContinue())
        co_await pushLocalChanges(run);
    if (run->mayContinue())
        co_await pullAndMerge(run);
    if (!run->isLive())
        co_return;
    if (run->passError)
        run->store->setLastSyncError(GoogleAPIClient::syncErrorMessage(*run->passError));
    else
        run->store->setLastSyncError(std::nullopt);
}

// The store holds one Google account's events. When another account signs in, the old account's
// events leave the store (never deleted at Google) before anything is pushed. While the old
// account has changes Google has not received, nothing happens until the user chooses: false
// then, and the pass stops.
bool GoogleSync::checkAccount(EventStore &store, const QString &account)
{
    const auto user = m_signIn.currentUser();
    if (!user || user->email().isEmpty())
        return true;
    const auto synced = store.syncedAccount();
    if (synced && *synced != account) {
        if (store.unsentChangeCount() > 0) {
            store.askAboutAccountSwitch(account);
            return false;
        }
        QList<CalendarEvent> kept = store.events().toList();
        kept.removeIf([](const CalendarEvent &e) { return e.googleEventId.has_value(); });
        store.switchSyncedAccount(std::move(kept), account);
    }
    store.clearAccountSwitch();
    store.setSyncedAccount(account);
    return true;
}

QCoro::Task<> GoogleSync::sendPendingDeletes(RunPtr run)
{
    auto queue = std::make_shared<DeleteQueue>();
    queue->ids = run->store->pendingDeletes();
    queue->ids.removeDuplicates(); // one request per id; the answer removes every copy
    std::vector<QCoro::Task<>> workers;
    for (int i = 0; i < m_requestsInFlight && i < queue->ids.size(); ++i)
        workers.push_back(deleteWorker(run, queue));
    for (auto &worker : workers)
        co_await worker;
}

QCoro::Task<> GoogleSync::deleteWorker(RunPtr run, std::shared_ptr<DeleteQueue> queue)
{
    while (run->mayContinue() && queue->next < queue->ids.size()) {
        const QString googleId = queue->ids.at(queue->next++);
        const auto result = co_await m_api.deleteEvent(googleId, run->scope);
        if (!goesOn(*run, result))
            co_return;
        // Gone already, or an id no request can ever name: nothing is left to do for it.
        const bool done = result.ok() || isGone(result.error()) || GoogleAPIClient::isPermanent(result.error());
        if (!result.ok() && !isGone(result.error()))
            recordError(*run, result.error());
        if (done) {
            QStringList remaining = run->store->pendingDeletes();
            if (remaining.removeAll(googleId) > 0)
                run->store->setPendingDeletes(remaining);
        }
    }
}

QCoro::Task<> GoogleSync::pushLocalChanges(RunPtr run)
{
    auto queue = std::make_shared<PushQueue>();
    for (const CalendarEvent &event : run->store->events()) {
        // An event Google refused for good waits until the user changes it.
        if (needsPush(*run->store, event))
            queue->ids.append(event.id);
    }
    std::vector<QCoro::Task<>> workers;
    for (int i = 0; i < m_requestsInFlight && i < queue->ids.size(); ++i)
        workers.push_back(pushWorker(run, queue));
    for (auto &worker : workers)
        co_await worker;
    if (run->isLive())
        run->store->flushPendingSave();
}

QCoro::Task<> GoogleSync::pushWorker(RunPtr run, std::shared_ptr<PushQueue> queue)
{
    while (run->mayContinue() && queue->next < queue->ids.size()) {
        // The event as stored when its request is made: edited meanwhile, its latest content
        // goes; deleted meanwhile, nothing does (its deletion is queued by the store).
        const qsizetype index = indexOfId(run->store->events(), queue->ids.at(queue->next++));
        if (index < 0 || !needsPush(*run->store, run->store->events().at(index)))
            continue;
        co_await pushOne(run, run->store->events().at(index));
    }
}

QCoro::Task<> GoogleSync::pushOne(RunPtr run, CalendarEvent copy)
{
    if (!copy.googleEventId) {
        co_await insert(run, copy, GoogleEventId::derive(copy.id));
        co_return;
    }
    const auto body = GoogleCalendarAPI::makeWriteBody(copy, run->store->calendar());
    const auto result = co_await m_api.patchEvent(*copy.googleEventId, body, run->scope);
    if (!goesOn(*run, result))
        co_return;
    if (result.ok()) {
        markSynced(*run->store, copy, *copy.googleEventId, result.value().updated);
    } else if (isGone(result.error())) {
        // Deleted at Google while changed here: created again, under the next derived id since
        // Google keeps deleted ids. Until that succeeds the event stays linked to the gone id, so
        // a retry after a lost answer picks the same new id.
        co_await insert(run, copy, GoogleEventId::next(copy.id, *copy.googleEventId));
    } else {
        failed(*run, copy, result.error());
    }
}

QCoro::Task<> GoogleSync::insert(RunPtr run, CalendarEvent copy, std::optional<QString> googleId)
{
    auto body = GoogleCalendarAPI::makeWriteBody(copy, run->store->calendar());
    body.id = googleId;
    const auto result = co_await m_api.insertEvent(body, run->scope);
    if (!goesOn(*run, result))
        co_return;
    if (result.ok()) {
        created(*run, copy, result.value().id, result.value().updated);
        co_return;
    }
    if (!googleId || !isConflict(result.error())) {
        failed(*run, copy, result.error());
        co_return;
    }
    // 409: an earlier insert of this event was committed though its answer was lost (or the
    // network layer sent the request twice). Bring that event to the local content.
    body.id.reset();
    const auto patched = co_await m_api.patchEvent(*googleId, body, run->scope);
    if (!goesOn(*run, patched))
        co_return;
    if (patched.ok()) {
        created(*run, copy, *googleId, patched.value().updated);
    } else if (isGone(patched.error())) {
        // That event was deleted at Google since: link it, and the next pass creates the event
        // again under the following id.
        const qsizetype index = indexOfId(run->store->events(), copy.id);
        if (index >= 0) {
            CalendarEvent linked = run->store->events()[index];
            linked.googleEventId = googleId;
            run->store->setEventAt(index, linked);
            run->store->needsResync = true;
        }
    } else {
        failed(*run, copy, patched.error());
    }
}

void GoogleSync::created(Run &run, const CalendarEvent &pushed, const QString &googleId,
                         const std::optional<QString> &updated)
{
    EventStore &store = *run.store;
    if (indexOfId(store.events(), pushed.id) < 0) {
        // Deleted here while it was being created there: delete it at Google too.
        if (!store.pendingDeletes().contains(googleId))
            store.setPendingDeletes(store.pendingDeletes() + QStringList{googleId});
        store.needsResync = true;
        return;
    }
    markSynced(store, pushed, googleId, updated);
}

// Marks are kept in memory at once and written with the next save or shortly after: losing one
// to a crash only costs a 409 (or a repeated patch) on the next pass.
void GoogleSync::markSynced(EventStore &store, const CalendarEvent &pushed, const QString &googleId,
                            const std::optional<QString> &updated)
{
    const qsizetype index = indexOfId(store.events(), pushed.id);
    if (index < 0)
        return;
    CalendarEvent stored = store.events()[index];
    const bool unchangedSincePush = stored == pushed;
    stored.googleEventId = googleId;
    if (unchangedSincePush) {
        stored.googleUpdated = updated;
        stored.isDirty = false;
        store.clearSyncIssue(pushed.id);
    } else {
        store.needsResync = true; // edited while in flight: stays dirty, sent again next pass
    }
    store.setEventAtLater(index, stored);
}

void GoogleSync::failed(Run &run, const CalendarEvent &pushed, const Error &error)
{
    recordError(run, error);
    if (GoogleAPIClient::isPermanent(error))
        run.store->setAside(pushed, GoogleAPIClient::syncErrorMessage(error));
}

QCoro::Task<> GoogleSync::pullAndMerge(RunPtr run)
{
    // Kept in locals: GCC 12 miscompiles a conditional expression inside a co_await.
    const Calendar calendar = run->store->calendar();
    const std::optional<QString> token = run->store->googleSyncToken();
    auto listing = co_await m_api.fetchEvents(calendar, run->scope, token);
    if (!goesOn(*run, listing))
        co_return;
    if (!listing.ok() && token && GoogleCalendarAPI::isSyncTokenExpired(listing.error())) {
        // Google no longer knows the token: one complete listing, merged like any other, so
        // nothing is duplicated and no local change is lost.
        listing = co_await m_api.fetchEvents(calendar, run->scope, std::nullopt);
        if (!goesOn(*run, listing))
            co_return;
    }
    if (!listing.ok()) {
        recordError(*run, listing.error());
        co_return;
    }
    if (!isCurrentAccount(*run))
        co_return;
    EventStore &store = *run->store;
    bool changed = false;
    QList<CalendarEvent> merged =
            mergeGoogleEvents(store.events().toList(), listing.value(), store.pendingDeletes(), store.calendar(), &changed);
    // The token is stored with the changes it stands for, never ahead of them.
    store.applyPull(changed ? std::optional(std::move(merged)) : std::nullopt, listing.value().nextSyncToken);
}

void GoogleSync::recordError(Run &run, const Error &error)
{
    if (GoogleAPIClient::isRateLimited(error))
        run.rateLimited = true;
    if (!run.passError)
        run.passError = error;
}
