/*
 * Keeps preferences in a map that is loaded once from a backend, and writes each change through to
 * that backend. Reads never touch the backend and give a value only when the stored type matches
 * exactly. A failed write still updates the map, so the running program sees the new value, and
 * the key is remembered as not durable. Each later successful write retries all such keys.
 * unsavedValuesChanged reports when that set turns empty or non-empty. A process-wide standard
 * instance is created on first use unless one was installed.
 */
#include "preferences.h"

#include "sqlitepreferencebackend.h"

#include <QDir>
#include <QStandardPaths>

namespace {
// standard() returns this pointer; s_ownedStandard owns the instance only when standard() created
// it.
Preferences *s_standard = nullptr;
std::unique_ptr<Preferences> s_ownedStandard;
}

Preferences::Preferences(std::unique_ptr<PreferenceBackend> backend, QObject *parent)
    : QObject(parent), m_backend(std::move(backend)), m_values(m_backend->loadAll())
{
}

Preferences::~Preferences()
{
    // Clears the pointer so that standard() builds a new instance instead of returning a destroyed
    // one.
    if (s_standard == this)
        s_standard = nullptr;
}

QString Preferences::defaultDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The folder is created so that the database file can be opened in it.
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("preferences.sqlite"));
}

Preferences &Preferences::standard()
{
    if (!s_standard) {
        s_ownedStandard = std::make_unique<Preferences>(
                std::make_unique<SqlitePreferenceBackend>(defaultDatabasePath()));
        s_standard = s_ownedStandard.get();
    }
    return *s_standard;
}

void Preferences::setStandard(Preferences *preferences)
{
    s_standard = preferences;
    // Installing another instance, or nullptr, destroys the instance standard() created;
    // installing that same instance again keeps it.
    if (!preferences || preferences != s_ownedStandard.get())
        s_ownedStandard.reset();
}

template<typename T>
std::optional<T> Preferences::typed(const QString &key) const
{
    const auto it = m_values.constFind(key);
    // setInteger always stores a qlonglong, so optionalInteger finds values written through it,
    // but never a value of another integer type.
    if (it == m_values.cend() || it->metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return it->template value<T>();
}

std::optional<QByteArray> Preferences::bytes(const QString &key) const
{
    return typed<QByteArray>(key);
}

std::optional<bool> Preferences::optionalBool(const QString &key) const
{
    return typed<bool>(key);
}

std::optional<qint64> Preferences::optionalInteger(const QString &key) const
{
    return typed<qlonglong>(key);
}

std::optional<QString> Preferences::string(const QString &key) const
{
    return typed<QString>(key);
}

std::optional<QStringList> Preferences::stringList(const QString &key) const
{
    return typed<QStringList>(key);
}

bool Preferences::store(const QString &key, QVariant value)
{
    const auto it = m_values.constFind(key);
    // Types are compared as well, so a value of a new type is stored even when QVariant equality
    // would count it as equal to the old one.
    const bool unchanged = it != m_values.cend() && it->metaType() == value.metaType() && *it == value;
    // An unchanged value is still written when its key is waiting after an earlier failed write.
    if (unchanged && !m_notDurable.contains(key))
        return true;
    const bool durable = m_backend->write(key, value);
    // The map takes the value even when the backend refused it.
    m_values.insert(key, std::move(value));
    noteDurability(key, durable);
    if (!unchanged)
        emit valueChanged(key);
    return durable;
}

bool Preferences::setBytes(const QString &key, const QByteArray &value)
{
    return store(key, QVariant(value));
}

bool Preferences::setBool(const QString &key, bool value)
{
    return store(key, QVariant(value));
}

bool Preferences::setInteger(const QString &key, qint64 value)
{
    return store(key, QVariant(qlonglong(value)));
}

bool Preferences::setString(const QString &key, const QString &value)
{
    return store(key, QVariant(value));
}

bool Preferences::setStringList(const QString &key, const QStringList &value)
{
    return store(key, QVariant(value));
}

bool Preferences::remove(const QString &key)
{
    // A key that is neither present nor waiting leaves nothing to remove, so the call succeeds at
    // once.
    if (!m_values.contains(key) && !m_notDurable.contains(key))
        return true;
    const bool durable = m_backend->remove(key);
    const bool removed = m_values.remove(key);
    noteDurability(key, durable);
    if (removed)
        emit valueChanged(key);
    return durable;
}

void Preferences::noteDurability(const QString &key, bool durable)
{
    // Captured before the change so that the signal is emitted only when the set turns empty or
    // non-empty.
    const bool wasUnsaved = !m_notDurable.isEmpty();
    if (durable) {
        m_notDurable.remove(key);
    } else {
        m_notDurable.insert(key);
        m_writeError = m_backend->lastError();
        if (m_writeError.isEmpty())
            m_writeError = QStringLiteral("the database refused the write");
    }
    // Another value may still be waiting: retried with it, so one success stores them all.
    if (durable && !m_notDurable.isEmpty())
        retryUnsaved();
    if (wasUnsaved != !m_notDurable.isEmpty())
        emit unsavedValuesChanged();
}

bool Preferences::retryUnsaved()
{
    const bool wasUnsaved = !m_notDurable.isEmpty();
    const QSet<QString> waiting = m_notDurable;
    // Iterates a copy because the loop removes keys from m_notDurable. It stops at the first
    // failure, leaving the remaining keys waiting. A waiting key that is no longer in the map is
    // removed from the backend instead, so a failed removal is retried as well.
    for (const QString &key : waiting) {
        const auto it = m_values.constFind(key);
        const bool durable = it != m_values.cend() ? m_backend->write(key, *it) : m_backend->remove(key);
        if (!durable) {
            m_writeError = m_backend->lastError();
            break;
        }
        m_notDurable.remove(key);
    }
    if (wasUnsaved && m_notDurable.isEmpty())
        emit unsavedValuesChanged();
    return m_notDurable.isEmpty();
}
