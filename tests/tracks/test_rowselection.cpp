/*
 * Checks the helpers that select a whole row, report selected rows and find the cell a context
 * menu is meant for, on a tree and on a table. Both tests build a small model, select through the
 * helper and read the result back; the tree test also asks the view's own selection model.
 */
#include <QContextMenuEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

#include "tracks/rowselection.h"

namespace {

// Two devices, each with the same two rows of two columns under it.
void fillTree(QStandardItemModel* model)
{
    for (const QString& device : {QStringLiteral("A"), QStringLiteral("B")}) {
        auto* top = new QStandardItem(device);
        for (int row = 0; row < 2; ++row)
            top->appendRow({new QStandardItem(device + QString::number(row)), new QStandardItem(QStringLiteral("x"))});
        // The empty second item gives the device rows two columns like their children; the model
        // takes ownership of the items.
        model->appendRow({top, new QStandardItem()});
    }
}

}  // namespace

class RowSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void treeRowsCountTheirParent();
    void tableRowsAndTheMenuIndex();
};

void RowSelectionTest::treeRowsCountTheirParent()
{
    QStandardItemModel model;
    fillTree(&model);
    QTreeView view;
    view.setModel(&model);
    // Both indexes are row 0, column 0; only their parents differ.
    const QModelIndex underA = model.index(0, 0, model.index(0, 0));
    const QModelIndex underB = model.index(0, 0, model.index(1, 0));

    selectWholeRow(&view, underA);
    QVERIFY(isIndexRowSelected(&view, underA));
    QVERIFY(isIndexRowSelected(&view, underA.siblingAtColumn(1)));
    // The same row number under the other device is another row.
    QVERIFY(!isIndexRowSelected(&view, underB));
    QVERIFY(!isIndexRowSelected(&view, model.index(0, 0)));

    selectWholeRow(&view, underB.siblingAtColumn(1));
    // Two indexes are the two columns of one row: the new selection replaced the old one, though
    // it was asked for through column 1.
    QCOMPARE(view.selectionModel()->selectedIndexes().size(), 2);
    QVERIFY(view.selectionModel()->isRowSelected(0, underB.parent()));
    QVERIFY(!isIndexRowSelected(&view, underA));
}

void RowSelectionTest::tableRowsAndTheMenuIndex()
{
    QStandardItemModel model(3, 3);
    QTableView view;
    view.setModel(&model);
    view.resize(300, 200);
    QVERIFY(!isIndexRowSelected(&view, model.index(1, 0)));
    selectWholeRow(&view, model.index(1, 2));
    // The row was selected through column 2 but is reported once, by its column 0 index.
    QCOMPARE(selectedRowIndexes(&view), QList<QModelIndex> {model.index(1, 0)});
    QVERIFY(isIndexRowSelected(&view, model.index(1, 1)));
    QVERIFY(!isIndexRowSelected(&view, model.index(2, 1)));

    // A mouse request names the cell under its own position.
    const QPoint centre = view.visualRect(model.index(2, 1)).center();
    // visualRect gives viewport coordinates, so the local position is passed as it is and only the
    // global one is mapped.
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre, view.viewport()->mapToGlobal(centre));
    QCOMPARE(contextMenuIndex(&view, &event), model.index(2, 1));

    // Without a selection model nothing is selected and nothing breaks.
    QTableView bare;
    QVERIFY(selectedRowIndexes(&bare).isEmpty());
    // No model was set, so selectionModel() is null and the helper must return without using it.
    selectWholeRow(&bare, model.index(0, 0));
    QVERIFY(!isIndexRowSelected(&bare, model.index(0, 0)));
}

QTEST_MAIN(RowSelectionTest)
#include "test_rowselection.moc"
