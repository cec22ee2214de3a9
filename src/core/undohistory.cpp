#include "undohistory.h"

#include "uuid.h"

#include <QPointer>
#include <QScopedValueRollback>

namespace {

// The marks of synchronisation and of the calendar on this computer change without the user:
// they take no part in deciding whether an event still is what a step left.
CalendarEvent withoutBookkeeping(CalendarEvent event)
{
    event.isDirty = false;
    event.googleEventId.reset();
    event.googleUpdated.reset();
    event.localEventId.reset();
    return event;
}

bool sameContent(const CalendarEvent &a, const CalendarEvent &b)
{
    return withoutBookkeeping(a) == withoutBookkeeping(b);
}

std::optional<CalendarEvent> stored(const EventStore &store, const QString &id)
{
    for (const CalendarEvent &event : store.events()) {
        if (event.id == id)
            return event;
    }
    return std::nullopt;
}

QString quoted(const QString &title)
{
    const QString shown = title.trimmed().isEmpty() ? UndoHistory::tr("Untitled") : title.trimmed();
    //: Quotation marks around an event's title in the undo bar.
    return UndoHistory::tr("\u201C%1\u201D").arg(shown);
}

bool isMove(const CalendarEvent &before, const CalendarEvent &after)
{
    return sameContent([&] {
        CalendarEvent moved = before;
        moved.startTime = after.startTime;
        moved.endTime = after.endTime;
        moved.date = after.date;
        return moved;
    }(), after);
}

// A deletion, a move or a resize is shown in the bar with its Undo button.
bool offersUndo(const QList<EventChange> &changes)
{
    for (const EventChange &change : changes) {
        if (change.before && (!change.after || isMove(*change.before, *change.after)))
            continue;
        return false;
    }
    return !changes.isEmpty();
}

QList<EventChange> reversed(const QList<EventChange> &changes)
{
    QList<EventChange> inverse;
    for (auto it = changes.crbegin(); it != changes.crend(); ++it)
        inverse.append({it->after, it->before});
    return inverse;
}

}

UndoHistory::UndoHistory(EventStore &store) : QObject(&store), m_store(store)
{
    // The history may go before the store (it is deleted first, or on its own).
    store.setChangeRecorder([self = QPointer<UndoHistory>(this)](const QList<EventChange> &changes) {
        if (self)
            self->recordStep(changes);
    });
}

