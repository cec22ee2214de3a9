#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Makes an item that lays out day cells in rows answer assistive technology as a table: rows,
// columns, the cell at a row and column, and the current cell as the focused child. Qt Quick's
// own accessibility gives a table no row and column indexes; this installs an accessibility
// factory that answers for `target` instead. The cells are the items of a Repeater (`cells`),
// row by row, `columns` to a row; a cell's own name and role stay what its QML gives it. While
// the target has the keyboard, a change of `currentIndex` moves the accessibility focus to
// that cell, so a screen reader reads the day the arrow keys reached.
//   AccessibleGrid { target: grid; cells: cellRepeater; columns: 7; name: "Month"
//                    currentIndex: cellModel.selectedIndex }
class AccessibleGrid : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QObject *cells READ cells WRITE setCells NOTIFY cellsChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // The item that takes the arrow keys for this grid when that is not the target itself (the
    // year view's scroll area holds the keyboard for all its month tables).
    Q_PROPERTY(QQuickItem *keyboardItem READ keyboardItem WRITE setKeyboardItem NOTIFY keyboardItemChanged)

public:
    explicit AccessibleGrid(QObject *parent = nullptr);
    ~AccessibleGrid() override;

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    QObject *cells() const { return m_cells; }
    void setCells(QObject *cells);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    // -1 while no cell is current.
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QQuickItem *keyboardItem() const { return m_keyboardItem; }
    void setKeyboardItem(QQuickItem *item);
    // Whether the arrow keys of this grid go to it now.
    bool hasKeyboard() const;

    int cellCount() const;
    int rowCount() const;
    // The cell at `index`, or null outside the cells.
    QQuickItem *cellItem(int index) const;
    int indexOfCell(const QObject *cell) const;

    // The grid that answers for `object`, if any.
    static AccessibleGrid *forTarget(const QObject *object);

signals:
    void targetChanged();
    void cellsChanged();
    void columnsChanged();
    void currentIndexChanged();
    void nameChanged();
    void keyboardItemChanged();

private:
    void announceCurrentCell();
    void dropOtherInterface();
    void unregisterTarget();

    QPointer<QQuickItem> m_target;
    const QObject *m_registeredTarget = nullptr; // the registry's key, kept past the target's end
    QMetaObject::Connection m_targetDestroyed;
    QPointer<QObject> m_cells;
    int m_columns = 7;
    int m_currentIndex = -1;
    QString m_name;
    QPointer<QQuickItem> m_keyboardItem;
};
