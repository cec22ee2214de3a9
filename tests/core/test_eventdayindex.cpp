// The day queries answer from an index; these tests hold them to the answers of a plain scan of
// the whole list, through a long replayable series of random changes.
#include "eventstore.h"
#include "fakegooglesignin.h"
#include "memorypreferencebackend.h"
#include "uuid.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

const Calendar kNewYork(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));
const Calendar kBerlin(QTimeZone("Europe/Berlin"), 2, QLocale(QLocale::German, QLocale::Germany));
// 29 February, the month boundary and 10 March (23 hours long in New York) lie inside.
const QDate kFirstDay(2024, 2, 26);
constexpr int kDays = 20;

// The day query done the obvious way: every event, checked one by one, then sorted.
QList<CalendarEvent> scan(const EventList &events, const Calendar &calendar, Instant t, bool showGoogle,
                          bool showLocal)
{
    const QDate date = calendar.dateOf(t);
    const Instant dayStart = calendar.startOfDay(date);
    const Instant dayEnd = calendar.startOfDay(date.addDays(1));
    QList<CalendarEvent> taken;
    for (const CalendarEvent &event : events) {
        const Instant end = event.endTime > event.startTime ? event.endTime : event.startTime.addingSeconds(1);
        const bool shown = event.localEventId ? showLocal : showGoogle;
        if (event.startTime < dayEnd && end > dayStart && shown)
            taken.append(event);
    }
    std::stable_sort(taken.begin(), taken.end(), [](const CalendarEvent &a, const CalendarEvent &b) {
        return a.isAllDay != b.isAllDay ? a.isAllDay : a.startTime < b.startTime;
    });
    return taken;
}

QString describe(const EventList &events)
{
    QStringList parts;
    for (const CalendarEvent &event : events)
        parts << QStringLiteral("%1[%2,%3]").arg(event.title).arg(event.startTime.seconds, 0, 'f', 0).arg(event.endTime.seconds, 0, 'f', 0);
    return parts.join(u' ');
}

// Random events of every shape the day query must handle, around the days compared.
class EventMaker
{
public:
    explicit EventMaker(QRandomGenerator &random) : m_random(random) {}

    CalendarEvent make(const Calendar &calendar)
    {
        CalendarEvent event;
        event.id = Uuid::create();
        event.title = QStringLiteral("e%1").arg(++m_count);
        const QDate day = kFirstDay.addDays(m_random.bounded(-8, kDays + 3));
        const QTime time(m_random.bounded(24), m_random.bounded(4) * 15);
        event.startTime = calendar.instantAt(day, time);
        switch (m_random.bounded(9)) {
        case 0: // all-day, one to three days
            event.isAllDay = true;
            event.startTime = calendar.startOfDay(day);
            event.endTime = calendar.startOfDay(day.addDays(m_random.bounded(1, 4)));
            break;
        case 1: // ends where it starts, or before
            event.endTime = event.startTime.addingSeconds(-3600.0 * m_random.bounded(2));
            break;
        case 2: // late in the evening, across midnight
            event.startTime = calendar.instantAt(day, QTime(23, m_random.bounded(60)));
            event.endTime = event.startTime.addingSeconds(60.0 * m_random.bounded(30, 180));
            break;
        case 3: // several days, timed
            event.endTime = event.startTime.addingSeconds(3600.0 * m_random.bounded(24, 24 * 7));
            break;
        case 4: // weeks long
            event.endTime = event.startTime.addingSeconds(86400.0 * m_random.bounded(8, 40));
            break;
        case 5: // in the missing hour of 10 March in New York
            event.startTime = kNewYork.instantAt(QDate(2024, 3, 10), QTime(1, 30));
            event.endTime = event.startTime.addingSeconds(3600.0 * m_random.bounded(1, 3));
            break;
        case 6: // exactly one day from midnight to midnight, timed
            event.startTime = calendar.startOfDay(day);
            event.endTime = calendar.startOfDay(day.addDays(1));
            break;
        default: // an ordinary meeting
            event.endTime = event.startTime.addingSeconds(60.0 * m_random.bounded(15, 240));
            break;
        }
        event.date = calendar.startOfDay(event.startTime);
        if (m_random.bounded(4) == 0)
            event.localEventId = QStringLiteral("Home/%1.ics").arg(m_count);
        else if (m_random.bounded(3) == 0)
            event.googleEventId = QStringLiteral("g%1").arg(m_count);
        return event;
    }

    // The same event moved or reshaped, as an edit would leave it.
    CalendarEvent reshape(CalendarEvent event, const Calendar &calendar)
    {
        const CalendarEvent shape = make(calendar);
        event.title = event.title + u'*';
        event.startTime = shape.startTime;
        event.endTime = shape.endTime;
        event.isAllDay = shape.isAllDay;
        event.date = shape.date;
        return event;
    }

private:
    QRandomGenerator &m_random;
    int m_count = 0;
};

}