UndoHistory *UndoHistory::of(const EventStore *store)
{
    return store ? store->findChild<UndoHistory *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void UndoHistory::beginGroup()
{
    ++m_groupDepth;
}

void UndoHistory::endGroup()
{
    if (m_groupDepth == 0 || --m_groupDepth > 0)
        return;
    const Step group = std::exchange(m_group, {});
    if (!group.isEmpty())
        recordStep(group);
}

void UndoHistory::recordStep(const Step &recorded)
{
    if (m_applying)
        return;
    // A save that changed nothing the user sees (the editor saved as it was) is no step.
    Step changes;
    for (const EventChange &change : recorded) {
        if (!change.before || !change.after || !sameContent(*change.before, *change.after))
            changes.append(change);
    }
    if (changes.isEmpty())
        return;
    if (m_groupDepth > 0) {
        m_group.append(changes);
        return;
    }
    m_undo.append(changes);
    while (m_undo.size() > capacity)
        m_undo.removeFirst();
    m_redo.clear();
    setNotice(offersUndo(changes) ? describe(changes, m_store.calendar()) : QString(), offersUndo(changes));
    emit stacksChanged();
}

bool UndoHistory::undo()
{
    return replay(m_undo, m_redo, true);
}

bool UndoHistory::redo()
{
    return replay(m_redo, m_undo, false);
}

bool UndoHistory::replay(QList<Step> &from, QList<Step> &to, bool backwards)
{
    if (from.isEmpty())
        return false;
    const Step step = from.takeLast();
    const Step wanted = backwards ? reversed(step) : step;
    if (const auto changedTitle = conflictIn(wanted)) {
        //: Undo or redo did nothing: %1 is the event's quoted title.
        setNotice(tr("Skipped: %1 was changed elsewhere").arg(quoted(*changedTitle)), false);
        emit stacksChanged();
        return false;
    }
    const Step done = apply(wanted);
    // The step kept for the other direction holds the events as they are stored now (a restored
    // event has a new identity).
    to.append(backwards ? reversed(done) : done);
    const QString what = describe(step, m_store.calendar());
    //: %1 says what was undone, e.g. "Moved “Lunch” to Tue 12:00 PM".
    setNotice((backwards ? tr("Undone: %1") : tr("Redone: %1")).arg(what), false);
    emit stacksChanged();
    return true;
}

std::optional<QString> UndoHistory::conflictIn(const Step &changes) const
{
    for (const EventChange &change : changes) {
        if (!change.before)
            continue;
        const auto current = stored(m_store, change.before->id);
        if (!current || !sameContent(*current, *change.before))
            return change.before->title;
    }
    return std::nullopt;
}

UndoHistory::Step UndoHistory::apply(const Step &changes)
{
    const QScopedValueRollback applying(m_applying, true);
    Step done;
    for (const EventChange &change : changes) {
        const auto current = change.before ? stored(m_store, change.before->id) : std::nullopt;
        if (current && change.after) {
            // The stored event keeps its links to Google and the calendar on this computer.
            CalendarEvent restored = *change.after;
            restored.googleEventId = current->googleEventId;
            restored.googleUpdated = current->googleUpdated;
            restored.localEventId = current->localEventId;
            m_store.update(restored);
            done.append({current, stored(m_store, restored.id)});
        } else if (current) {
            m_store.remove(*current);
            done.append({current, stored(m_store, current->id)});
        } else if (change.after) {
            // A new identity: Google and the calendars on this computer may still hold (or have
            // just been told to delete) the copy that went with the old one.
            CalendarEvent recreated = *change.after;
            recreated.id = Uuid::create();
            recreated.googleEventId.reset();
            recreated.googleUpdated.reset();
            recreated.localEventId.reset();
            m_store.add(recreated);
            renameInSteps(change.after->id, recreated.id);
            done.append({std::nullopt, stored(m_store, recreated.id)});
        }
    }
    return done;
}

// Steps further back or ahead that name the event by its old identity follow it to the new one.
void UndoHistory::renameInSteps(const QString &oldId, const QString &newId)
{
    const auto rename = [&](std::optional<CalendarEvent> &event) {
        if (event && event->id == oldId)
            event->id = newId;
    };
    for (QList<Step> *steps : {&m_undo, &m_redo}) {
        for (Step &step : *steps) {
            for (EventChange &change : step) {
                rename(change.before);
                rename(change.after);
            }
        }
    }
}

void UndoHistory::clearNotice()
{
    setNotice(QString(), false);
}

void UndoHistory::setNotice(const QString &notice, bool offersUndo)
{
    if (notice == m_notice && offersUndo == m_noticeOffersUndo)
        return;
    m_notice = notice;
    m_noticeOffersUndo = offersUndo;
    emit noticeChanged();
}

QString UndoHistory::describe(const QList<EventChange> &changes, const Calendar &calendar)
{
    if (changes.isEmpty())
        return {};
    const EventChange &first = changes.constFirst();
    const CalendarEvent &event = first.after ? *first.after : *first.before;
    const QString title = quoted(event.title);
    if (changes.size() > 1) {
        const int n = int(changes.size());
        //: A change to several events of a series: %1 is the series' quoted title.
        if (!first.before)
            return tr("Created %n events of %1", nullptr, n).arg(title);
        if (!first.after)
            return tr("Deleted %n events of %1", nullptr, n).arg(title);
        return tr("Changed %n events of %1", nullptr, n).arg(title);
    }
    //: %1 is the event's quoted title.
    if (!first.before)
        return tr("Created %1").arg(title);
    if (!first.after)
        return tr("Deleted %1").arg(title);
    const CalendarEvent &before = *first.before;
    const CalendarEvent &after = *first.after;
    if (!isMove(before, after))
        return tr("Edited %1").arg(title);
    const auto when = [&](Instant t) {
        //: The date format (of QLocale) of the day an all-day event moved to: weekday, month, day.
        return after.isAllDay ? calendar.format(t, tr("ddd MMM d"))
                              //: The weekday (%1) and time (%2) an event moved to.
                              : tr("%1 %2").arg(calendar.format(t, QStringLiteral("ddd")), calendar.formatTime(t));
    };
    if (before.startTime == after.startTime && !after.isAllDay)
        return tr("%1 now ends at %2").arg(title, calendar.formatTime(after.endTime));
    //: %1 is the event's quoted title, %2 its new day and time ("Tue 12:00 PM").
    return tr("Moved %1 to %2").arg(title, when(after.startTime));
}
