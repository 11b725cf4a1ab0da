// The CSV field-matching dialog over a hand-made field map: what it shows,
// how drops on its table and list change the map in place, and that the map
// can still be freed by the layer after the dialog wrote its constant names.
// Drags run through the widgets' own halves around QDrag::exec, which blocks:
// the source's mime data goes into drop events sent to the target.

#include <QCursor>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "contactcsv.h"
#include "phonedata/dnddlg.h"
#include "phonedata/dndlistwidget.h"
#include "phonedata/dndtablewidget.h"

namespace {

// A field map as the layer hands it over: every text malloc'ed.
class CsvMap
{
public:
    // Builds the list in argument order; a null device name makes a column without a match. It
    // must stay implicit, because twelveColumns returns a braced list that is converted through
    // it.
    CsvMap(std::initializer_list<std::pair<const char*, const char*>> columns)
    {
        // tail is the address of the slot the next node goes into: head at first, then the next
        // member of the node just added. An empty argument leaves head null.
        csv_field_map_st** tail = &head;
        for (const auto& [csvName, deviceName] : columns) {
            // Zeroed memory leaves next null, so the last node ends the list without further work.
            auto* node = static_cast<csv_field_map_st*>(std::calloc(1, sizeof(csv_field_map_st)));
            node->csv_name = strdup(csvName);
            node->device_name = deviceName ? strdup(deviceName) : nullptr;
            nodes.push_back(node);
            *tail = node;
            tail = &node->next;
        }
    }
    // Frees from head alone; the pointers in nodes are borrowed from the same list and must not be
    // freed separately.
    ~CsvMap() { freecsvItem_deviceItem_map(head); }
    // A copy would share head and free the same nodes twice.
    CsvMap(const CsvMap&) = delete;
    CsvMap& operator=(const CsvMap&) = delete;

    csv_field_map_st* head = nullptr;
    // The same nodes by column index, so a test can reach one without walking the list. Blank
    // columns count here, though the dialog's table has no row for them.
    std::vector<csv_field_map_st*> nodes;
};

// The constant of the device's field table with that name; null when none.
const char* deviceField(const char* name)
{
    // The table ends with a null entry. The pointer returned is the table's own, so callers may
    // compare addresses with it and need not free it.
    for (const char* const* field = contactCsvDeviceFields; *field; ++field) {
        if (std::strcmp(*field, name) == 0)
            return *field;
    }
    return nullptr;
}

int countDeviceFields()
{
    int count = 0;
    for (const char* const* field = contactCsvDeviceFields; *field; ++field)
        ++count;
    return count;
}

// Reads the field name stored under UserRole, not the displayed text. A cell without an item gives
// an empty string, so an index in the result is always the row number.
QStringList columnValues(const QTableWidget* view, int column)
{
    QStringList values;
    for (int row = 0; row < view->rowCount(); ++row) {
        const QTableWidgetItem* item = view->item(row, column);
        values.append(item ? item->data(Qt::UserRole).toString() : QString());
    }
    return values;
}

// Enter, move and drop of mime at pos (viewport coordinates); the action the
// target chose, or IgnoreAction when it refused.
Qt::DropAction dropOn(QAbstractItemView* target, QMimeData* mime, const QPoint& pos)
{
    // Events go to the viewport, as Qt delivers them to item views, and pos is relative to it.
    QDragEnterEvent enter(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &enter);
    // A refused enter ends the drag here, as it would for a real one: the target then sees neither
    // move nor drop.
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &move);
    QDropEvent drop(QPointF(pos), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Cleared so that isAccepted below can only be true if the target took the drop.
    drop.ignore();
    QCoreApplication::sendEvent(target->viewport(), &drop);
    // The target may change the action while handling the drop, so its final choice is read back
    // from the event rather than assumed to be a move.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

QPoint rowCentre(const QTableWidget* view, int row, int column)
{
    return view->visualItemRect(view->item(row, column)).center();
}

// A whole drag from the source's current cell to pos on the target.
template <typename Source> void drag(Source* source, QAbstractItemView* target, const QPoint& pos)
{
    // The caller owns the mime data, and null means there was nothing to drag. QVERIFY returns
    // only from this helper: the failure is recorded, but the calling test goes on.
    std::unique_ptr<QMimeData> mime(source->beginFieldDrag());
    QVERIFY(mime);
    // The drop is evaluated first, so the target has already taken the field when the source
    // learns the action and gives its own copy up.
    source->endFieldDrag(dropOn(target, mime.get(), pos));
}

// Twelve named columns, five of them matched, and a blank one.
CsvMap twelveColumns()
{
    // Matched are indexes 0, 1, 2, 4 and 7. The blank column is index 6 and has a proposal of its
    // own, job title. Table rows 0 to 5 therefore equal the node indexes, but row 6 is Notes,
    // which is nodes[7]; tests that pair a row with a node stay below 6.
    return {{"First", "first name"},  {"Last", "last name"}, {"Mail", "other email"}, {"Home Mail", nullptr},
            {"Cell", "mobile phone"}, {"Work", nullptr},     {"   ", "job title"},    {"Notes", "notes"},
            {"Fax", nullptr},         {"Web", nullptr},      {"Street", nullptr},     {"City", nullptr},
            {"Zip", nullptr}};
}

}  // namespace

// Qt Test runs the private slots as tests, once per row where a slot of the same name ending in
// _data supplies rows. Each test builds its own map and dialog, so changes to a map never reach
// the next test; the product file and the URL handler are set up once for all.
class TestCsvFieldMatching : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void showsTheProposal();
    void dropsOnTheTable_data();
    void dropsOnTheTable();
    void uncheckingGivesTheFieldBack();
    void dragsBetweenTableRows_data();
    void dragsBetweenTableRows();
    void tableFieldDraggedOntoTheList();
    void listRowMovedWithinTheList();
    void dragStartCarriesTheField_data();
    void dragStartCarriesTheField();
    void dropsWithoutTextAreRefused_data();
    void dropsWithoutTextAreRefused();
    void languageChangeRestoresTheTexts();
    void helpButtonOpensTheProductsPage();

public slots:
    // Called by name through QDesktopServices, so it has to be a slot taking a QUrl. Being public
    // keeps Qt Test from running it as a test.
    void openUrl(const QUrl& url) { opened.append(url); }

private:
    // The dialog works on the map's nodes directly, so the map has to outlive it. Tests declare
    // the map first, which makes it the last to be destroyed.
    struct Dialog
    {
        explicit Dialog(CsvMap& map)
        {
            dlg.setCsvMapping(map.head, QStringLiteral("/home/ann/contacts export.csv"));
            dlg.show();
            // Row rectangles are used as drop positions, so the window must be laid out and on
            // screen before a test asks for them.
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            // Both widgets are found by object name and belong to the dialog.
            table = dlg.findChild<DndTableWidget*>(QStringLiteral("tableWidget"));
            list = dlg.findChild<DndListWidget*>(QStringLiteral("listWidget"));
            QVERIFY(table && list);
        }
        DndDlg dlg;
        DndTableWidget* table = nullptr;
        DndListWidget* list = nullptr;
    };

