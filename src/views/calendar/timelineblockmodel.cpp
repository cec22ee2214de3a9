/*
 * Keeps one map per block and gives replaceRows a match on the "eventId" key, so an old row and a
 * new row of the same event are paired rather than treated as unrelated.
 */
#include "timelineblockmodel.h"

namespace {
constexpr int kPlacedRole = Qt::UserRole + 1;
}

void TimelineBlockModel::setBlocks(const QVariantList &blocks)
{
    QList<QVariantMap> next;
    next.reserve(blocks.size());
    for (const QVariant &block : blocks)
        next.append(block.toMap());
    const QString idKey = QStringLiteral("eventId");
    replaceRows(m_rows, std::move(next),
                [&](const QVariantMap &a, const QVariantMap &b) { return a.value(idKey) == b.value(idKey); });
}

int TimelineBlockModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TimelineBlockModel::data(const QModelIndex &index, int role) const
{
    // Any role other than `placed`, or an invalid or out-of-range index, gives an empty QVariant.
    if (role != kPlacedRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> TimelineBlockModel::roleNames() const
{
    return {{kPlacedRole, QByteArrayLiteral("placed")}};
}
