/*
 * Checks event search over a small fixed list of events: a query is matched against each event's
 * text fields, and the results come back split into upcoming and past relative to a fixed moment.
 * The data-driven test runs one query per row against the same three events. The ordering test
 * checks how the two lists are sorted and that a series appears only once. All times are offsets
 * from kNow in the Berlin calendar, so one day is exactly 86400 seconds from noon.
 */
#include "calendar.h"
#include "eventsearch.h"
#include "uuid.h"

#include <QTest>

namespace {

const Calendar kBerlin(QTimeZone("Europe/Berlin"), 2, QLocale(QLocale::English, QLocale::UnitedKingdom));
const Instant kNow = kBerlin.instantAt(QDate(2026, 3, 14), QTime(12, 0));

// Starts daysFromNow × 86400 seconds after kNow and lasts 3600 seconds, so -7 is noon seven days
// earlier and 1 is noon the next day.
CalendarEvent eventAt(const QString &title, int daysFromNow)
{
    CalendarEvent e;
    e.id = Uuid::create();
    e.title = title;
    e.startTime = kNow.addingSeconds(daysFromNow * 86400.0);
    e.endTime = e.startTime.addingSeconds(3600);
    return e;
}

QStringList titles(const QList<CalendarEvent> &events)
{
    QStringList list;
    for (const CalendarEvent &e : events)
        list.append(e.title);
    return list;
}

}

class TestEventSearch : public QObject
{
    Q_OBJECT

private slots:
    // All three events lie in the future (offsets 1 to 3), so every expected title is an upcoming
    // one. The rows show that matching ignores accents, case and full-width letters; that each
    // word may match a different field; that words are not matched across the joint between two
    // fields; and that a blank query finds nothing.
    void matchesEveryTextField_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("accent") << QStringLiteral("cafe") << QStringList{QStringLiteral("Café Kranzler")};
        QTest::newRow("case") << QStringLiteral("CAFÉ") << QStringList{QStringLiteral("Café Kranzler")};
        QTest::newRow("width") << QStringLiteral("ｄｅｎｔｉｓｔ") << QStringList{QStringLiteral("Dentist")};
        QTest::newRow("notes") << QStringLiteral("fluoride") << QStringList{QStringLiteral("Dentist")};
        QTest::newRow("room") << QStringLiteral("r101") << QStringList{QStringLiteral("Analysis")};
        QTest::newRow("teacher") << QStringLiteral("muller") << QStringList{QStringLiteral("Analysis")};
        QTest::newRow("category") << QStringLiteral("exam") << QStringList{QStringLiteral("Analysis")};
        QTest::newRow("link") << QStringLiteral("example.org/syll") << QStringList{QStringLiteral("Analysis")};
        QTest::newRow("every word, anywhere") << QStringLiteral("müller r101") << QStringList{QStringLiteral("Analysis")};
        QTest::newRow("not across fields") << QStringLiteral("analysisr101") << QStringList{};
        QTest::newRow("nothing") << QStringLiteral("zebra") << QStringList{};
        QTest::newRow("blank") << QStringLiteral("  ") << QStringList{};
    }

    void matchesEveryTextField()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        CalendarEvent cafe = eventAt(QStringLiteral("Café Kranzler"), 1);
        CalendarEvent dentist = eventAt(QStringLiteral("Dentist"), 2);
        dentist.notes = QStringLiteral("Ask about the fluoride");
        CalendarEvent analysis = eventAt(QStringLiteral("Analysis"), 3);
        analysis.location = QStringLiteral("R101");
        analysis.instructor = QStringLiteral("Dr. Müller");
        analysis.category = QStringLiteral("Exam");
        analysis.attachment = EventAttachment{QStringLiteral("Syllabus"), QStringLiteral("https://example.org/syllabus")};
        EventSearch search;
        search.setEvents({cafe, dentist, analysis});
        const EventSearch::Results results = search.find(query, kNow);
        // Upcoming titles come first, then past ones, so one list of titles covers both parts of
        // the result.
        QCOMPARE(titles(results.upcoming) + titles(results.past), found);
    }

    // Upcoming events from the soonest, then past ones from the latest; a series once, at its
    // next occurrence, or at its latest when all are past.
    void upcomingFirstThenPastWithEachSeriesOnce()
    {
        QList<CalendarEvent> events{eventAt(QStringLiteral("Yoga last week"), -7), eventAt(QStringLiteral("Yoga next week"), 7),
                                    eventAt(QStringLiteral("Yoga tomorrow"), 1), eventAt(QStringLiteral("Yoga last month"), -30)};
        const QString weekly = Uuid::create();
        for (const int day : {-14, -7, 0, 7, 14}) {
            CalendarEvent member = eventAt(QStringLiteral("Yoga class %1").arg(day), day);
            member.startTime = member.startTime.addingSeconds(3600); // today's one is still ahead
            member.endTime = member.endTime.addingSeconds(3600);
            member.seriesId = weekly;
            events.append(member);
        }
        const QString ended = Uuid::create();
        for (const int day : {-21, -20}) {
            CalendarEvent member = eventAt(QStringLiteral("Yoga course %1").arg(day), day);
            member.seriesId = ended;
            events.append(member);
        }
        EventSearch search;
        search.setEvents(events);
        const EventSearch::Results results = search.find(QStringLiteral("yoga"), kNow);
        // Class 0 starts one hour after kNow, so its series is listed once at that occurrence,
        // ahead of tomorrow. Classes 7 and 14 do not appear, and neither does class -7.
        QCOMPARE(titles(results.upcoming), (QStringList{QStringLiteral("Yoga class 0"), QStringLiteral("Yoga tomorrow"),
                                                        QStringLiteral("Yoga next week")}));
        // The ended series (offsets -21 and -20) appears once, at its latest member, -20, which
        // sorts between last week (-7) and last month (-30).
        QCOMPARE(titles(results.past), (QStringList{QStringLiteral("Yoga last week"), QStringLiteral("Yoga course -20"),
                                                    QStringLiteral("Yoga last month")}));
    }
};

QTEST_GUILESS_MAIN(TestEventSearch)
#include "test_eventsearch.moc"
