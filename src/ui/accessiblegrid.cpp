/*
 * Gives assistive technology a table view of a QML grid. A process-wide map ties each target item
 * to its AccessibleGrid. A factory installed once looks objects up in that map and builds a
 * GridInterface only for registered targets. The interface answers rows, columns, cells and focus
 * by asking the grid through a QPointer, so it answers empty once the grid is gone. setTarget
 * registers the target, unregisters it when the target is destroyed, and drops any interface Qt
 * Quick already made for it, at once and again after a queued call. setCurrentIndex sends a Focus
 * event for the new cell while the grid holds the keyboard.
 */
#include "accessiblegrid.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QHash>
#include <QQuickWindow>

namespace {

// Keyed by the target's address, which a destroyed target may hand to a new object: each entry
// goes when its grid or its target does, and a grid that has gone reads as null.
QHash<const QObject *, QPointer<AccessibleGrid>> &gridsByTarget()
{
    // A function-local static, created on first use and shared by every grid.
    static QHash<const QObject *, QPointer<AccessibleGrid>> grids;
    return grids;
}

// The table as assistive technology reads it. Cells are the cell items' own interfaces; every
// question about a row, a column or the focused cell is answered from the grid, and a position
// or current cell that does not exist answers null instead of asking for cell (-1, -1).
class GridInterface : public QAccessibleObject, public QAccessibleTableInterface
{
public:
    // The accessible object is the target item; the grid is only referenced, through a QPointer.
    explicit GridInterface(AccessibleGrid *grid) : QAccessibleObject(grid->target()), m_grid(grid) {}

    // Invalid once the grid is gone or the object is no longer a QQuickItem.
    bool isValid() const override { return QAccessibleObject::isValid() && m_grid && item(); }
    QWindow *window() const override { return item() ? item()->window() : nullptr; }

    // The nearest enclosing item whose interface lists this table among its children.
    QAccessibleInterface *parent() const override
    {
        if (!item())
            return nullptr;
        // Walks up the item tree. At the window's content item it answers with the window's
        // interface. Below that, it skips ancestors whose interface does not list this table as a
        // child.
        for (QQuickItem *ancestor = item()->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
            if (ancestor->window() && ancestor == ancestor->window()->contentItem())
                return QAccessible::queryAccessibleInterface(ancestor->window());
            QAccessibleInterface *candidate = QAccessible::queryAccessibleInterface(ancestor);
            if (candidate && candidate->indexOfChild(this) >= 0)
                return candidate;
        }
        return nullptr;
    }

    QAccessibleInterface *child(int index) const override
    {
        return m_grid ? QAccessible::queryAccessibleInterface(m_grid->cellItem(index)) : nullptr;
    }
    int childCount() const override { return m_grid ? m_grid->cellCount() : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return m_grid && child ? m_grid->indexOfCell(child->object()) : -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        // A focused child exists only while the grid's keyboard item has active focus; a current
        // index of -1 finds no cell.
        if (!m_grid || !item() || !m_grid->hasKeyboard())
            return nullptr;
        return child(m_grid->currentIndex());
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name && m_grid ? m_grid->name() : QString();
    }

    QRect rect() const override
    {
        if (!item() || !item()->window())
            return {};
        const QPointF topLeft = item()->mapToGlobal(QPointF(0, 0));
        // Maps the top-left corner to global coordinates and rounds the rectangle outward to whole
        // pixels.
        return QRectF(topLeft, QSizeF(item()->width(), item()->height())).toAlignedRect();
    }

    QAccessible::Role role() const override { return QAccessible::Table; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.focused = item() && item()->hasActiveFocus();
        state.invisible = !item() || !item()->isVisible();
        state.offscreen = state.invisible;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the table interface is exposed through this cast.
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this) : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }

    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // With 7 columns and 31 cells there are 5 rows, so cellAt(4, 3) computes index 31. That is
        // past the last cell, and cellItem gives null.
        if (!m_grid || row < 0 || column < 0 || column >= m_grid->columns() || row >= m_grid->rowCount())
            return nullptr;
        return child(row * m_grid->columns() + column);
    }

    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        // The selection is just the current cell; with no current cell it is empty.
        QAccessibleInterface *current = m_grid ? child(m_grid->currentIndex()) : nullptr;
        return current ? QList<QAccessibleInterface *>{current} : QList<QAccessibleInterface *>{};
    }

    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return m_grid ? m_grid->columns() : 0; }
    int rowCount() const override { return m_grid ? m_grid->rowCount() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // Selection follows the keyboard, not assistive technology.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    QQuickItem *item() const { return qobject_cast<QQuickItem *>(object()); }

    QPointer<AccessibleGrid> m_grid;
};

