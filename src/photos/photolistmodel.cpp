/*
 * Keeps m_rows in step with the store's photo list using the smallest row signals it can: removals
 * first, then insertions at their place, and a full reset only when the kept rows are out of order
 * or differ in content. setStore rewires the photosChanged connection and follows at once. Every
 * follow ends in rowsFollowed() so subclasses can react to the settled rows.
 */
#include "photolistmodel.h"

#include "photostripstore.h"

#include <QSet>

PhotoListModel::PhotoListModel(QObject *parent) : QAbstractListModel(parent) {}

void PhotoListModel::setStore(PhotoStripStore *store)
{
    if (m_store == store)
        return;
    // Cutting every connection from the old store keeps it from driving follow() later.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &PhotoStripStore::photosChanged, this, &PhotoListModel::follow);
    follow();
    emit storeChanged();
}

void PhotoListModel::follow()
{
    const QList<Photo> photos = m_store ? m_store->photos() : QList<Photo>();
    const qsizetype before = m_rows.size();
    QSet<QString> kept;
    for (const Photo &photo : photos)
        kept.insert(photo.id);
    // Walking backwards means removeAt leaves the indexes of rows not yet visited unchanged.
    for (qsizetype row = m_rows.size() - 1; row >= 0; --row) {
        if (kept.contains(m_rows.at(row).id))
            continue;
        beginRemoveRows({}, int(row), int(row));
        m_rows.removeAt(row);
        endRemoveRows();
    }
    // The store never reorders the photos it keeps: the rows left come in the new order, and
    // each new photo goes in where the rows first differ. Anything else starts over below.
    qsizetype next = 0;
    bool inOrder = true;
    // Checks that the remaining rows appear in photos in the same order: rows [B,D] against photos
    // [A,B,C,D] pass, rows [D,B] do not.
    for (const Photo &photo : std::as_const(m_rows)) {
        while (next < photos.size() && photos.at(next).id != photo.id)
            ++next;
        inOrder = next < photos.size();
        if (!inOrder)
            break;
        ++next;
    }
    // Inserts each missing photo at its index: rows [B,D] with photos [A,B,C,D] get A at 0, then C
    // at 2.
    for (qsizetype row = 0; inOrder && row < photos.size(); ++row) {
        if (row < m_rows.size() && m_rows.at(row).id == photos.at(row).id)
            continue;
        beginInsertRows({}, int(row), int(row));
        m_rows.insert(row, photos.at(row));
        endInsertRows();
    }
    // Also catches a photo whose id stayed the same but whose other fields changed, since the
    // lists are compared as whole Photo values.
    if (m_rows != photos) {
        beginResetModel();
        m_rows = photos;
        endResetModel();
    }
    if (m_rows.size() != before)
        emit countChanged();
    rowsFollowed();
}

int PhotoListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PhotoListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Photo &photo = m_rows.at(index.row());
    switch (role) {
    case PhotoRole:
        return QVariant::fromValue(photo);
    case PhotoIdRole:
        return photo.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> PhotoListModel::roleNames() const
{
    return {{PhotoRole, "photo"}, {PhotoIdRole, "photoId"}};
}