    // A member, so the directory and the product file in it last until the test object is
    // destroyed.
    QTemporaryDir productFolder;
    // Never cleared between tests; the help test expects its own address to be the sole entry.
    QList<QUrl> opened;
};

void TestCsvFieldMatching::initTestCase()
{
    // The help address is a parameter of the product; read before any dialog asks for it.
    const QString productFile = productFolder.filePath("product.ini");
    QFile file(productFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Params]\naboutImportCSV=https://help.example.org/import-csv\n");
    // Closing flushes the text to disk before the path is published in the environment.
    file.close();
    qputenv("HARBORLINE_PRODUCT_FILE", QFile::encodeName(productFile));
    // From here on, https addresses opened through QDesktopServices arrive in openUrl instead of
    // starting a browser.
    QDesktopServices::setUrlHandler("https", this, "openUrl");
}

void TestCsvFieldMatching::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler("https");
}

// Runs before every data row as well, so the cursor position set by uncheckingGivesTheFieldBack
// does not carry over.
void TestCsvFieldMatching::init()
{
    // The dialog gives fields back at the list row under the cursor: keep it off every window.
    QCursor::setPos(-5000, -5000);
}

void TestCsvFieldMatching::showsTheProposal()
{
    CsvMap map = twelveColumns();
    char* const blankProposal = map.nodes[6]->device_name;
    Dialog d(map);

    // Directory and extension are dropped from the path given to setCsvMapping.
    QCOMPARE(d.dlg.findChild<QLabel*>("lblFileName")->text(), QStringLiteral("File:contacts export"));
    // 13 columns less the blank one make 12; the blank column's job title is not among the 5
    // matches.
    QCOMPARE(d.dlg.findChild<QLabel*>("lblFileInfo")->text(),
             QStringLiteral("There are 12 fields in the csv file and match with 5 fields in device successfully. "
                            "You could modify matched conditions in the below list."));
    QCOMPARE(columnValues(d.table, 1),
             QStringList({"First", "Last", "Mail", "Home Mail", "Cell", "Work", "Notes", "Fax", "Web", "Street", "City",
                          "Zip"}));
    // The seventh row is Notes, not the blank column, which shows that the rows close up over the
    // gap.
    QCOMPARE(columnValues(d.table, 2).mid(0, 7),
             QStringList({"first name", "last name", "other email", "", "mobile phone", "", "notes"}));
    QStringList checked;
    for (int row = 0; row < d.table->rowCount(); ++row) {
        if (d.table->item(row, 0)->checkState() == Qt::Checked)
            checked.append(d.table->item(row, 1)->text());
    }
    QCOMPARE(checked, QStringList({"First", "Last", "Mail", "Cell", "Notes"}));
    // Each table row keeps the address of its node as an integer under UserRole + 1, which ties
    // the row to the map entry it edits.
    QCOMPARE(d.table->item(2, 2)->data(Qt::UserRole + 1).toLongLong(),
             static_cast<qlonglong>(reinterpret_cast<quintptr>(map.nodes[2])));

    // The blank column keeps the layer's proposal, which stays in the list too.
    QCOMPARE(map.nodes[6]->device_name, blankProposal);
    const QStringList free = columnValues(d.list, 0);
    // Only the five matches shown in the table leave the list; job title remains available.
    QCOMPARE(free.size(), countDeviceFields() - 5);
    QVERIFY(!free.contains("first name"));
    QVERIFY(free.contains("job title"));
    // dragStartCarriesTheField relies on this order, taking row 1 to be middle name.
    QCOMPARE(free.mid(0, 3), QStringList({"first name yomi", "middle name", "last name yomi"}));
}

