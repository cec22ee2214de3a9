/*
 * Tests that AccessibleGrid makes the root item of a small QML tree answer assistive technology as
 * a table of cells. The tree is a Repeater of 42 cells laid out in a 7-column Grid. Each test gets
 * a fresh tree and grid from init, and cleanup destroys them again. The tests check that the row
 * count follows the number of cells, that cells are found by row and column, and that positions
 * outside the grid answer null. They also check how the current index becomes the selected cell
 * and, while the grid has active focus, the focused one.
 */
#include "accessiblegrid.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The table assistive technology reads for a grid of cells: rows, columns, cells by position,
// and the focused cell, including the questions asked while no cell is current.
class TestAccessibleGrid : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    // The root made by init; the test owns it and deletes it in cleanup, or earlier in
    // aDestroyedTargetLeavesNoGridBehind.
    std::unique_ptr<QQuickItem> m_root;
    // The Repeater, found by its objectName; it belongs to the tree under m_root and goes away
    // with it.
    QObject *m_cells = nullptr;
    std::unique_ptr<AccessibleGrid> m_grid;

    // Asked anew on each call, so each check sees the interface for the root as it stands after
    // the grid's latest change.
    QAccessibleInterface *table() const { return QAccessible::queryAccessibleInterface(m_root.get()); }
    // Goes through the grid's own lookup, so the table's answers are compared with the grid's idea
    // of its cells.
    QQuickItem *cell(int index) const { return m_grid->cellItem(index); }

private slots:
    void init()
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\n"
                          "Item { width: 70; height: 60\n"
                          "  Grid { columns: 7\n"
                          "    Repeater { objectName: 'cells'; model: 42\n"
                          "      Item { width: 10; height: 10; required property int index\n"
                          "             Accessible.role: Accessible.Cell; Accessible.name: 'Day ' + index } } } }",
                          QUrl());
        // qobject_cast yields null when creation failed, and QVERIFY2 then reports the component's
        // errors.
        m_root.reset(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(m_root, qPrintable(component.errorString()));
        m_cells = m_root->findChild<QObject *>(QStringLiteral("cells"));
        QVERIFY(m_cells);
        m_grid = std::make_unique<AccessibleGrid>();
        m_grid->setCells(m_cells);
        m_grid->setColumns(7);
        m_grid->setName(QStringLiteral("Month"));
        m_grid->setTarget(m_root.get());
    }

    void cleanup()
    {
        // The grid goes first, while its target still exists; the destroyed-target test covers the
        // opposite order.
        m_grid.reset();
        m_root.reset();
    }

    void answersAsATableOfItsCells()
    {
        QAccessibleInterface *iface = table();
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Table);
        QCOMPARE(iface->text(QAccessible::Name), u"Month"_qs);
        QAccessibleTableInterface *grid = iface->tableInterface();
        QVERIFY(grid);
        // 42 cells in 7 columns make 6 rows.
        QCOMPARE(grid->rowCount(), 6);
        QCOMPARE(grid->columnCount(), 7);
        QCOMPARE(iface->childCount(), 42);
        // Row 1, column 2 is cell 1 * 7 + 2 = 9.
        QAccessibleInterface *found = grid->cellAt(1, 2);
        QVERIFY(found);
        QCOMPARE(found->object(), cell(9));
        QCOMPARE(found->text(QAccessible::Name), u"Day 9"_qs);
        QCOMPARE(iface->indexOfChild(found), 9);
        // Row 5, column 6 is 5 * 7 + 6 = 41, the last cell.
        QCOMPARE(grid->cellAt(5, 6)->object(), cell(41));
    }

    void positionsOutsideTheGridAnswerNull_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        // (-1, -1) is the position asked for while no cell is current.
        QTest::newRow("no current cell") << -1 << -1;
        QTest::newRow("row past the end") << 6 << 0;
        QTest::newRow("column past the end") << 0 << 7;
        QTest::newRow("negative column") << 2 << -1;
    }

    void positionsOutsideTheGridAnswerNull()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QCOMPARE(table()->tableInterface()->cellAt(row, column), nullptr);
    }

    void noCurrentCellMeansNoFocusedOrSelectedCell()
    {
        QCOMPARE(m_grid->currentIndex(), -1);
        QAccessibleInterface *iface = table();
        QCOMPARE(iface->focusChild(), nullptr);
        QCOMPARE(iface->tableInterface()->selectedCellCount(), 0);
        QVERIFY(iface->tableInterface()->selectedCells().isEmpty());
        // A current index past the cells (the grid shrank) is no cell either.
        m_grid->setCurrentIndex(99);
        QCOMPARE(iface->tableInterface()->selectedCellCount(), 0);
    }

    void theCurrentCellIsSelectedAndFocusedWhileTheGridHasTheKeyboard()
    {
        m_grid->setCurrentIndex(16);
        QAccessibleTableInterface *grid = table()->tableInterface();
        QCOMPARE(grid->selectedCellCount(), 1);
        QCOMPARE(grid->selectedCells().constFirst()->object(), cell(16));
        QCOMPARE(table()->focusChild(), nullptr); // the grid does not have the keyboard

        // The root only takes active focus inside a shown, active window, so it is moved into one
        // here.
        QQuickWindow window;
        m_root->setParentItem(window.contentItem());
        m_root->setFlag(QQuickItem::ItemIsFocusScope);
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        m_root->forceActiveFocus();
        QVERIFY(m_root->hasActiveFocus());
        QVERIFY(table()->state().focused);
        QCOMPARE(table()->focusChild()->object(), cell(16));
        // Takes the root out of the window's item tree before the local window goes out of scope.
        m_root->setParentItem(nullptr);
    }

    void aDestroyedTargetLeavesNoGridBehind()
    {
        // A new item may be made at the address of the old one; it must not find this grid.
        const QObject *old = m_root.get();
        // The target dies while the grid still lives; the lookup must already miss.
        m_root.reset();
        QCOMPARE(AccessibleGrid::forTarget(old), nullptr);
        m_grid.reset();
        // The lookup must still miss once the grid is gone as well.
        QCOMPARE(AccessibleGrid::forTarget(old), nullptr);
    }

    void aGridWithFewerCellsHasFewerRows()
    {
        // 35 cells in 7 columns make 5 rows, so row 5 now lies past the end.
        m_cells->setProperty("model", 35);
        QCOMPARE(table()->tableInterface()->rowCount(), 5);
        QCOMPARE(table()->tableInterface()->cellAt(5, 0), nullptr);
    }
};

QTEST_MAIN(TestAccessibleGrid)
#include "test_accessiblegrid.moc"
