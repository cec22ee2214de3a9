/*
 * Checks UndoHistory as it follows an EventStore. Changes made through add, update, remove and
 * their series forms become undo steps, while events set through setEvents or setEventAt do not.
 * The Fixture builds in-memory preferences, a store under a temporary directory, a fake signed-in
 * Google user, a counting synchroniser and then the history, which UndoHistory::of finds again
 * from the store. The tests cover several areas: how undo and redo restore content and keep or
 * replace Google links, the notices, the capacity cap, grouping, and skipping a step whose event
 * changed elsewhere.
 */
#include "countingsynchroniser.h"
#include "eventstore.h"
#include "fakegooglesignin.h"
#include "memorypreferencebackend.h"
#include "preferences.h"
#include "undohistory.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const Calendar kNewYork(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));
// A Monday, so one day later prints as Tue in the move notice.
const QDate kMonday(2024, 4, 8);

Instant at(QDate date, QTime time)
{
    return kNewYork.instantAt(date, time);
}

// A one-hour event from 09:00 on kMonday. Passing another id gives a second, distinct event.
CalendarEvent dentist(const QString &id = u"00000000-0000-4000-8000-000000000001"_qs)
{
    CalendarEvent event;
    event.id = id;
    event.title = u"Dentist"_qs;
    event.startTime = at(kMonday, QTime(9, 0));
    event.endTime = at(kMonday, QTime(10, 0));
    // date holds the start of the start's day in New York.
    event.date = kNewYork.startOfDay(event.startTime);
    return event;
}

// The user's content of the stored events, without identities and synchronisation marks.
QStringList contentOf(const EventStore &store)
{
    QStringList lines;
    for (const CalendarEvent &event : store.events())
        lines << u"%1 %2"_qs.arg(event.title, kNewYork.formatTime(event.startTime));
    return lines;
}

}

class TestUndoHistory : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Members are built in declaration order, so dir and preferences exist before the store
        // uses them. The history is made last, after the store has its calendar, sign-in client
        // and synchroniser.
        Fixture() : preferences(std::make_unique<MemoryPreferenceBackend>()), store(preferences, nullptr, dir.path())
        {
            store.setCalendar(kNewYork);
            store.setSignInClient(&signIn);
            store.setSynchroniser(&synchroniser);
            signIn.setUser(FakeGoogleSignInClient::user(u"me@example.com"_qs));
            history = new UndoHistory(store);
        }
        // Needs at least one stored event, since constFirst is not allowed on an empty list.
        const CalendarEvent &first() const { return store.events().constFirst(); }

        QTemporaryDir dir;
        Preferences preferences;
        EventStore store;
        FakeGoogleSignInClient signIn;
        CountingSynchroniser synchroniser;
        UndoHistory *history = nullptr;
    };