class TestEventDayIndex : public QObject
{
    Q_OBJECT

private slots:
    // Thousands of random changes of every kind; after each one, every day of the range is asked
    // (at a random time of day, in a random order) and compared with the plain scan.
    void dayQueriesMatchAPlainScanThroughRandomChanges()
    {
        Preferences preferences(std::make_unique<MemoryPreferenceBackend>());
        FakeGoogleSignInClient signIn;
        EventStore store(preferences);
        store.setSignInClient(&signIn);
        Calendar calendar = kNewYork;
        store.setCalendar(calendar);

        QRandomGenerator random(20240310); // fixed, so that a failure replays the same steps
        EventMaker maker(random);
        const auto anyEvent = [&]() -> const CalendarEvent & {
            return store.events().at(random.bounded(int(store.events().size())));
        };

        for (int step = 0; step < 3000; ++step) {
            const int choice = store.events().isEmpty() ? 0 : random.bounded(store.events().size() > 150 ? 4 : 0, 16);
            QString what;
            switch (choice) {
            case 0: case 1: case 2: case 3:
                what = QStringLiteral("add");
                store.add(maker.make(calendar));
                break;
            case 4: case 5:
                what = QStringLiteral("delete");
                store.remove(anyEvent());
                break;
            case 6: case 7:
                what = QStringLiteral("update");
                store.update(maker.reshape(anyEvent(), calendar));
                break;
            case 8:
                what = QStringLiteral("assign one");
                {
                    const qsizetype index = random.bounded(int(store.events().size()));
                    store.setEventAt(index, maker.reshape(store.events().at(index), calendar));
                }
                break;
            case 9:
                what = QStringLiteral("add a copy with the same id");
                store.add(anyEvent());
                break;
            case 10:
                what = QStringLiteral("series");
                {
                    const CalendarEvent first = maker.make(calendar);
                    const RepeatRule rule = random.bounded(2) ? RepeatRule::daily : RepeatRule::weekly;
                    store.addSeries(first, rule, {}, calendar.addDays(first.startTime, random.bounded(1, 15)));
                }
                break;
            case 11:
                what = QStringLiteral("series edit or delete");
                {
                    const CalendarEvent member = anyEvent();
                    if (random.bounded(2))
                        store.updateSeries(maker.reshape(member, calendar));
                    else
                        store.removeSeries(member);
                }
                break;
            case 12:
                what = QStringLiteral("assign all");
                {
                    QList<CalendarEvent> events = store.events().toList();
                    events.removeAt(random.bounded(int(events.size())));
                    if (events.size() > 1)
                        std::swap(events.first(), events.last());
                    store.setEvents(events);
                }
                break;
            case 13:
                what = QStringLiteral("show setting");
                if (random.bounded(5) == 0)
                    preferences.setString(EventStore::showGoogleEventsKey, QStringLiteral("no")); // not a bool: shown
                else
                    preferences.setBool(random.bounded(2) ? EventStore::showGoogleEventsKey : EventStore::showLocalEventsKey,
                                        random.bounded(2));
                break;
            case 14:
                what = QStringLiteral("time zone");
                calendar = calendar.timeZone() == kNewYork.timeZone() ? kBerlin : kNewYork;
                store.setCalendar(calendar);
                break;
            default:
                what = QStringLiteral("clear");
                if (random.bounded(10) == 0)
                    store.clearAll();
                break;
            }

            const bool showGoogle = preferences.optionalBool(EventStore::showGoogleEventsKey).value_or(true);
            const bool showLocal = preferences.optionalBool(EventStore::showLocalEventsKey).value_or(true);
            const int offset = random.bounded(kDays);
            for (int i = 0; i < kDays; ++i) {
                const QDate day = kFirstDay.addDays((offset + i * 7) % kDays);
                const Instant t = calendar.instantAt(day, QTime(random.bounded(24), random.bounded(60)));
                const QList<CalendarEvent> expected = scan(store.events(), calendar, t, showGoogle, showLocal);
                const QList<CalendarEvent> visible = store.visibleEventsForDay(t);
                QVERIFY2(visible == expected,
                         qPrintable(QStringLiteral("step %1 (%2), %3:\n got  %4\n want %5")
                                            .arg(step).arg(what, day.toString(Qt::ISODate), describe(visible), describe(expected))));
                if (i % 5 == 0)
                    QVERIFY2(store.eventsForDay(t) == scan(store.events(), calendar, t, true, true),
                             qPrintable(QStringLiteral("step %1 (%2), all events of %3").arg(step).arg(what, day.toString(Qt::ISODate))));
            }
        }
    }

    // The index remembers answers; an edit of one event must not leave another day's answer stale,
    // and a day asked before a change must see the change.
    void rememberedDaysFollowAnEditAcrossDays()
    {
        Preferences preferences(std::make_unique<MemoryPreferenceBackend>());
        FakeGoogleSignInClient signIn;
        EventStore store(preferences);
        store.setSignInClient(&signIn);
        store.setCalendar(kNewYork);
        const QDate monday(2024, 3, 4);
        CalendarEvent event;
        event.id = Uuid::create();
        event.title = QStringLiteral("review");
        event.startTime = kNewYork.instantAt(monday, QTime(9, 0));
        event.endTime = kNewYork.instantAt(monday, QTime(10, 0));
        store.add(event);
        QCOMPARE(store.eventsForDay(event.startTime).size(), 1);
        QVERIFY(store.eventsForDay(kNewYork.addDays(event.startTime, 2)).isEmpty());

        // Moved to Wednesday, across midnight into Thursday.
        event.startTime = kNewYork.instantAt(monday.addDays(2), QTime(23, 0));
        event.endTime = kNewYork.instantAt(monday.addDays(3), QTime(1, 0));
        store.update(event);
        QVERIFY(store.eventsForDay(kNewYork.instantAt(monday)).isEmpty());
        QCOMPARE(store.eventsForDay(kNewYork.instantAt(monday.addDays(2))).size(), 1);
        QCOMPARE(store.eventsForDay(kNewYork.instantAt(monday.addDays(3))).constFirst().title, u"review"_qs);

        // The same instants fall on other days in another zone.
        store.setCalendar(kBerlin);
        QVERIFY(store.eventsForDay(kBerlin.instantAt(monday.addDays(2), QTime(12, 0))).isEmpty());
        QCOMPARE(store.eventsForDay(kBerlin.instantAt(monday.addDays(3), QTime(12, 0))).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestEventDayIndex)
#include "test_eventdayindex.moc"