void TestCsvFieldMatching::dropsOnTheTable_data()
{
    QTest::addColumn<bool>("fromList");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("knownField");
    // The field pushed out of the cell by the drop; empty when the cell held none.
    QTest::addColumn<QString>("returned");

    QTest::newRow("list field on an empty cell") << true << "home email" << 3 << true << "";
    QTest::newRow("list field on a filled cell") << true << "home email" << 2 << true << "other email";
    // A name outside the device's table is still shown in the cell, but the node gets no device
    // name.
    QTest::newRow("unknown name on an empty cell") << false << "e-mail 2" << 5 << false << "";
    // Covers the UTF-8 round trip through the mime data as well as the return of last name to the
    // list.
    QTest::newRow("non-ASCII name on a filled cell") << false << QStringLiteral("Straße") << 1 << false << "last name";
}

void TestCsvFieldMatching::dropsOnTheTable()
{
    QFETCH(bool, fromList);
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(bool, knownField);
    QFETCH(QString, returned);

    CsvMap map = twelveColumns();
    Dialog d(map);
    QSignalSpy replaced(d.table, &DndTableWidget::preDataChange);
    const int listRows = d.list->rowCount();
    const QPoint target = rowCentre(d.table, row, 2);

    if (fromList) {
        const int source = columnValues(d.list, 0).indexOf(field);
        QVERIFY(source >= 0);
        d.list->setCurrentCell(source, 0);
        drag(d.list, d.table, target);
    } else {
        std::unique_ptr<QMimeData> mime(new QMimeData);
        // Plain UTF-8 text is the format the widgets exchange. With no source widget behind it,
        // nothing is taken out of the list.
        mime->setData("text/plain", field.toUtf8());
        QCOMPARE(dropOn(d.table, mime.get(), target), Qt::MoveAction);
    }

    QCOMPARE(d.table->item(row, 2)->text(), field);
    QCOMPARE(d.table->item(row, 2)->data(Qt::UserRole).toString(), field);
    QCOMPARE(d.table->item(row, 0)->checkState(), Qt::Checked);
    // The temporary byte array dies at the end of this statement, but deviceField returns the
    // table's pointer, not the argument, so expected stays valid.
    const char* expected = knownField ? deviceField(field.toUtf8().constData()) : nullptr;
    // The casts make QCOMPARE compare addresses; it would compare char pointers as text. A known
    // field must be the table's constant itself, and an unknown one must leave null.
    QCOMPARE(static_cast<const void*>(map.nodes[row]->device_name), static_cast<const void*>(expected));

    const QStringList free = columnValues(d.list, 0);
    QVERIFY(!fromList || !free.contains(field));
    // preDataChange is emitted only when a filled cell is overwritten, and carries the old field.
    QCOMPARE(replaced.count(), returned.isEmpty() ? 0 : 1);
    if (!returned.isEmpty()) {
        QCOMPARE(replaced.at(0).at(0).toString(), returned);
        // With the cursor off every window there is no list row under it, so the field goes to the
        // end.
        QCOMPARE(free.last(), returned);
    }
    // For home email on the filled cell one row leaves and one comes back, so the count is
    // unchanged; Straße only pushes last name out, so it grows by one.
    QCOMPARE(d.list->rowCount(), listRows - (fromList ? 1 : 0) + (returned.isEmpty() ? 0 : 1));
}

