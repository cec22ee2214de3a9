/*
 * Drives where the photo bar shows each tile: the rows inherited from the list model keep the
 * store's order, while m_order and m_slots hold the shown order and each photo's slot in it. A
 * repeating timer calls tick(), which reshuffles only while no viewer is open, the store is not
 * importing and more than two photos exist. A change of the store resets the order to the rows
 * through rowsFollowed(). setOrder rebuilds the id-to-slot map and reports the slot role of every
 * row, so views move tiles without recreating them.
 */
#include "photobarmodel.h"

#include "photostripstore.h"

#include <QRandomGenerator>
#include <QTimer>

namespace {

class QtRepeatingTimer final : public RepeatingTimer
{
public:
    void start(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        // Dropping the previous connection means a second start() replaces the callback instead of
        // adding to it.
        QObject::disconnect(m_connection);
        // The timer is the connection's context, so the callback is disconnected when the timer is
        // destroyed.
        m_connection = QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(tick));
        m_timer.start(interval);
    }

private:
    QTimer m_timer;
    QMetaObject::Connection m_connection;
};

quint32 systemRandomBelow(quint32 bound)
{
    return QRandomGenerator::global()->bounded(bound);
}

}

QList<Photo> shuffledPhotos(QList<Photo> photos, const RandomBelow &random)
{
    // Walks from the end: position i swaps with a draw in [0, i]. With 3 photos, i=2 draws below 3
    // and i=1 draws below 2. An empty or one-photo list comes back unchanged.
    for (qsizetype i = photos.size() - 1; i > 0; --i)
        photos.swapItemsAt(i, qsizetype(random(quint32(i + 1))));
    return photos;
}

PhotoBarModel::PhotoBarModel(QObject *parent) : PhotoBarModel(nullptr, nullptr, parent) {}

PhotoBarModel::PhotoBarModel(std::unique_ptr<RepeatingTimer> timer, RandomBelow random, QObject *parent)
    : PhotoListModel(parent),
      m_timer(timer ? std::move(timer) : std::make_unique<QtRepeatingTimer>()),
      m_random(random ? std::move(random) : RandomBelow(systemRandomBelow))
{
    m_timer->start(shuffleInterval, [this] { tick(); });
}

PhotoBarModel::~PhotoBarModel() = default;

void PhotoBarModel::setViewing(const QString &id)
{
    if (m_viewing == id)
        return;
    m_viewing = id;
    emit viewingChanged();
}

void PhotoBarModel::remove(const QString &id)
{
    if (!store())
        return;
    if (const std::optional<Photo> photo = store()->photo(id))
        store()->remove(*photo);
}

bool PhotoBarModel::tick()
{
    if (!m_viewing.isEmpty() || !store() || store()->isImporting() || m_order.size() <= 2)
        return false;
    reshuffle();
    return true;
}

void PhotoBarModel::reshuffle()
{
    setOrder(shuffledPhotos(m_order, m_random), Motion::Shuffle);
}

void PhotoBarModel::rowsFollowed()
{
    setOrder(rows(), Motion::StoreChange);
}

void PhotoBarModel::setOrder(QList<Photo> order, Motion motion)
{
    // The motion is stored even when the order is unchanged, but orderChanged is not emitted then.
    m_motion = motion;
    if (order == m_order)
        return;
    m_order = std::move(order);
    m_slots.clear();
    for (qsizetype slot = 0; slot < m_order.size(); ++slot)
        m_slots.insert(m_order.at(slot).id, int(slot));
    // Every row's slot is announced because any slot may have moved; the check skips an empty
    // model, which has no valid index to report.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {SlotRole});
    emit orderChanged();
}

QVariant PhotoBarModel::data(const QModelIndex &index, int role) const
{
    if (role == SlotRole && checkIndex(index, CheckIndexOption::IndexIsValid))
        // A row that came in with a change of the store takes its place in the store's order
        // before the slots are updated, so a new tile starts where it belongs.
        return m_slots.value(rows().at(index.row()).id, index.row());
    return PhotoListModel::data(index, role);
}

QHash<int, QByteArray> PhotoBarModel::roleNames() const
{
    QHash<int, QByteArray> names = PhotoListModel::roleNames();
    names.insert(SlotRole, "slot");
    return names;
}
