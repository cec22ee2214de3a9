#pragma once

#include "rowlistmodel.h"

#include <QVariantMap>

// The blocks of one timeline column (or the all-day bars of a week) as a list model with the
// role `placed` (a block's map, see timelineBlockData; the only role, so a delegate may read it
// as `modelData`): a change of one event updates its row in place, so the view keeps the
// delegates of the others.
class TimelineBlockModel : public RowListModel
{
    Q_OBJECT

public:
    using RowListModel::RowListModel;

    void setBlocks(const QVariantList &blocks);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<QVariantMap> m_rows;
};
