#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include "tracks/trackdisplaycustomstyle.h"
#include "tracks/tracktextdelegate.h"

namespace {

// Rows that cover what a track table shows: short and cut texts, numbers on
// the right, a check box and an icon cell (left to the style), an empty cell
// and texts that are not single lines; and a long word, which a wrapping cell
// cuts as a single line.
void fillRows(QStandardItemModel* model)
{
    const QStringList texts = {
        QStringLiteral("Short"),      QStringLiteral("A title far too long for its column to show it whole"),
        QStringLiteral("12.3 MB"),    QString(),
        QStringLiteral("Two\nlines"), QStringLiteral("Ünïcödé ффф 日本語 مرحبا"),
        QStringLiteral("W"),          QStringLiteral("Unbreakablelongwordthatnocolumnholds"),
    };
    for (int row = 0; row < texts.size(); ++row) {
        auto* check = new QStandardItem;
        check->setCheckable(true);
        check->setCheckState(row % 2 ? Qt::Checked : Qt::Unchecked);
        auto* icon = new QStandardItem(QStringLiteral("with icon"));
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::red);
        icon->setIcon(QIcon(pixmap));
        auto* left = new QStandardItem(texts.at(row));
        auto* right = new QStandardItem(texts.at(row));
        right->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* top = new QStandardItem(texts.at(row));
        top->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        model->appendRow({check, icon, left, right, top});
    }
}

}  // namespace

class TrackTextDelegateTest : public QObject
{
    Q_OBJECT

private slots:
    void paintsAsTheStyleDoes_data();
    void paintsAsTheStyleDoes();
};

void TrackTextDelegateTest::paintsAsTheStyleDoes_data()
{
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<bool>("selectSome");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("wordWrap");
    QTest::newRow("wide") << 400 << false << true << false;
    QTest::newRow("cut") << 60 << false << true << false;
    QTest::newRow("narrower than the margins") << 3 << false << true << false;
    QTest::newRow("selected") << 80 << true << true << false;
    QTest::newRow("disabled") << 80 << true << false << false;
    // As the browser lists: texts that fit stay one line, longer ones wrap
    // and the style elides the last line that shows.
    QTest::newRow("wrapping, wide") << 400 << false << true << true;
    QTest::newRow("wrapping, cut") << 60 << false << true << true;
    QTest::newRow("wrapping, selected") << 80 << true << true << true;
}

// The same table painted by the style's delegate and by the cached one, and
// by the cached one again once its layouts are kept, must give the same pixels.
void TrackTextDelegateTest::paintsAsTheStyleDoes()
{
    QFETCH(int, textWidth);
    QFETCH(bool, selectSome);
    QFETCH(bool, enabled);
    QFETCH(bool, wordWrap);

    QStandardItemModel model;
    fillRows(&model);
    QTableView view;
    auto* style = new TrackDisplayCustomStyle;
    style->setParent(&view);
    view.setStyle(style);
    view.setAlternatingRowColors(true);
    view.setShowGrid(false);
    view.setWordWrap(wordWrap);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    view.setModel(&model);
    view.resize(900, 300);
    for (int column = 2; column < model.columnCount(); ++column)
        view.setColumnWidth(column, textWidth);
    view.setRowHeight(6, 9);
    if (selectSome) {
        view.selectRow(1);
        view.selectRow(4);
        view.setCurrentIndex(model.index(1, 2));
    }
    view.setEnabled(enabled);

    const QImage expected = view.grab().toImage();
    TrackTextDelegate delegate;
    view.setItemDelegate(&delegate);
    const QImage first = view.grab().toImage();
    const QImage again = view.grab().toImage();
    QVERIFY(!expected.isNull());
    QCOMPARE(first, expected);
    QCOMPARE(again, expected);
    view.setItemDelegate(nullptr);
}

QTEST_MAIN(TrackTextDelegateTest)
#include "test_tracktextdelegate.moc"
