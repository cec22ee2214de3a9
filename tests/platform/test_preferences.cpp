/*
 * Exercises Preferences over SqlitePreferenceBackend against a real SQLite file in a fresh
 * temporary folder for each test. Most tests write through one Preferences object and then open a
 * second one on the same path, so each check reads what reached the disk and not what one object
 * holds in memory. DatabaseLock plays another program holding the file. The crash test starts this
 * same executable again as a writer child, a role chosen in main() by an environment variable,
 * kills it at a random moment and then checks that every value is whole. Damaged and unreadable
 * databases are made by writing raw bytes into the database path.
 */
#include "preferencebinding.h"
#include "preferences.h"
#include "sqlitepreferencebackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <csignal>
#include <thread>

namespace {

// Each call opens its own connection, so a second call on the same path sees only what the first
// one has written to the file.
std::unique_ptr<Preferences> openStore(const QString &path)
{
    return std::make_unique<Preferences>(std::make_unique<SqlitePreferenceBackend>(path));
}

// The child side of the crash test: rewrites a few large values forever, each value one repeated
// byte (its generation), until it is killed.
constexpr int kCrashKeys = 4;
// 1 << 20 is 1,048,576 bytes for each blob.
constexpr int kCrashValueSize = 1 << 20;

// Never returns: the loop only ends when the parent kills the process. Every round writes all
// kCrashKeys blobs and then their generation numbers, so after the first round every key exists.
int runWriterChild(const QString &path)
{
    auto store = openStore(path);
    for (int generation = 1;; ++generation) {
        for (int k = 0; k < kCrashKeys; ++k) {
            // Every byte of one value is generation % 251, so a value that mixes two generations
            // has more than one byte value. For example, generation 3 writes 1,048,576 bytes that
            // all equal 3.
            store->setBytes(QStringLiteral("dayloom.blob%1").arg(k), QByteArray(kCrashValueSize, char(generation % 251)));
            store->setInteger(QStringLiteral("dayloom.generation%1").arg(k), generation);
        }
        // "ready" is printed only after the first full round, so when the parent sees it, every
        // key has a value that is whole. The flush is needed because stdout to a pipe is buffered;
        // without it the parent's waitForReadyRead could time out.
        if (generation == 1)
            fprintf(stdout, "ready\n"), fflush(stdout);
    }
}

// Another program holding the database: an exclusive lock taken in `path` and kept until
// release(), or for `holdMs` on a thread of its own.
class DatabaseLock
{
public:
    // The CREATE TABLE write makes SQLite take the file lock. With locking_mode EXCLUSIVE that
    // lock is kept after the COMMIT, and the last BEGIN EXCLUSIVE leaves a transaction open.
    // m_locked is true only if every statement succeeded.
    explicit DatabaseLock(const QString &path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &m_db);
        m_locked = sqlite3_exec(m_db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                      "CREATE TABLE IF NOT EXISTS other (x); COMMIT; BEGIN EXCLUSIVE;",
                                nullptr, nullptr, nullptr)
                == SQLITE_OK;
    }
    // The releaser thread is joined first, so release() never runs on two threads at once. The
    // release() that follows does nothing if the thread already closed the handle.
    ~DatabaseLock()
    {
        if (m_releaser.joinable())
            m_releaser.join();
        release();
    }
    bool isLocked() const { return m_locked; }
    void release()
    {
        // std::exchange sets m_db to null before the close, so a second release() does nothing.
        if (m_db)
            sqlite3_close(std::exchange(m_db, nullptr)); // an open transaction is rolled back
    }
    // Call at most once for each lock, because assigning to a std::thread that is still joinable
    // ends the program. The thread captures this, which holds only because the destructor joins
    // it.
    void releaseAfter(int ms)
    {
        m_releaser = std::thread([this, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            release();
        });
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_locked = false;
    std::thread m_releaser;
};

// Returns an empty array when the file cannot be opened, so a missing -wal file counts as holding
// no text.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Quick tries, so that a failing open reports within a second.
constexpr SqliteOpenPolicy kQuickTries{3, 50, 50};

}

