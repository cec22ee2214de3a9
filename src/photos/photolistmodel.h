#pragma once

#include "photo.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("photostripstore.h")
class PhotoStripStore;

// The store's photos as a list model that follows each change row by row (removed rows go,
// new rows come in at their place), so that views keep the items of photos that stay.
//   ListView { model: PhotoListModel { store: … } delegate: … model.photo … }
class PhotoListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PhotoStripStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { PhotoRole = Qt::UserRole + 1, PhotoIdRole, FirstFreeRole };

    explicit PhotoListModel(QObject *parent = nullptr);

    PhotoStripStore *store() const { return m_store; }
    void setStore(PhotoStripStore *store);
    int count() const { return int(m_rows.size()); }
    QList<Photo> rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void countChanged();

protected:
    // Called after the rows have followed the store.
    virtual void rowsFollowed() {}

private:
    void follow();

    QPointer<PhotoStripStore> m_store;
    QList<Photo> m_rows;
};
