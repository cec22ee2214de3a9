#pragma once

#include "eventmove.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "eventstore.h"

// Moves and resizes events by hand for the timelines: the snapped preview of a drag, the drop,
// the keyboard's nudges, and the question a repeating event asks before it changes. A read-only
// event is left alone and `refusal` says why.
//   EventMover { id: mover; store: view.store }
//   mover.drop(eventId, dx, dy, columnWidth, hourHeight, false, fine)  → EventMover.Done / AskSeries / Refused
//   mover.moveToDay(eventId, chipDay, dropDay)   a chip dropped on another day of a grid
class EventMover : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString refusal READ refusal NOTIFY refusalChanged)
    // The events of the series waiting for the question's answer (0 while none waits).
    Q_PROPERTY(int pendingSeriesCount READ pendingSeriesCount NOTIFY pendingChanged)

public:
    enum Outcome { Done, AskSeries, Refused, Unchanged };
    Q_ENUM(Outcome)
    enum Nudge { Earlier, Later, DayBefore, DayAfter, EndEarlier, EndLater, WeekBefore, WeekAfter };
    Q_ENUM(Nudge)

    explicit EventMover(QObject *parent = nullptr);

    EventStore *store() const { return m_store; }
    void setStore(EventStore *store);
    QString refusal() const { return m_refusal; }
    int pendingSeriesCount() const;

    // Where the dragged block would land: dayOffset (columns), yOffset and heightChange in points,
    // and the new time as text.
    Q_INVOKABLE QVariantMap preview(const QString &eventId, double dx, double dy, double columnWidth,
                                    double hourHeight, bool resize, bool fine) const;
    Q_INVOKABLE int drop(const QString &eventId, double dx, double dy, double columnWidth, double hourHeight,
                         bool resize, bool fine);
    Q_INVOKABLE int nudge(const QString &eventId, int nudge);
    // Moves the event by the calendar days from `fromDay` to `toDay`, keeping its times: its chip
    // shown on `fromDay` (any day a multi-day event covers) was dropped on `toDay`.
    Q_INVOKABLE int moveToDay(const QString &eventId, const QDateTime &fromDay, const QDateTime &toDay);
    // The answer to the series question: 0 this event, 1 it and the later ones, 2 all of them.
    Q_INVOKABLE void applyToSeries(int scope);
    Q_INVOKABLE void cancelPending();
    Q_INVOKABLE void clearRefusal();

    // Applies `move` to the event (or asks first for a series member); what QML's calls come to.
    Outcome request(const QString &eventId, const EventMove &move);

signals:
    void storeChanged();
    void refusalChanged();
    void pendingChanged();

private:
    void setRefusal(const QString &refusal);
    void apply(const CalendarEvent &event, const EventMove &move, SeriesScope scope);

    QPointer<EventStore> m_store;
    QString m_refusal;
    std::optional<CalendarEvent> m_pendingEvent;
    EventMove m_pendingMove;
};