class TestPreferences : public QObject
{
    Q_OBJECT

public:
    QString path() const { return m_dir->filePath(QStringLiteral("prefs.sqlite")); }

private slots:
    // init() runs before each test function, so every test starts in a new empty folder. The old
    // folder is removed when the unique_ptr is replaced.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // The first store lives in an inner block and is destroyed before the second one opens, so
    // every value is read back from the file. The values cover empty bytes, an empty list, a list
    // holding an empty string and quote and bracket characters, and an integer past 32 bits: 1 <<
    // 40 = 1,099,511,627,776.
    void typedValuesRoundTripThroughTheDatabase()
    {
        {
            auto store = openStore(path());
            QVERIFY(store->setBytes(u"dayloom.bytes"_qs, QByteArray("\x00\x01\xff", 3)));
            QVERIFY(store->setBytes(u"dayloom.emptyBytes"_qs, QByteArray()));
            QVERIFY(store->setBool(u"dayloom.flag"_qs, true));
            QVERIFY(store->setInteger(u"dayloom.minutes"_qs, -45));
            QVERIFY(store->setInteger(u"dayloom.big"_qs, Q_INT64_C(1) << 40));
            QVERIFY(store->setString(u"dayloom.email"_qs, u"zoë@example.com"_qs));
            QVERIFY(store->setStringList(u"dayloom.ids"_qs, {u"a"_qs, u""_qs, u"ç\"]"_qs}));
            QVERIFY(store->setStringList(u"dayloom.none"_qs, {}));
        }
        auto store = openStore(path());
        QCOMPARE(store->bytes(u"dayloom.bytes"_qs), QByteArray("\x00\x01\xff", 3));
        QCOMPARE(store->bytes(u"dayloom.emptyBytes"_qs), QByteArray());
        QCOMPARE(store->optionalBool(u"dayloom.flag"_qs), true);
        QCOMPARE(store->integer(u"dayloom.minutes"_qs), -45);
        QCOMPARE(store->integer(u"dayloom.big"_qs), Q_INT64_C(1) << 40);
        QCOMPARE(store->string(u"dayloom.email"_qs), u"zoë@example.com"_qs);
        QCOMPARE(store->stringList(u"dayloom.ids"_qs), QStringList({u"a"_qs, u""_qs, u"ç\"]"_qs}));
        QCOMPARE(store->stringList(u"dayloom.none"_qs), QStringList());
        // Eight distinct keys were written above, the empty values included.
        QCOMPARE(store->allKeys().size(), 8);
    }

    // Typed getters return nullopt for a value of another type, and boolValue and integer fall
    // back to false and 0. object() returns the stored value whatever its type, and an invalid
    // QVariant for a key that is absent.
    void aValueOfAnotherTypeReadsAsMissing()
    {
        auto store = openStore(path());
        store->setString(u"dayloom.showHolidays"_qs, u"yes"_qs);
        store->setBool(u"dayloom.defaultReminder"_qs, true);
        QCOMPARE(store->optionalBool(u"dayloom.showHolidays"_qs), std::nullopt);
        QCOMPARE(store->boolValue(u"dayloom.showHolidays"_qs), false);
        QCOMPARE(store->optionalInteger(u"dayloom.defaultReminder"_qs), std::nullopt);
        QCOMPARE(store->integer(u"dayloom.defaultReminder"_qs), 0);
        QCOMPARE(store->bytes(u"dayloom.showHolidays"_qs), std::nullopt);
        QCOMPARE(store->stringList(u"dayloom.showHolidays"_qs), std::nullopt);
        QCOMPARE(store->object(u"dayloom.showHolidays"_qs), QVariant(u"yes"_qs));
        QVERIFY(!store->object(u"dayloom.missing"_qs).isValid());
    }

