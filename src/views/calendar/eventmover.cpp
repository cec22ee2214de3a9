/*
 * Carries a change of an event by hand from QML to the store. preview, drop, nudge and moveToDay
 * each build an EventMove, and the last three pass it to request. request checks that the event
 * exists, asks the store for an edit refusal, and checks whether the move changes anything. A
 * single event is moved at once; for a series member, the event and the move wait in
 * m_pendingEvent and m_pendingMove until applyToSeries gives the scope or cancelPending drops
 * them. apply writes every moved event inside one undo group, so the whole change undoes in one
 * step.
 */
#include "eventmover.h"

#include "calendardata.h"
#include "undohistory.h"

namespace {
constexpr int kNudgeMinutes = 15;
constexpr int kDaysPerWeek = 7;

// A group in the undo history for as long as it lives, so that a series move is one step.
class UndoGroup
{
public:
    // When there is no history for the store, the group does nothing and each update stands alone.
    explicit UndoGroup(EventStore &store) : m_history(UndoHistory::of(&store))
    {
        if (m_history)
            m_history->beginGroup();
    }
    // Ending the group in the destructor pairs each beginGroup with exactly one endGroup however
    // the scope is left.
    ~UndoGroup()
    {
        if (m_history)
            m_history->endGroup();
    }
    // A copy would end the same group twice.
    UndoGroup(const UndoGroup &) = delete;
    UndoGroup &operator=(const UndoGroup &) = delete;

private:
    UndoHistory *m_history;
};
}

EventMover::EventMover(QObject *parent) : QObject(parent) {}

void EventMover::setStore(EventStore *store)
{
    if (store == m_store)
        return;
    m_store = store;
    // A pending question belongs to the old store's event, so it is dropped along with the old
    // store.
    cancelPending();
    emit storeChanged();
}

int EventMover::pendingSeriesCount() const
{
    return m_pendingEvent && m_store ? m_store->seriesCount(*m_pendingEvent) : 0;
}

QVariantMap EventMover::preview(const QString &eventId, double dx, double dy, double columnWidth, double hourHeight,
                                bool resize, bool fine) const
{
    const auto event = m_store ? findEvent(*m_store, eventId) : std::nullopt;
    if (!event)
        return {};
    const Calendar &calendar = m_store->calendar();
    const EventMove move = dragMove(*event, dx, dy, columnWidth, hourHeight, resize, snapStepMinutes(fine), calendar);
    const CalendarEvent moved = movedEvent(*event, move, calendar, snapStepMinutes(fine));
    // yOffset comes from the move's minutes. heightChange is the distance from the old end to the
    // new end, in points: with hourHeight 60, a resize that ends 30 minutes later gives 30 points.
    const double minutesToPoints = hourHeight / 60;
    return {
            {QStringLiteral("dayOffset"), move.days},
            {QStringLiteral("yOffset"), resize ? 0.0 : move.startMinutes * minutesToPoints},
            {QStringLiteral("heightChange"), resize ? event->endTime.secondsTo(moved.endTime) / 60 * minutesToPoints : 0.0},
            {QStringLiteral("timeText"), QString(calendar.formatTime(moved.startTime) + QStringLiteral(" – ")
                                                 + calendar.formatTime(moved.endTime))},
    };
}

int EventMover::drop(const QString &eventId, double dx, double dy, double columnWidth, double hourHeight, bool resize,
                     bool fine)
{
    const auto event = m_store ? findEvent(*m_store, eventId) : std::nullopt;
    // An unknown id, or no store, gives Unchanged, so QML does nothing.
    if (!event)
        return Unchanged;
    const EventMove move = dragMove(*event, dx, dy, columnWidth, hourHeight, resize, snapStepMinutes(fine),
                                    m_store->calendar());
    return request(eventId, move);
}

int EventMover::nudge(const QString &eventId, int nudge)
{
    EventMove move;
    // The int from QML is cast to Nudge; a value outside the enum matches no case and leaves the
    // move empty, which request reports as Unchanged.
    switch (Nudge(nudge)) {
    case Earlier: move.startMinutes = -kNudgeMinutes; break;
    case Later: move.startMinutes = kNudgeMinutes; break;
    case DayBefore: move.days = -1; break;
    case DayAfter: move.days = 1; break;
    // The aggregate order is days, startMinutes, endMinutes, resize, so these change only the end,
    // by 15 minutes.
    case EndEarlier: move = {0, 0, -kNudgeMinutes, true}; break;
    case EndLater: move = {0, 0, kNudgeMinutes, true}; break;
    case WeekBefore: move.days = -kDaysPerWeek; break;
    case WeekAfter: move.days = kDaysPerWeek; break;
    }
    return request(eventId, move);
}

int EventMover::moveToDay(const QString &eventId, const QDateTime &fromDay, const QDateTime &toDay)
{
    const auto from = fromQml(fromDay);
    const auto to = fromQml(toDay);
    if (!m_store || !from || !to)
        return Unchanged;
    EventMove move;
    // The days are counted between the two shown days, not from the event's start. A chip dropped
    // from a multi-day event's third day onto the next day moves the event by one day.
    move.days = m_store->calendar().calendarDaysBetween(*from, *to);
    return request(eventId, move);
}

EventMover::Outcome EventMover::request(const QString &eventId, const EventMove &move)
{
    const auto event = m_store ? findEvent(*m_store, eventId) : std::nullopt;
    // An empty move returns before the store is asked anything else.
    if (!event || move.isEmpty())
        return Unchanged;
    // The refusal text stays for QML to show until clearRefusal runs or another refusal replaces
    // it.
    if (const auto why = m_store->editRefusal(*event)) {
        setRefusal(*why);
        return Refused;
    }
    // A move that changes nothing gives Unchanged without asking or writing: a resize of an
    // all-day event, or a shrink of an event already one step long.
    if (movedEvent(*event, move, m_store->calendar()) == *event)
        return Unchanged;
    // A series with more than one member waits for the answer. The move is kept so that
    // applyToSeries can use it later.
    if (m_store->seriesCount(*event) > 1) {
        m_pendingEvent = event;
        m_pendingMove = move;
        emit pendingChanged();
        return AskSeries;
    }
    apply(*event, move, SeriesScope::ThisEvent);
    return Done;
}

void EventMover::applyToSeries(int scope)
{
    // Out-of-range scopes are ignored and leave the question pending.
    if (!m_pendingEvent || scope < 0 || scope > int(SeriesScope::AllEvents))
        return;
    // The pending event is taken out and the signal sent before the updates, so pendingSeriesCount
    // reads 0 while they are written.
    const CalendarEvent event = *std::exchange(m_pendingEvent, std::nullopt);
    emit pendingChanged();
    apply(event, m_pendingMove, SeriesScope(scope));
}

void EventMover::apply(const CalendarEvent &event, const EventMove &move, SeriesScope scope)
{
    if (!m_store)
        return;
    const UndoGroup group(*m_store);
    // movedEvents builds the full list of moved events before any update is written.
    for (const CalendarEvent &moved : movedEvents(m_store->events(), event, move, scope, m_store->calendar()))
        m_store->update(moved);
}

void EventMover::cancelPending()
{
    if (!m_pendingEvent)
        return;
    m_pendingEvent.reset();
    emit pendingChanged();
}

void EventMover::clearRefusal()
{
    setRefusal(QString());
}

void EventMover::setRefusal(const QString &refusal)
{
    // Setting the same text again sends no signal.
    if (refusal == m_refusal)
        return;
    m_refusal = refusal;
    emit refusalChanged();
}
