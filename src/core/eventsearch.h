#pragma once

#include "calendarevent.h"
#include "eventlist.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Finds events by their texts: title, notes, location (the room), teacher, category and link.
// Matching ignores case, accents and character width ("cafe" finds "Café", "ｃａｆｅ" too); every
// word of the query must occur. The texts are folded once per event list, so that a keystroke
// costs one scan of the folded texts.
class EventSearch
{
public:
    struct Results
    {
        QList<CalendarEvent> upcoming; // ongoing or later, soonest first
        QList<CalendarEvent> past;     // ended, latest first
    };

    // `text` compared without case, accents or width.
    static QString folded(const QString &text);

    void setEvents(const EventList &events);
    // The matching events, a series once: its next occurrence from `now`, else its latest.
    Results find(const QString &query, Instant now) const;

private:
    EventList m_events;
    QByteArray m_texts;           // every event's folded texts in UTF-8, one after the other
    QList<qsizetype> m_starts;    // where each event's texts start in m_texts
};
