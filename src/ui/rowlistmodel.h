#pragma once

#include <QAbstractListModel>
#include <QList>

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
        if (next.size() != rows.size()) {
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
