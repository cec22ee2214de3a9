#include "eventlist.h"

#include <QTest>

#include <algorithm>

namespace {

CalendarEvent titled(const QString &title)
{
    CalendarEvent event;
    event.id = title.toUpper();
    event.title = title;
    return event;
}

QStringList titles(const EventList &events)
{
    QStringList list;
    for (const CalendarEvent &event : events)
        list.append(event.title);
    return list;
}

}

class TestEventList : public QObject
{
    Q_OBJECT

private slots:
    // The store keeps a list other parts hold copies of (the reminder scheduler, the search):
    // changing the store's list must leave those copies as they were, and keep its own order.
    void copiesKeepTheirEventsWhileTheOriginalChanges()
    {
        EventList list{titled(u"a"_qs), titled(u"b"_qs), titled(u"c"_qs), titled(u"d"_qs)};
        const EventList snapshot = list;
        list.removeAt(1);
        list.replace(1, titled(u"C"_qs));
        list.append(titled(u"e"_qs));
        QCOMPARE(titles(list), (QStringList{u"a"_qs, u"C"_qs, u"d"_qs, u"e"_qs}));
        EventList swept = list;
        QCOMPARE(swept.removeIf([](const CalendarEvent &event) { return event.title != u"C" && event.title != u"e"; }), 2);
        QCOMPARE(titles(swept), (QStringList{u"C"_qs, u"e"_qs}));
        QCOMPARE(titles(snapshot), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}));
        QCOMPARE(list.toList(), (QList<CalendarEvent>{titled(u"a"_qs), titled(u"C"_qs), titled(u"d"_qs), titled(u"e"_qs)}));
    }

    // Equality reads the events, whether or not two lists share them.
    void equalityComparesEventsInOrder()
    {
        const QList<CalendarEvent> plain{titled(u"a"_qs), titled(u"b"_qs)};
        const EventList shared(plain);
        QVERIFY(shared == EventList(shared));
        QVERIFY(shared == EventList(plain)); // equal events held apart
        QVERIFY(shared == plain);
        QVERIFY(!(shared == QList<CalendarEvent>{plain.at(1), plain.at(0)}));
        QVERIFY(!(shared == QList<CalendarEvent>{plain.at(0)}));
        EventList changed = shared;
        CalendarEvent renamed = plain.at(1);
        renamed.title = u"B"_qs;
        changed.replace(1, renamed);
        QVERIFY(!(changed == shared));
    }

    // Callers search the list with the standard algorithms and iterator arithmetic.
    void iteratorsWorkWithStandardAlgorithms()
    {
        const EventList list{titled(u"a"_qs), titled(u"b"_qs), titled(u"c"_qs)};
        const auto found = std::find_if(list.cbegin(), list.cend(), [](const CalendarEvent &e) { return e.id == u"B"; });
        QCOMPARE(found - list.cbegin(), 1);
        QCOMPARE(found->title, u"b"_qs);
        QCOMPARE((list.cend() - 1)->title, u"c"_qs);
        QCOMPARE(std::count_if(list.cbegin(), list.cend(), [](const CalendarEvent &e) { return e.title != u"b"; }), 2);
        QVERIFY(std::is_sorted(list.cbegin(), list.cend(),
                               [](const CalendarEvent &x, const CalendarEvent &y) { return x.title < y.title; }));
        const EventList empty;
        QVERIFY(empty.cbegin() == empty.cend());
    }
};

QTEST_GUILESS_MAIN(TestEventList)
#include "test_eventlist.moc"
