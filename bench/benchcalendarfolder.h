#pragma once

#include "calendar.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

// A calendar folder as CalDAV servers and synchronisers write it: every file carries the
// VTIMEZONE of its zone (four zones, north and south, with and without daylight saving) and a
// stamp; of every twenty events one repeats weekly without end and one lasts a whole day, the
// rest are timed events of an hour or so spread over the year around `now`.
namespace BenchCalendarFolder {

struct Zone
{
    QByteArray tzid;
    QByteArray definition;
};

inline const QList<Zone> &zones()
{
    static const QList<Zone> all{
            {"America/New_York",
             "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nX-LIC-LOCATION:America/New_York\r\nBEGIN:DAYLIGHT\r\n"
             "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\nDTSTART:19700308T020000\r\n"
             "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\n"
             "TZOFFSETTO:-0500\r\nTZNAME:EST\r\nDTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
             "END:STANDARD\r\nEND:VTIMEZONE\r\n"},
            {"Europe/Berlin",
             "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nX-LIC-LOCATION:Europe/Berlin\r\nBEGIN:DAYLIGHT\r\n"
             "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:19700329T020000\r\n"
             "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\n"
             "TZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
             "END:STANDARD\r\nEND:VTIMEZONE\r\n"},
            {"Australia/Sydney",
             "BEGIN:VTIMEZONE\r\nTZID:Australia/Sydney\r\nX-LIC-LOCATION:Australia/Sydney\r\nBEGIN:STANDARD\r\n"
             "TZOFFSETFROM:+1100\r\nTZOFFSETTO:+1000\r\nTZNAME:AEST\r\nDTSTART:19700405T030000\r\n"
             "RRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+1000\r\n"
             "TZOFFSETTO:+1100\r\nTZNAME:AEDT\r\nDTSTART:19701004T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=1SU\r\n"
             "END:DAYLIGHT\r\nEND:VTIMEZONE\r\n"},
            {"Asia/Tokyo",
             "BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\nX-LIC-LOCATION:Asia/Tokyo\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0900\r\n"
             "TZOFFSETTO:+0900\r\nTZNAME:JST\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"},
    };
    return all;
}

// The file of event `index`, starting at the wall-clock time `start` of its zone (a date for an
// all-day event).
inline QByteArray eventFile(int index, QDateTime start)
{
    const Zone &zone = zones()[index % zones().size()];
    const QByteArray uid = "bench-" + QByteArray::number(index) + "@example.com";
    const bool allDay = index % 20 == 1;
    const bool weekly = index % 20 == 0;
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example Corp.//CalDAV Server//EN\r\n";
    if (!allDay)
        text += zone.definition;
    text += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20240101T000000Z\r\nCREATED:20231201T090000Z\r\n"
            "LAST-MODIFIED:20231201T090000Z\r\nSEQUENCE:0\r\n";
    if (allDay) {
        text += "DTSTART;VALUE=DATE:" + start.date().toString(u"yyyyMMdd").toLatin1() + "\r\nDTEND;VALUE=DATE:"
                + start.date().addDays(1).toString(u"yyyyMMdd").toLatin1() + "\r\n";
    } else {
        const QString format = QStringLiteral("yyyyMMdd'T'HHmmss");
        text += "DTSTART;TZID=" + zone.tzid + ':' + start.toString(format).toLatin1() + "\r\nDTEND;TZID=" + zone.tzid
                + ':' + start.addSecs(3600).toString(format).toLatin1() + "\r\n";
    }
    if (weekly)
        text += "RRULE:FREQ=WEEKLY\r\n";
    text += "SUMMARY:Event " + QByteArray::number(index) + "\r\nDESCRIPTION:Notes for event "
            + QByteArray::number(index) + "\r\nLOCATION:Room " + QByteArray::number(index % 100)
            + "\r\nSTATUS:CONFIRMED\r\nTRANSP:OPAQUE\r\n";
    if (index % 5 == 0)
        text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    text += "END:VEVENT\r\nEND:VCALENDAR\r\n";
    return text;
}

// `count` event files in `folder`, starting from 30 days before `now` to 365 days after it.
inline void write(const QString &folder, int count, Instant now, const Calendar &calendar)
{
    QDir().mkpath(folder);
    QRandomGenerator random(42);
    const QDate first = calendar.dateOf(calendar.addDays(now, -30));
    for (int i = 0; i < count; ++i) {
        const QDateTime start(first.addDays(random.bounded(395)), QTime(7, 0).addSecs(random.bounded(48) * 900),
                              QTimeZone::utc());
        const QByteArray text = eventFile(i, start);
        QFile file(QDir(folder).filePath(QStringLiteral("bench-%1.ics").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the benchmark calendar");
    }
}

}