void TestCsvFieldMatching::uncheckingGivesTheFieldBack()
{
    CsvMap map = twelveColumns();
    Dialog d(map);
    // Given back before the list row under the cursor.
    QCursor::setPos(d.list->viewport()->mapToGlobal(rowCentre(d.list, 2, 0)));

    // Changing the item's state in code is enough to make the dialog react; no click is needed.
    d.table->item(4, 0)->setCheckState(Qt::Unchecked);

    QCOMPARE(d.table->item(4, 2)->text(), QString());
    QCOMPARE(d.table->item(4, 2)->data(Qt::UserRole).toString(), QString());
    QCOMPARE(map.nodes[4]->device_name, nullptr);
    QCOMPARE(d.list->item(2, 0)->data(Qt::UserRole).toString(), QStringLiteral("mobile phone"));
    QCOMPARE(d.list->item(2, 0)->text(), QStringLiteral("mobile phone"));
    // Four of the five matches are left once mobile phone is back in the list.
    QCOMPARE(d.list->rowCount(), countDeviceFields() - 4);

    // Checking an unmatched row again assigns nothing.
    d.table->item(4, 0)->setCheckState(Qt::Checked);
    QCOMPARE(map.nodes[4]->device_name, nullptr);
    QCOMPARE(d.list->rowCount(), countDeviceFields() - 4);
}

void TestCsvFieldMatching::dragsBetweenTableRows_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("fromAfter");
    QTest::addColumn<QString>("toAfter");

    QTest::newRow("filled rows swap") << 0 << 2 << "other email"
                                      << "first name";
    QTest::newRow("onto an empty row moves") << 0 << 3 << ""
                                             << "first name";
    QTest::newRow("onto its own row stays") << 0 << 0 << "first name"
                                            << "first name";
}

void TestCsvFieldMatching::dragsBetweenTableRows()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, fromAfter);
    QFETCH(QString, toAfter);

    CsvMap map = twelveColumns();
    Dialog d(map);
    QSignalSpy replaced(d.table, &DndTableWidget::preDataChange);
    const QStringList freeBefore = columnValues(d.list, 0);

    // beginFieldDrag takes the current cell as the one being dragged.
    d.table->setCurrentCell(from, 2);
    drag(d.table, d.table, rowCentre(d.table, to, 2));

    QCOMPARE(d.table->item(from, 2)->text(), fromAfter);
    QCOMPARE(d.table->item(to, 2)->text(), toAfter);
    for (const auto& [row, field] : {std::pair(from, fromAfter), std::pair(to, toAfter)}) {
        // fromUtf8 turns a null pointer into an empty string, so an unmatched node compares equal
        // to the empty text expected for it.
        QCOMPARE(QString::fromUtf8(map.nodes[row]->device_name), field);
        QCOMPARE(d.table->item(row, 0)->checkState(), field.isEmpty() ? Qt::Unchecked : Qt::Checked);
    }
    // A changed row points at the constant name.
    if (from != to)
        QVERIFY(isContactCsvDeviceField(map.nodes[to]->device_name));
    // A swap inside the table displaces nothing, so no field is announced as replaced and the list
    // stays as it was.
    QCOMPARE(replaced.count(), 0);
    QCOMPARE(columnValues(d.list, 0), freeBefore);
}

void TestCsvFieldMatching::tableFieldDraggedOntoTheList()
{
    CsvMap map = twelveColumns();
    Dialog d(map);
    // Text of row 3, which must end up in row 4 when the dropped field is inserted above it.
    const QString third = d.list->item(3, 0)->text();

    d.table->setCurrentCell(1, 2);
    drag(d.table, d.list, rowCentre(d.list, 3, 0));

    QCOMPARE(d.list->item(3, 0)->text(), QStringLiteral("last name"));
    QCOMPARE(d.list->item(4, 0)->text(), third);
    // An inserted row must be neither editable nor a drop target of its own.
    QVERIFY(!(d.list->item(3, 0)->flags() & (Qt::ItemIsEditable | Qt::ItemIsDropEnabled)));
    QCOMPARE(d.table->item(1, 2)->text(), QString());
    QCOMPARE(d.table->item(1, 0)->checkState(), Qt::Unchecked);
    QCOMPARE(map.nodes[1]->device_name, nullptr);
}

