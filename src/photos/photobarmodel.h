#pragma once

#include "photolistmodel.h"

#include <QHash>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

// Calls back at a fixed interval for as long as it lives.
class RepeatingTimer
{
public:
    virtual ~RepeatingTimer() = default;
    virtual void start(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
};

// A uniform random integer in [0, bound).
using RandomBelow = std::function<quint32(quint32 bound)>;

// A uniformly random permutation of `photos` (Fisher–Yates).
QList<Photo> shuffledPhotos(QList<Photo> photos, const RandomBelow &random);

// The photo bar's tiles: the store's photos as rows that views keep, each with the slot it is
// shown in. The slots follow the store's order when the bar starts and on every change of the
// store, and are reshuffled every 5 seconds while there are more than 2 photos, no viewer is
// open and no import runs.
class PhotoBarModel : public PhotoListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The photos in the order shown.
    Q_PROPERTY(QList<Photo> order READ order NOTIFY orderChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY orderChanged)
    // The id of the photo whose viewer is open; empty while none is.
    Q_PROPERTY(QString viewing READ viewing WRITE setViewing NOTIFY viewingChanged)
    // What moved the tiles last, so that the view animates a reshuffle as a spring.
    Q_PROPERTY(Motion motion READ motion NOTIFY orderChanged)

public:
    enum Role { SlotRole = FirstFreeRole };
    enum class Motion { StoreChange, Shuffle };
    Q_ENUM(Motion)

    static constexpr std::chrono::milliseconds shuffleInterval{5000};

    // Without `timer` a QTimer ticks; without `random` the system generator draws.
    explicit PhotoBarModel(QObject *parent = nullptr);
    PhotoBarModel(std::unique_ptr<RepeatingTimer> timer, RandomBelow random, QObject *parent = nullptr);
    ~PhotoBarModel() override;

    QList<Photo> order() const { return m_order; }
    bool isEmpty() const { return m_order.isEmpty(); }
    QString viewing() const { return m_viewing; }
    void setViewing(const QString &id);
    Motion motion() const { return m_motion; }

    // Opens the viewer on a photo; closes it.
    Q_INVOKABLE void open(const QString &id) { setViewing(id); }
    Q_INVOKABLE void close() { setViewing({}); }
    // Removes a photo from the store.
    Q_INVOKABLE void remove(const QString &id);
    // The timer's rule: reshuffles unless a viewer is open, an import runs or there are at most
    // 2 photos. True when it reshuffled.
    bool tick();
    // Replaces the order with a random permutation of itself.
    Q_INVOKABLE void reshuffle();

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void orderChanged();
    void viewingChanged();

protected:
    void rowsFollowed() override;

private:
    void setOrder(QList<Photo> order, Motion motion);

    std::unique_ptr<RepeatingTimer> m_timer;
    RandomBelow m_random;
    QList<Photo> m_order;
    QHash<QString, int> m_slots; // photo id -> index in m_order
    QString m_viewing;
    Motion m_motion = Motion::StoreChange;
};