private slots:
    void undoAndRedoACreation()
    {
        Fixture f;
        f.store.add(dentist());
        // The history is registered with its store and can be found from it.
        QCOMPARE(UndoHistory::of(&f.store), f.history);
        // Synchronised meanwhile: undoing the creation deletes it at Google too.
        CalendarEvent synced = f.first();
        synced.googleEventId = u"g1"_qs;
        synced.isDirty = false;
        f.store.setEventAt(0, synced);
        QVERIFY(f.history->undo());
        QVERIFY(f.store.events().isEmpty());
        // Undoing the creation of a Google-linked event queues its Google id for deletion.
        QCOMPARE(f.store.pendingDeletes(), QStringList{u"g1"_qs});
        QVERIFY(f.history->redo());
        QCOMPARE(contentOf(f.store), QStringList{u"Dentist 9:00 AM"_qs});
        QVERIFY(f.first().id != dentist().id); // a new identity: Google was told to delete the old one
        QVERIFY(f.first().isDirty && !f.first().googleEventId);
        QVERIFY(f.history->canUndo() && !f.history->canRedo());
    }

    void undoAndRedoAnEditKeepsTheLinks()
    {
        Fixture f;
        CalendarEvent linked = dentist();
        linked.googleEventId = u"g1"_qs;
        f.store.setEvents({linked}); // arrived from Google: not a change of this window
        QVERIFY(!f.history->canUndo());
        CalendarEvent moved = f.first();
        moved.startTime = at(kMonday.addDays(1), QTime(9, 30));
        moved.endTime = at(kMonday.addDays(1), QTime(10, 30));
        // Only this update becomes a step, not the setEvents call. Its notice names the title and
        // the new start.
        f.store.update(moved);
        QCOMPARE(f.history->notice(), u"Moved \u201CDentist\u201D to Tue 9:30 AM"_qs);
        QVERIFY(f.history->noticeOffersUndo());
        QVERIFY(f.history->undo());
        QCOMPARE(contentOf(f.store), QStringList{u"Dentist 9:00 AM"_qs});
        QCOMPARE(f.first().id, linked.id);
        QCOMPARE(f.first().googleEventId, linked.googleEventId);
        QVERIFY(f.first().isDirty); // Google receives the restored time
        QVERIFY(f.history->redo());
        QCOMPARE(contentOf(f.store), QStringList{u"Dentist 9:30 AM"_qs});

        // Saving the editor without a change adds no step: Undo still takes the move back.
        f.store.update(f.first());
        QVERIFY(f.history->undo());
        QCOMPARE(contentOf(f.store), QStringList{u"Dentist 9:00 AM"_qs});
    }

    void undoAndRedoADeleteOfASynchronisedEvent()
    {
        Fixture f;
        CalendarEvent linked = dentist();
        linked.googleEventId = u"g1"_qs;
        linked.isDirty = false;
        f.store.setEvents({linked});
        // Removing a linked event queues its Google id at once, before any undo.
        f.store.remove(linked);
        QCOMPARE(f.history->notice(), u"Deleted \u201CDentist\u201D"_qs);
        QCOMPARE(f.store.pendingDeletes(), QStringList{u"g1"_qs});
        QVERIFY(f.history->undo());
        QCOMPARE(contentOf(f.store), QStringList{u"Dentist 9:00 AM"_qs});
        // Google's copy is being deleted: the event comes back as a new one, to be inserted.
        QVERIFY(f.first().id != linked.id && !f.first().googleEventId && f.first().isDirty);
        // Redo deletes the restored copy again, and a further undo brings it back once more.
        QVERIFY(f.history->redo());
        QVERIFY(f.store.events().isEmpty());
        QVERIFY(f.history->undo());
        QCOMPARE(contentOf(f.store), QStringList{u"Dentist 9:00 AM"_qs});
    }

    void seriesChangesAreOneStep()
    {
        Fixture f;
        // Daily from Monday to Wednesday 00:00 gives three events, because the last day's time of
        // day does not cut Wednesday off.
        f.store.addSeries(dentist(), RepeatRule::daily, {}, at(kMonday.addDays(2), QTime(0, 0)));
        QCOMPARE(f.store.events().size(), 3);
        CalendarEvent edited = f.store.events().at(1);
        edited.title = u"Orthodontist"_qs;
        edited.startTime = edited.startTime.addingSeconds(3600);
        edited.endTime = edited.endTime.addingSeconds(3600);
        // Renames every member and shifts each by the edited member's one hour, and the history
        // records this as a single step.
        f.store.updateSeries(edited);
        QCOMPARE(contentOf(f.store), QStringList(3, u"Orthodontist 10:00 AM"_qs));
        QVERIFY(f.history->undo());
        QCOMPARE(contentOf(f.store), QStringList(3, u"Dentist 9:00 AM"_qs));
        // After the undo, the notice names the title the step was recorded with, which is the
        // edited one.
        QCOMPARE(f.history->notice(), u"Undone: Changed 3 events of \u201COrthodontist\u201D"_qs);
        // The second undo takes back the series creation, removing all three events at once.
        QVERIFY(f.history->undo());
        QVERIFY(f.store.events().isEmpty());
        QVERIFY(f.history->redo());
        QVERIFY(f.history->redo());
        QCOMPARE(contentOf(f.store), QStringList(3, u"Orthodontist 10:00 AM"_qs));

        // removeSeries is one step too, so one undo restores all three members.
        f.store.removeSeries(f.first());
        QVERIFY(f.store.events().isEmpty());
        QVERIFY(f.history->undo());
        QCOMPARE(contentOf(f.store), QStringList(3, u"Orthodontist 10:00 AM"_qs));
    }

    void aStepChangedElsewhereIsSkipped()
    {
        Fixture f;
        f.store.add(dentist());
        CalendarEvent renamed = f.first();
        renamed.title = u"Dentist (moved)"_qs;
        f.store.update(renamed);
        // A synchronisation links the event to Google: no conflict.
        CalendarEvent linked = f.first();
        linked.googleEventId = u"g1"_qs;
        linked.isDirty = false;
        f.store.setEventAt(0, linked);
        // Undo still applies after the link was added, restoring the first title.
        QVERIFY(f.history->undo());
        QCOMPARE(f.first().title, u"Dentist"_qs);
        QVERIFY(f.history->redo());
        // Then another device renames it: the step is dropped, the other change stays.
        CalendarEvent remote = f.first();
        remote.title = u"Dentist at 9"_qs;
        f.store.setEventAt(0, remote);
        // The spy starts here, so it counts only what the failed undo emits.
        QSignalSpy stacks(f.history, &UndoHistory::stacksChanged);
        // undo() returns false when its step is skipped. The skipped step is dropped, not moved to
        // redo.
        QVERIFY(!f.history->undo());
        QCOMPARE(f.first().title, u"Dentist at 9"_qs);
        QCOMPARE(f.history->notice(), u"Skipped: \u201CDentist (moved)\u201D was changed elsewhere"_qs);
        QCOMPARE(stacks.size(), 1);
        QVERIFY(f.history->canUndo()); // the creation before it
        QVERIFY(!f.history->canRedo());
    }

    void keepsAHundredStepsAndGroups()
    {
        Fixture f;
        f.store.add(dentist());
        // One creation plus 120 renames gives 121 recorded steps.
        for (int i = 0; i < 120; ++i) {
            CalendarEvent changed = f.first();
            changed.title = u"Dentist %1"_qs.arg(i);
            f.store.update(changed);
        }
        // The undo count equals capacity, even though more steps were recorded.
        QCOMPARE(f.history->undoCount(), UndoHistory::capacity);
        for (int i = 0; i < 60; ++i)
            QVERIFY(f.history->undo());
        // Renames 60 to 119 are undone, so rename 59 is current.
        QCOMPARE(f.first().title, u"Dentist 59"_qs);

        // Both adds between beginGroup and endGroup form one step. Afterwards no redo remains of
        // the 60 undone renames.
        f.history->beginGroup();
        f.store.add(dentist(u"00000000-0000-4000-8000-000000000002"_qs));
        f.store.add(dentist(u"00000000-0000-4000-8000-000000000003"_qs));
        f.history->endGroup();
        QVERIFY(!f.history->canRedo());
        QVERIFY(f.history->undo());
        // One undo removes both grouped events, leaving only the first.
        QCOMPARE(f.store.events().size(), 1);
    }

    void describesEachChange_data()
    {
        // Each EventChange pairs an optional before with an after. An absent before means a
        // creation.
        QTest::addColumn<QList<EventChange>>("changes");
        QTest::addColumn<QString>("text");
        CalendarEvent later = dentist();
        later.endTime = at(kMonday, QTime(10, 30));
        CalendarEvent renamed = dentist();
        renamed.title = u"  "_qs;
        QTest::newRow("created") << QList<EventChange>{{std::nullopt, dentist()}} << u"Created \u201CDentist\u201D"_qs;
        // Only the end changed, so the text names the new end time.
        QTest::newRow("resized") << QList<EventChange>{{dentist(), later}} << u"\u201CDentist\u201D now ends at 10:30 AM"_qs;
        // A title of only spaces is described as Untitled.
        QTest::newRow("edited") << QList<EventChange>{{dentist(), renamed}} << u"Edited \u201CUntitled\u201D"_qs;
    }

    void describesEachChange()
    {
        QFETCH(QList<EventChange>, changes);
        QFETCH(QString, text);
        QCOMPARE(UndoHistory::describe(changes, kNewYork), text);
    }
};

QTEST_GUILESS_MAIN(TestUndoHistory)
#include "test_undohistory.moc"
