#pragma once

#include <QAbstractListModel>
#include <QList>

#include <algorithm>

// A list model whose rows are rebuilt as a whole and handed over with `replaceRows`: when the
// number of rows stays, only the rows that differ are announced, so a view redraws those alone;
// otherwise the model is reset.
class RowListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Returns true when anything changed.
    template<typename Row>
    bool replaceRows(QList<Row> &rows, QList<Row> next)
    {
        return replaceRows(rows, std::move(next), [](const Row &, const Row &) { return true; });
    }

    // The same, where a row may only be updated in place when `sameItem(old, new)` holds for
    // every row (say, the same event id): a view keeps each delegate with the item it shows.
    template<typename Row, typename SameItem>
    bool replaceRows(QList<Row> &rows, QList<Row> next, SameItem sameItem)
    {
        if (!std::equal(rows.cbegin(), rows.cend(), next.cbegin(), next.cend(), sameItem)) {
            beginResetModel();
            rows = std::move(next);
            endResetModel();
            return true;
        }
        bool changed = false;
        for (int row = 0; row < next.size(); ++row) {
            if (next.at(row) == rows.at(row))
                continue;
            rows[row] = std::move(next[row]);
            emit dataChanged(index(row), index(row));
            changed = true;
        }
        return changed;
    }
};
