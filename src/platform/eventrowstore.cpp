/*
 * Adds a visiting load on top of any store's load(), and keeps the memory store's rows in a map
 * keyed by identifier, so a write replaces any row with the same id. load() hands the rows back
 * sorted by position, and apply() folds one change into the map and the side fields.
 */
#include "eventrowstore.h"

#include <algorithm>

std::optional<StoredEventRows> EventRowStore::loadEach(const EventRowVisitor &visit)
{
    auto stored = load();
    if (!stored)
        return std::nullopt;
    for (const StoredEventRow &row : std::as_const(stored->rows))
        visit(row.id, row.position, row.data);
    // The rows were handed to the visitor in position order; emptying them leaves only the side
    // fields, as loadEach promises.
    stored->rows.clear();
    return stored;
}

std::optional<StoredEventRows> MemoryEventRowStore::load()
{
    StoredEventRows stored;
    stored.rows = m_rows.values();
    // The stable sort keeps the map's identifier order among equal positions: ids "b" and "a",
    // both at 1.0, come back as a, then b.
    std::stable_sort(stored.rows.begin(), stored.rows.end(),
                     [](const StoredEventRow &a, const StoredEventRow &b) { return a.position < b.position; });
    stored.pendingDeletions = m_pendingDeletions;
    stored.syncedAccount = m_syncedAccount;
    stored.googleSyncToken = m_googleSyncToken;
    stored.allDayZone = m_allDayZone;
    stored.migrated = m_migrated;
    return stored;
}

bool MemoryEventRowStore::apply(const EventRowChange &change)
{
    if (refuseWrites) {
        m_lastError = refusalReason;
        return false;
    }
    m_lastError.clear();
    // Clearing runs before the writes and the removals run after them, so an id that is both
    // written and removed ends up absent.
    if (change.removeAllRows)
        m_rows.clear();
    for (const StoredEventRow &row : change.written)
        m_rows.insert(row.id, row);
    for (const QString &id : change.removed)
        m_rows.remove(id);
    if (change.pendingDeletions)
        m_pendingDeletions = *change.pendingDeletions;
    if (change.syncedAccount)
        m_syncedAccount = *change.syncedAccount;
    if (change.googleSyncToken)
        m_googleSyncToken = *change.googleSyncToken;
    if (change.allDayZone)
        m_allDayZone = change.allDayZone;
    m_migrated = m_migrated || change.markMigrated;
    return true;
}