    void removeAndChangeSignals()
    {
        auto store = openStore(path());
        QSignalSpy changed(store.get(), &Preferences::valueChanged);
        store->setBool(u"dayloom.a"_qs, true);
        store->setBool(u"dayloom.a"_qs, true); // no change
        store->setInteger(u"dayloom.a"_qs, 1); // same QVariant value, other type: a change
        store->remove(u"dayloom.a"_qs);
        store->remove(u"dayloom.a"_qs); // already gone
        // Three signals: the first setBool, the setInteger that changes the type, and the first
        // remove. The repeated set and the second remove send none.
        QCOMPARE(changed.count(), 3);
        QVERIFY(!store->contains(u"dayloom.a"_qs));
        // A store opened fresh confirms that the removal reached the file.
        QVERIFY(!openStore(path())->contains(u"dayloom.a"_qs));
    }

    // Two bindings on one key check that a write through one of them reaches the store and
    // notifies the other, and that a stored value of the wrong type reads as the binding's
    // default.
    void bindingReadsDefaultsAndNotifiesEveryBoundView()
    {
        auto store = openStore(path());
        PreferenceBinding first(*store), second(*store);
        for (PreferenceBinding *binding : {&first, &second}) {
            binding->setKey(u"dayloom.showSidePanels"_qs);
            binding->setDefaultValue(true);
        }
        QCOMPARE(first.value(), QVariant(true));
        store->setString(u"dayloom.showSidePanels"_qs, u"garbage"_qs);
        QCOMPARE(first.value(), QVariant(true)); // wrong type: the default

        QSignalSpy secondChanged(&second, &PreferenceBinding::valueChanged);
        first.setValue(false);
        QCOMPARE(store->optionalBool(u"dayloom.showSidePanels"_qs), false);
        QCOMPARE(second.value(), QVariant(false));
        QCOMPARE(secondChanged.count(), 1);
        // Writing the same value again sends no further notification.
        first.setValue(false);
        QCOMPARE(secondChanged.count(), 1);

        PreferenceBinding minutes(*store);
        minutes.setKey(u"dayloom.defaultReminder"_qs);
        minutes.setDefaultValue(0);
        QCOMPARE(minutes.value(), QVariant(0));
        // The double 30.0 ends up stored as the integer 30 and reads back as an int QVariant.
        minutes.setValue(30.0); // as QML hands numbers over
        QCOMPARE(store->optionalInteger(u"dayloom.defaultReminder"_qs), 30);
        QCOMPARE(minutes.value(), QVariant(30));
    }

    // The 200 repetitions of the sentence fill a file that SQLite cannot read. The backend moves
    // the file aside with a warning, starts an empty database, and keeps the moved copy byte for
    // byte.
    void unreadableDatabaseIsMovedAsideAndNotOverwritten()
    {
        const QByteArray garbage = QByteArray("this is not a database, but the user's only copy ") .repeated(200);
        {
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        // ignoreMessage must be set before the backend is built, because the warning is printed
        // while the database opens.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"could not be read.*moved to"_qs));
        auto backend = std::make_unique<SqlitePreferenceBackend>(path());
        const QString aside = backend->movedAsidePath();
        Preferences store(std::move(backend));
        QVERIFY(store.allKeys().isEmpty());
        QVERIFY(store.setBool(u"dayloom.isLoggedIn"_qs, true));

        QVERIFY(!aside.isEmpty());
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), garbage);
        kept.close();
        QCOMPARE(openStore(path())->optionalBool(u"dayloom.isLoggedIn"_qs), true);

