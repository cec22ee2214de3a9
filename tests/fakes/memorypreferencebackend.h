#pragma once

#include "preferences.h"

// Preference values held in memory only, for tests that need a store but no database.
class MemoryPreferenceBackend final : public PreferenceBackend
{
public:
    // With `rows`, the event rows are kept there instead of in the backend's own memory store.
    explicit MemoryPreferenceBackend(EventRowStore *rows = nullptr) : m_rows(rows) {}

    QHash<QString, QVariant> loadAll() override { return m_values; }
    bool write(const QString &key, const QVariant &value) override
    {
        m_values.insert(key, value);
        return true;
    }
    bool remove(const QString &key) override
    {
        m_values.remove(key);
        return true;
    }

    EventRowStore &eventRows() override { return m_rows ? *m_rows : PreferenceBackend::eventRows(); }

private:
    QHash<QString, QVariant> m_values;
    EventRowStore *m_rows = nullptr;
};