QAccessibleInterface *gridFactory(const QString &, QObject *object)
{
    // The factory is asked about every object; returning null for unregistered ones lets Qt's
    // other factories answer.
    AccessibleGrid *grid = AccessibleGrid::forTarget(object);
    return grid ? new GridInterface(grid) : nullptr;
}

}

AccessibleGrid::AccessibleGrid(QObject *parent) : QObject(parent)
{
    // Factories installed last are asked first, so this one answers before Qt Quick's.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

AccessibleGrid::~AccessibleGrid()
{
    unregisterTarget();
}

void AccessibleGrid::unregisterTarget()
{
    // The entry is removed only if it still names this grid, since another grid may have taken the
    // same target, or the same address, since then.
    if (m_registeredTarget && gridsByTarget().value(m_registeredTarget) == this)
        gridsByTarget().remove(m_registeredTarget);
    m_registeredTarget = nullptr;
    disconnect(m_targetDestroyed);
}

AccessibleGrid *AccessibleGrid::forTarget(const QObject *object)
{
    return object ? gridsByTarget().value(object) : nullptr;
}

void AccessibleGrid::setTarget(QQuickItem *target)
{
    if (target == m_target)
        return;
    unregisterTarget();
    m_target = target;
    if (target) {
        // The raw address is kept apart from the QPointer, which becomes null when the target is
        // destroyed, so the registry entry can still be removed then.
        m_registeredTarget = target;
        gridsByTarget().insert(target, this);
        m_targetDestroyed = connect(target, &QObject::destroyed, this, &AccessibleGrid::unregisterTarget);
        // Called now for an interface that already exists; the queued call repeats it once
        // property setting has finished.
        dropOtherInterface();
        // The target's own Accessible properties may still be set after this, once its creation
        // completes; look again then.
        QMetaObject::invokeMethod(this, &AccessibleGrid::dropOtherInterface, Qt::QueuedConnection);
    }
    emit targetChanged();
}

void AccessibleGrid::dropOtherInterface()
{
    // An interface Qt Quick made for the target before it was a grid (while accessibility is on,
    // setting an Accessible property makes one) is dropped, so that the next question reaches
    // this grid's factory.
    if (!m_target || !QAccessible::isActive())
        return;
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(m_target);
    // Only interfaces without a table interface are dropped, so a GridInterface already made for
    // this grid stays.
    if (existing && !existing->tableInterface())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

void AccessibleGrid::setCells(QObject *cells)
{
    if (cells == m_cells)
        return;
    m_cells = cells;
    emit cellsChanged();
}

void AccessibleGrid::setColumns(int columns)
{
    // Clamped to at least 1 so rowCount never divides by zero; for example, 0 becomes 1.
    columns = qMax(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    emit columnsChanged();
}

void AccessibleGrid::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
    announceCurrentCell();
}

void AccessibleGrid::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
}

void AccessibleGrid::setKeyboardItem(QQuickItem *item)
{
    if (item == m_keyboardItem)
        return;
    m_keyboardItem = item;
    emit keyboardItemChanged();
}

bool AccessibleGrid::hasKeyboard() const
{
    // The keyboard item is used when set, otherwise the target itself.
    const QQuickItem *item = m_keyboardItem ? m_keyboardItem.data() : m_target.data();
    return item && item->hasActiveFocus();
}

int AccessibleGrid::cellCount() const
{
    // Reads the Repeater's count by property name; an object without it gives 0.
    return m_cells ? m_cells->property("count").toInt() : 0;
}

int AccessibleGrid::rowCount() const
{
    // Rounds up: 31 cells in 7 columns gives (31 + 6) / 7 = 5 rows.
    return (cellCount() + m_columns - 1) / m_columns;
}

QQuickItem *AccessibleGrid::cellItem(int index) const
{
    if (!m_cells || index < 0 || index >= cellCount())
        return nullptr;
    QQuickItem *item = nullptr;
    // itemAt is called by name through the meta-object; if the call fails, item stays null.
    QMetaObject::invokeMethod(m_cells, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

int AccessibleGrid::indexOfCell(const QObject *cell) const
{
    if (!cell)
        return -1;
    const int count = cellCount();
    // A linear scan that calls itemAt once per index until it finds the cell.
    for (int index = 0; index < count; ++index) {
        if (cellItem(index) == cell)
            return index;
    }
    return -1;
}

void AccessibleGrid::announceCurrentCell()
{
    // Nothing is sent while accessibility is off or the keyboard is elsewhere, and a current index
    // with no cell, such as -1, sends nothing.
    if (!QAccessible::isActive() || !hasKeyboard())
        return;
    if (QQuickItem *cell = cellItem(m_currentIndex)) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}
