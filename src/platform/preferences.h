#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include "eventrowstore.h"

#include <memory>
#include <optional>

// Where preference values are kept. The Linux backend is SQLite; see SqlitePreferenceBackend.
class PreferenceBackend
{
public:
    virtual ~PreferenceBackend() = default;
    // Every readable stored value. Values are QByteArray, bool, qlonglong, QString or QStringList.
    virtual QHash<QString, QVariant> loadAll() = 0;
    // Each call is one committed transaction; false when the value could not be stored.
    virtual bool write(const QString &key, const QVariant &value) = 0;
    virtual bool remove(const QString &key) = 0;
    // Why the last write or removal failed, for the user; empty when not known.
    virtual QString lastError() const { return {}; }
    // Where the values are kept, for the user; empty for memory.
    virtual QString location() const { return {}; }
    // Erases what removed values leave behind: copies of unreadable stores kept aside, and the
    // space removed values still take in the backend's files.
    virtual void eraseLeftovers() {}
    // The event rows kept beside the values; in memory unless the backend keeps them itself.
    virtual EventRowStore &eventRows() { return m_memoryEventRows; }

private:
    MemoryEventRowStore m_memoryEventRows;
};

// The per-user key-value store. Values are typed; reading a key as another type than the one it
// holds gives "missing". Reads are served from memory; every write goes through to the backend.
class Preferences : public QObject
{
    Q_OBJECT

public:
    explicit Preferences(std::unique_ptr<PreferenceBackend> backend, QObject *parent = nullptr);
    ~Preferences() override;

    // The store the application uses: the SQLite database in the application data directory,
    // opened on first use, unless a test installed another.
    static Preferences &standard();
    static void setStandard(Preferences *preferences); // nullptr: open the default again on next use
    static QString defaultDatabasePath();

    std::optional<QByteArray> bytes(const QString &key) const;
    std::optional<bool> optionalBool(const QString &key) const;
    bool boolValue(const QString &key) const { return optionalBool(key).value_or(false); }
    std::optional<qint64> optionalInteger(const QString &key) const;
    qint64 integer(const QString &key) const { return optionalInteger(key).value_or(0); }
    std::optional<QString> string(const QString &key) const;
    std::optional<QStringList> stringList(const QString &key) const;
    // The value whatever its type; invalid when missing.
    QVariant object(const QString &key) const { return m_values.value(key); }

    bool contains(const QString &key) const { return m_values.contains(key); }
    QStringList allKeys() const { return m_values.keys(); }
    // Part of deleting the user's data, after the keys are removed: nothing of their values stays
    // readable in the backend's files.
    void eraseLeftovers() { m_backend->eraseLeftovers(); }
    // The event rows of the same database, for the event store.
    EventRowStore &eventRows() const { return m_backend->eventRows(); }

    // Each setter returns false when the value could not be made durable; the new value is still
    // what the store reports until the next change.
    bool setBytes(const QString &key, const QByteArray &value);
    bool setBool(const QString &key, bool value);
    bool setInteger(const QString &key, qint64 value);
    bool setString(const QString &key, const QString &value);
    bool setStringList(const QString &key, const QStringList &value);
    bool remove(const QString &key);

    // Values whose last write did not reach the backend are written again; true when none is left.
    bool retryUnsaved();
    bool hasUnsavedValues() const { return !m_notDurable.isEmpty(); }
    // Why the last write failed while values are unsaved; empty otherwise.
    QString writeError() const { return m_notDurable.isEmpty() ? QString() : m_writeError; }
    QString location() const { return m_backend->location(); }

signals:
    // Emitted after a write that changed the value of `key`, or its removal.
    void valueChanged(const QString &key);
    // Emitted when values become unsaved, or all of them saved again.
    void unsavedValuesChanged();

private:
    bool store(const QString &key, QVariant value);
    template<typename T>
    std::optional<T> typed(const QString &key) const;

    std::unique_ptr<PreferenceBackend> m_backend;
    QHash<QString, QVariant> m_values;
    void noteDurability(const QString &key, bool durable);

    QSet<QString> m_notDurable; // keys whose last write did not reach the backend
    QString m_writeError;
};