        // Deleting the user's data removes the copy and nothing else.
        const QString neighbour = m_dir->filePath(u"other.sqlite.unreadable-1"_qs);
        // The neighbour has the same kind of suffix but a different base name, so eraseLeftovers()
        // must match only the copies that belong to this database.
        QVERIFY(QFile(neighbour).open(QIODevice::WriteOnly));
        store.eraseLeftovers();
        QVERIFY(!QFile::exists(aside));
        QVERIFY(QFile::exists(neighbour));
        QCOMPARE(store.optionalBool(u"dayloom.isLoggedIn"_qs), true);
        QCOMPARE(openStore(path())->optionalBool(u"dayloom.isLoggedIn"_qs), true);
    }

    // After the user's data is deleted, nothing of a removed value stays readable in the
    // database or its log.
    void removedValuesLeaveNothingBehindOnceErased()
    {
        // 27 characters × 4000 repetitions is 108,000 bytes, so the value spans many pages.
        const QByteArray secret = QByteArray("Appointment at the clinic; ").repeated(4000);
        auto store = openStore(path());
        QVERIFY(store->setBytes(u"dayloom.events"_qs, secret));
        QVERIFY(store->setString(u"other.key"_qs, u"kept"_qs));
        QVERIFY(store->remove(u"dayloom.events"_qs));
        const auto filesHold = [this](const QByteArray &text) {
            return fileBytes(path()).contains(text) || fileBytes(path() + u"-wal"_qs).contains(text);
        };
        // The text is still present after remove(), which shows the negative check further down
        // means something.
        QVERIFY(filesHold("Appointment at the clinic"));

        store->eraseLeftovers();
        QVERIFY(!filesHold("Appointment at the clinic"));
        QCOMPARE(store->string(u"other.key"_qs), u"kept"_qs);
        // The connection is closed before the file is reopened, so the last check reads from disk.
        store.reset();
        QCOMPARE(openStore(path())->string(u"other.key"_qs), u"kept"_qs);
    }

    // Damage found by SQLite moves the database aside and starts a new one.
    void aDamagedPageIsMovedAside()
    {
        {
            auto store = openStore(path());
            // 40 values of 4000 bytes come to about 160 KB, which is many 4096-byte pages.
            for (int i = 0; i < 40; ++i)
                QVERIFY(store->setBytes(QStringLiteral("dayloom.value%1").arg(i), QByteArray(4000, char('a' + i % 26))));
        }
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // 4096 is SQLite's default page size. The loop overwrites the first 16 bytes of every page
        // but the first with 0xff, so the file still opens and the damage is found only when pages
        // are read.
        constexpr qint64 pageBytes = 4096;
        QVERIFY(file.size() > 2 * pageBytes);
        for (qint64 page = pageBytes; page < file.size(); page += pageBytes) { // every page after the first
            file.seek(page);
            file.write(QByteArray(16, '\xff'));
        }
        file.close();
        // The damaged bytes are kept here so they can be compared with the file that was moved
        // aside.
        const QByteArray damaged = fileBytes(path());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"could not be read.*moved to"_qs));
        SqlitePreferenceBackend backend(path(), kQuickTries);
        QVERIFY2(backend.isOpen(), qPrintable(backend.openError()));
        QVERIFY(!backend.movedAsidePath().isEmpty());
        QCOMPARE(fileBytes(backend.movedAsidePath()), damaged);
        QVERIFY(backend.write(u"dayloom.isLoggedIn"_qs, true));
    }

    // A failure that is not damage leaves the file exactly as it was, says what is wrong with
    // the path, and stores nothing anywhere (no database in memory).
    void aPassingFailureLeavesTheFileAlone_data()
    {
        // Two faults that are not damage: the file locked by DatabaseLock, and a folder with the
        // database's own name. Each row names the reason the open error must contain.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("locked by another program") << u"locked"_qs << u"database is locked"_qs;
        QTest::newRow("a folder in its place") << u"folder"_qs << u"unable to open database file"_qs;
    }

    void aPassingFailureLeavesTheFileAlone()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        // The temporary store is destroyed at the end of this statement, so the file exists and no
        // connection holds it open.
        openStore(path())->setString(u"dayloom.profile"_qs, u"Ada"_qs);
        std::unique_ptr<DatabaseLock> lock;
        if (fault == u"locked") {
            lock = std::make_unique<DatabaseLock>(path());
            QVERIFY(lock->isLocked());
        } else {
            // The file is replaced by a directory of the same name, which SQLite cannot open.
            QVERIFY(QFile::remove(path()));
            QVERIFY(QDir().mkpath(path()));
        }
        // Whatever fileBytes() reads now must be read again unchanged at the end.
        const QByteArray before = fileBytes(path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"could not open its database"_qs));

        auto backend = std::make_unique<SqlitePreferenceBackend>(path(), kQuickTries);
        QVERIFY(!backend->isOpen());
        QVERIFY2(backend->openError().contains(path()) && backend->openError().contains(reason),
                 qPrintable(backend->openError()));
        QVERIFY(backend->movedAsidePath().isEmpty());
        Preferences store(std::move(backend));
        // The write fails, so nothing falls back to a database in memory.
        QVERIFY(!store.setBool(u"dayloom.isLoggedIn"_qs, true));

        QCOMPARE(fileBytes(path()), before);
        // No entry whose name contains "unreadable", the mark that moved-aside copies carry (the
        // neighbour file in the earlier test imitates it), so nothing was moved aside.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).filter(u"unreadable"_qs),
                 QStringList());
        // Once the lock is gone, the value written before the failed open is still there.
        if (lock) {
            lock->release();
            QCOMPARE(openStore(path())->string(u"dayloom.profile"_qs), u"Ada"_qs);
        }
    }

    void aLockReleasedWhileRetryingOpensTheDatabase()
    {
        openStore(path())->setString(u"dayloom.profile"_qs, u"Ada"_qs);
        DatabaseLock lock(path());
        QVERIFY(lock.isLocked());
        // The lock is dropped 150 ms later on its own thread, while the backend below is still
        // retrying. The retry policy must last longer than that for the open to succeed.
        lock.releaseAfter(150);
        SqlitePreferenceBackend backend(path(), SqliteOpenPolicy{20, 50, 20});
        QVERIFY2(backend.isOpen(), qPrintable(backend.openError()));
        QCOMPARE(backend.loadAll().value(u"dayloom.profile"_qs), QVariant(u"Ada"_qs));
    }

    // Three rounds, each killing a writer child at a random moment, check that a killed write
    // never leaves a partly written value behind.
    void aKilledWriterLeavesEveryKeyWhole()
    {
        // A fixed seed gives the same delays on every run.
        QRandomGenerator random(20261211);
        for (int round = 0; round < 3; ++round) {
            QProcess child;
            // The child is this same executable. main() sees DAYLOOM_PREFERENCES_WRITER and runs
            // runWriterChild() instead of the tests.
            child.setProgram(QCoreApplication::applicationFilePath());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"DAYLOOM_PREFERENCES_WRITER"_qs, path());
            child.setProcessEnvironment(env);
            child.start();
            // Blocks until the child prints "ready", so every key has already been written once.
            QVERIFY(child.waitForReadyRead(20000));
            // bounded(20, 200) waits between 20 and 199 ms after the first round.
            QTest::qWait(int(random.bounded(20, 200)));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));

            auto store = openStore(path());
            for (int k = 0; k < kCrashKeys; ++k) {
                const auto blob = store->bytes(QStringLiteral("dayloom.blob%1").arg(k));
                QVERIFY(blob.has_value());
                QCOMPARE(blob->size(), kCrashValueSize);
                // Counting the first byte over the whole value proves it holds a single
                // generation. For example, a value written halfway with 5 over 4 would count fewer
                // than 1,048,576 fives.
                QCOMPARE(blob->count(blob->front()), kCrashValueSize); // one generation, not a mix
                // The integer is written after its blob, so it must also exist once the first
                // round is done.
                QVERIFY(store->optionalInteger(QStringLiteral("dayloom.generation%1").arg(k)).has_value());
            }
        }
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString writerPath = qEnvironmentVariable("DAYLOOM_PREFERENCES_WRITER");
    // A non-empty writer path turns the process into the crash test's child, and QTest never runs.
    if (!writerPath.isEmpty())
        return runWriterChild(writerPath);
    TestPreferences test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_preferences.moc"