void TestCsvFieldMatching::listRowMovedWithinTheList()
{
    CsvMap map = twelveColumns();
    Dialog d(map);
    const QStringList before = columnValues(d.list, 0);

    d.list->setCurrentCell(0, 0);
    drag(d.list, d.list, rowCentre(d.list, 3, 0));

    QStringList expected = before;
    // The moved field ends at index 3 and the rows between shift up: a, b, c, d becomes b, c, d,
    // a.
    expected.move(0, 3);
    QCOMPARE(columnValues(d.list, 0), expected);
}

void TestCsvFieldMatching::dragStartCarriesTheField_data()
{
    QTest::addColumn<bool>("fromTable");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // Empty means that no drag may start from the cell.
    QTest::addColumn<QString>("field");

    QTest::newRow("list row") << false << 1 << 0 << "middle name";
    QTest::newRow("table device cell") << true << 4 << 2 << "mobile phone";
    // Only the device column can be dragged; the csv name in column 1 stays where it is.
    QTest::newRow("table csv cell") << true << 4 << 1 << "";
    QTest::newRow("empty table cell") << true << 3 << 2 << "";
}

void TestCsvFieldMatching::dragStartCarriesTheField()
{
    QFETCH(bool, fromTable);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, field);

    CsvMap map = twelveColumns();
    Dialog d(map);
    QTableWidget* view = fromTable ? static_cast<QTableWidget*>(d.table) : d.list;
    view->setCurrentCell(row, column);
    std::unique_ptr<QMimeData> mime(fromTable ? d.table->beginFieldDrag() : d.list->beginFieldDrag());

    QCOMPARE(mime != nullptr, !field.isEmpty());
    if (mime) {
        QVERIFY(mime->hasFormat("text/plain"));
        QCOMPARE(QString::fromUtf8(mime->data("text/plain")), field);
    }
    // A drag that ended without a move leaves the source as it was.
    if (fromTable)
        d.table->endFieldDrag(Qt::IgnoreAction);
    else
        d.list->endFieldDrag(Qt::IgnoreAction);
    // The csv cell case has an empty expected field, so its own content, Cell, is checked instead.
    QCOMPARE(view->item(row, column)->data(Qt::UserRole).toString(), column == 1 ? "Cell" : field);
}

void TestCsvFieldMatching::dropsWithoutTextAreRefused_data()
{
    QTest::addColumn<bool>("onTable");
    QTest::newRow("table") << true;
    QTest::newRow("list") << false;
}

void TestCsvFieldMatching::dropsWithoutTextAreRefused()
{
    QFETCH(bool, onTable);

    CsvMap map = twelveColumns();
    Dialog d(map);
    QTableWidget* view = onTable ? static_cast<QTableWidget*>(d.table) : d.list;
    const QStringList before = columnValues(view, onTable ? 2 : 0);
    std::unique_ptr<QMimeData> mime(new QMimeData);
    // The payload contains a real field name, but in a format other than text/plain, so the format
    // alone decides the refusal.
    mime->setData("text/uri-list", "file:///tmp/first name");
    const QPoint pos = rowCentre(view, 3, onTable ? 2 : 0);

    QCOMPARE(dropOn(view, mime.get(), pos), Qt::IgnoreAction);
    // A drop without the enter before it is refused too.
    QDropEvent drop(QPointF(pos), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(view->viewport(), &drop);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(columnValues(view, onTable ? 2 : 0), before);
}

void TestCsvFieldMatching::languageChangeRestoresTheTexts()
{
    CsvMap map = twelveColumns();
    Dialog d(map);
    // No translator is installed, so the dialog only sets its source texts again.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&d.dlg, &change);
    // The file being matched stays named.
    QCOMPARE(d.dlg.findChild<QLabel*>("lblFileName")->text(), QStringLiteral("File:contacts export"));
    // The summary falls back to its template with the xx placeholder; the counts are not filled in
    // again.
    QVERIFY(d.dlg.findChild<QLabel*>("lblFileInfo")->text().contains("xx fields"));
    QCOMPARE(d.dlg.windowTitle(), QStringLiteral("Dialog"));
}

void TestCsvFieldMatching::helpButtonOpensTheProductsPage()
{
    CsvMap map = twelveColumns();
    Dialog d(map);
    QTest::mouseClick(d.dlg.findChild<QToolButton*>("btnHelpInfo"), Qt::LeftButton);
    // Exactly one address is expected, the one written to the product file in initTestCase.
    QCOMPARE(opened, QList<QUrl>({QUrl("https://help.example.org/import-csv")}));
}

QTEST_MAIN(TestCsvFieldMatching)
#include "test_csvfieldmatching.moc"
