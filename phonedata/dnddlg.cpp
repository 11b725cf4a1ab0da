/*
 * Lets the user correct how the columns of a csv file map to device contact fields. Mapped names
 * sit in a table and unused ones in a list, and names move between the two by drag and drop or by
 * clearing a row's check box. setCsvMapping fills both from a linked list of map nodes, and each
 * table row keeps a pointer to its node. Later edits arrive through itemChanged and are written
 * straight into that node, so the nodes must outlive the editing. The check box, the device cell
 * and the node's device name are kept in step by handlers that trigger one another.
 */
#include "phonedata/dnddlg.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdlib>

#include "zuproductinfo.h"
#include "zuresourcemgr.h"

#include "phonedata/dndlistwidget.h"
#include "phonedata/dndtablewidget.h"
#include "tracks/rowselection.h"
#include "tracks/trackdisplaycustomstyle.h"

namespace {
// Column positions must agree with the column count and header labels given in setupTables.
constexpr int checkColumn = 0;
constexpr int csvColumn = 1;
constexpr int deviceColumn = 2;
// Sits next to Qt::UserRole, which already holds the field name, so a device cell carries both its
// name and its node.
constexpr int mapNodeRole = Qt::UserRole + 1;

// The pointer was stored as a qlonglong, and quintptr takes it back to pointer width. An item
// without this role yields 0 and so a null pointer, which is why callers test the result.
csv_field_map_st* mapNodeOf(const QTableWidgetItem* item)
{
    return reinterpret_cast<csv_field_map_st*>(static_cast<quintptr>(item->data(mapNodeRole).toLongLong()));
}

// The layer owns a device name it proposed itself; the constant names it never frees.
void assignDeviceField(csv_field_map_st* node, const char* field)
{
    // An unchanged pointer must leave early: going on could free the very name that is about to be
    // stored.
    if (node->device_name == field)
        return;
    if (!isContactCsvDeviceField(node->device_name))
        std::free(node->device_name);
    // The cast only fits the struct's non-const member. The characters are not written here, and a
    // null field marks the node as unmapped.
    node->device_name = const_cast<char*>(field);
}

// The name is stored twice: as the visible text and under Qt::UserRole. The change handler reads
// the role, so code that alters a cell has to update both.
QTableWidgetItem* namedItem(const QString& name)
{
    auto* item = new QTableWidgetItem(name);
    item->setData(Qt::UserRole, name);
    return item;
}
}  // namespace

// Holds plain pointers to the dialog's widgets and layouts. Qt's parent tree owns and deletes the
// objects, so this struct needs no cleanup of its own.
struct DndDlg::Form
{
    explicit Form(QDialog* dialog);

    QVBoxLayout* verticalLayout_6;
    QFrame* frmDndWorkZone;
    QVBoxLayout* verticalLayout_5;
    QFrame* frmMessage;
    QVBoxLayout* verticalLayout_4;
    QLabel* lblFileName;
    QHBoxLayout* horizontalLayout_2;
    QLabel* lblFileInfo;
    QToolButton* btnHelpInfo;
    QLabel* lblOtherText;
    QHBoxLayout* horizontalLayout;
    QFrame* frmTable;
    QVBoxLayout* verticalLayout_3;
    DndTableWidget* tableWidget;
    QFrame* frmList;
    QVBoxLayout* verticalLayout_2;
    DndListWidget* listWidget;
    QFrame* frmButtonBoxBackGround;
    QVBoxLayout* verticalLayout;
    QDialogButtonBox* buttonBox;
};

namespace {
// Returns the object with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename T> T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

QFrame* plainFrame(QWidget* parent, const char* name, QFrame::Shape shape)
{
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameShape(shape);
    return frame;
}
}  // namespace

// Builds the window from top to bottom: the message area, then table and list side by side, then
// the button row. Child widgets get their frame as parent at once, while the nested horizontal
// layouts are created without one and are adopted by addLayout.
DndDlg::Form::Form(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("DndDlg"));
    dialog->resize(500, 541);
    dialog->setMinimumHeight(500);

    verticalLayout_6 = named(new QVBoxLayout(dialog), "verticalLayout_6");
    verticalLayout_6->setSpacing(0);
    verticalLayout_6->setContentsMargins(0, 0, 0, 0);

    frmDndWorkZone = plainFrame(dialog, "frmDndWorkZone", QFrame::NoFrame);
    verticalLayout_5 = named(new QVBoxLayout(frmDndWorkZone), "verticalLayout_5");
    verticalLayout_5->setSpacing(0);
    verticalLayout_5->setContentsMargins(0, 0, 0, 0);

    frmMessage = plainFrame(frmDndWorkZone, "frmMessage", QFrame::StyledPanel);
    verticalLayout_4 = named(new QVBoxLayout(frmMessage), "verticalLayout_4");
    lblFileName = named(new QLabel(frmMessage), "lblFileName");
    lblFileName->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    verticalLayout_4->addWidget(lblFileName);
    horizontalLayout_2 = named(new QHBoxLayout, "horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    lblFileInfo = named(new QLabel(frmMessage), "lblFileInfo");
    lblFileInfo->setMinimumWidth(350);
    lblFileInfo->setWordWrap(true);
    horizontalLayout_2->addWidget(lblFileInfo);
    btnHelpInfo = named(new QToolButton(frmMessage), "btnHelpInfo");
    btnHelpInfo->setCursor(Qt::PointingHandCursor);
    horizontalLayout_2->addWidget(btnHelpInfo);
    verticalLayout_4->addLayout(horizontalLayout_2);
    lblOtherText = named(new QLabel(frmMessage), "lblOtherText");
    lblOtherText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblOtherText->setWordWrap(true);
    verticalLayout_4->addWidget(lblOtherText);
    verticalLayout_5->addWidget(frmMessage);

    horizontalLayout = named(new QHBoxLayout, "horizontalLayout");
    horizontalLayout->setContentsMargins(9, 9, 9, 9);
    frmTable = plainFrame(frmDndWorkZone, "frmTable", QFrame::NoFrame);
    verticalLayout_3 = named(new QVBoxLayout(frmTable), "verticalLayout_3");
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    tableWidget = named(new DndTableWidget(frmTable), "tableWidget");
    // Cells cannot be typed into, so a mapping changes only by drag and drop or through the check
    // box, which still works without edit triggers.
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalLayout_3->addWidget(tableWidget);
    // Stretch 2 here against 1 for the list frame shares the width about 2:1, so of 480 free
    // pixels the table gets roughly 320.
    horizontalLayout->addWidget(frmTable, 2);
    frmList = plainFrame(frmDndWorkZone, "frmList", QFrame::NoFrame);
    verticalLayout_2 = named(new QVBoxLayout(frmList), "verticalLayout_2");
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    listWidget = named(new DndListWidget(frmList), "listWidget");
    listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalLayout_2->addWidget(listWidget);
    horizontalLayout->addWidget(frmList, 1);
    verticalLayout_5->addLayout(horizontalLayout);
    verticalLayout_6->addWidget(frmDndWorkZone);

    frmButtonBoxBackGround = plainFrame(dialog, "frmButtonBoxBackGround", QFrame::StyledPanel);
    verticalLayout = named(new QVBoxLayout(frmButtonBoxBackGround), "verticalLayout");
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    buttonBox = named(new QDialogButtonBox(frmButtonBoxBackGround), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(buttonBox);
    verticalLayout_6->addWidget(frmButtonBoxBackGround);

    // Both buttons merely end the dialog. By then the edits are already in the map nodes, so the
    // dialog's result is what tells the two outcomes apart.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

DndDlg::DndDlg(QWidget* parent)
    : QDialog(parent)
    , form(std::make_unique<Form>(this))
{
    // Texts come first, with the csv path still empty. The field tables filled at the end of the
    // constructor must be ready before setCsvMapping, which takes matched names out of freeFields.
    retranslateForm();
    setupTables();
    connect(form->tableWidget, &DndTableWidget::preDataChange, this, &DndDlg::onTableDataChanged);
    connect(form->btnHelpInfo, &QToolButton::clicked, this, &DndDlg::onBtnHelpInfoClicked);
    // The array ends with a null entry. fieldByName keeps the array's own pointers, and these
    // constants are what later goes into the map nodes.
    for (const char* const* field = contactCsvDeviceFields; *field; ++field) {
        const QString name = QString::fromUtf8(*field);
        fieldByName.insert(name, *field);
        freeFields.append(name);
    }
}

// Defined here because the unique_ptr needs the complete Form type to delete it, and Form is
// completed only in this source file.
DndDlg::~DndDlg() = default;

void DndDlg::setupTables()
{
    DndTableWidget* table = form->tableWidget;
    table->setColumnCount(3);
    // setStyle does not take ownership, so the table is made the style's parent and deletes it
    // along with itself.
    auto* tableStyle = new TrackDisplayCustomStyle;
    tableStyle->setParent(table);
    table->setStyle(tableStyle);
    table->verticalHeader()->hide();
    table->setHorizontalHeaderLabels({QString(), tr("csv"), tr("device")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionResizeMode(checkColumn, QHeaderView::Fixed);
    // The entered signal needs mouse tracking; without it, hovering with no button pressed would
    // show no tooltip.
    table->setMouseTracking(true);
    connect(table, &QAbstractItemView::entered, this, &DndDlg::viewTableShowToolTip);

    DndListWidget* list = form->listWidget;
    list->verticalHeader()->hide();
    list->setShowGrid(false);
    list->setHorizontalHeaderLabels({tr("device")});
    list->horizontalHeader()->setStretchLastSection(true);
    list->setMouseTracking(true);
    connect(list, &QAbstractItemView::entered, this, &DndDlg::viewListShowToolTip);
}

// Adds a row for each node with a usable csv name and leaves the nodes with the caller. The fields
// that no row uses then go into the list on the right.
void DndDlg::setCsvMapping(csv_field_map_st* map, const QString& csvFilePath)
{
    m_csvFilePath = csvFilePath;
    // baseName stops at the first dot, so "work.friends.csv" is shown as "work".
    if (!csvFilePath.isEmpty())
        form->lblFileName->setText(tr("File:") + QFileInfo(csvFilePath).baseName());

    DndTableWidget* table = form->tableWidget;
    int matched = 0;
    for (csv_field_map_st* node = map; node; node = node->next) {
        const QString csvName = QString::fromUtf8(node->csv_name);
        const QString deviceName = QString::fromUtf8(node->device_name);
        // Nodes whose csv name is blank get no row. They stay in the map unchanged and are not
        // counted in the message below.
        if (csvName.trimmed().isEmpty())
            continue;
        const int row = table->rowCount();
        table->insertRow(row);

        auto* check = new QTableWidgetItem;
        check->setFlags(check->flags() | Qt::ItemIsUserCheckable);
        check->setCheckState(deviceName.isEmpty() ? Qt::Unchecked : Qt::Checked);
        check->setData(Qt::UserRole, csvName);
        table->setItem(row, checkColumn, check);
        if (!deviceName.isEmpty())
            ++matched;

        table->setItem(row, csvColumn, namedItem(csvName));
        QTableWidgetItem* device = namedItem(deviceName);
        // Ties the cell to its node, so that the change handler can write an edit back without
        // searching the map.
        device->setData(mapNodeRole, static_cast<qlonglong>(reinterpret_cast<quintptr>(node)));
        table->setItem(row, deviceColumn, device);

        // A field in use must not be offered again. An unmatched row has an empty name, which
        // takes nothing out.
        freeFields.removeOne(deviceName);
    }

    table->resizeColumnToContents(checkColumn);
    table->setAlternatingRowColors(false);
    // The width follows the display zoom and is cut to whole pixels: at a factor of 1.25, 150
    // becomes 187.
    table->setColumnWidth(csvColumn, static_cast<int>(150 * ZuResourceMgr::getZoomDPI()));

    // The first number counts rows, not nodes: a map of 12 nodes with 2 blank csv names and 7
    // matches reports 10 and 7.
    form->lblFileInfo->setText(tr("There are %1 fields in the csv file and match with %2 fields in device "
                                  "successfully. You could modify matched conditions in the below list.")
                                   .arg(table->rowCount())
                                   .arg(matched));

    DndListWidget* list = form->listWidget;
    list->setRowCount(freeFields.size());
    for (int row = 0; row < freeFields.size(); ++row)
        list->setItem(row, 0, namedItem(freeFields.at(row)));

    // Connected only now, so that filling the table raises no change handling.
    connect(table, &QTableWidget::itemChanged, this, &DndDlg::onTableItemChanged);
}

// Keeps box, cell and node consistent after a change to any item. The setters called here raise
// itemChanged again, so the function re-enters itself; this ends because setting an item to the
// value it already has raises no signal.
void DndDlg::onTableItemChanged(QTableWidgetItem* item)
{
    QTableWidget* table = item->tableWidget();
    // An item that is in no table gets column -1, which matches neither branch, so the null table
    // is never used.
    const int column = table ? item->column() : -1;
    const int row = table ? item->row() : -1;
    if (column == checkColumn) {
        // Ticking a box maps nothing by itself; a device name has to be dropped on the row. This
        // return also ends the nested call made when the device branch ticks the box.
        if (item->checkState() != Qt::Unchecked)
            return;
        QTableWidgetItem* device = table->item(row, deviceColumn);
        if (!device)
            return;
        // Has to be read before the cell is blanked, since it is needed at the end to return the
        // name to the list.
        const QString field = device->data(Qt::UserRole).toString();
        csv_field_map_st* node = mapNodeOf(device);
        // Raises a nested call while the role still holds the old name, which ticks the box again.
        // Emptying the role on the next line raises another, which unticks it; the uncheck nested
        // in that finds no name and stops. A row holding "Email" thus ends unchecked and blank,
        // and "Email" goes back to the list once.
        device->setText(QString());
        device->setData(Qt::UserRole, QString());
        if (node)
            assignDeviceField(node, nullptr);
        giveBackField(field);
    } else if (column == deviceColumn) {
        const QString field = item->data(Qt::UserRole).toString();
        QTableWidgetItem* check = table->item(row, checkColumn);
        if (!check)
            return;
        if (field.isEmpty()) {
            // The node is not cleared here: if the box was ticked, unticking it re-enters the
            // first branch, which does that.
            check->setCheckState(Qt::Unchecked);
            return;
        }
        // The node receives the constant from the field array, not a copy of the cell's text. A
        // name that is not in the array gives null and leaves the node unmapped.
        if (csv_field_map_st* node = mapNodeOf(item))
            assignDeviceField(node, fieldByName.value(field, nullptr));
        check->setCheckState(Qt::Checked);
    }
}

// Returns the name passed with the table's signal to the list, so that a replaced field can be
// used again.
void DndDlg::onTableDataChanged(const QString& previous)
{
    giveBackField(previous);
}

void DndDlg::giveBackField(const QString& field)
{
    // The check keeps blank entries out of the list, as when an uncheck is handled for a row whose
    // cell is already empty.
    if (!field.isEmpty())
        form->listWidget->insertFieldAtCursor(field.toUtf8(), false);
}

void DndDlg::viewTableShowToolTip(const QModelIndex& index)
{
    showClippedItemToolTip(index, form->tableWidget);
}

void DndDlg::viewListShowToolTip(const QModelIndex& index)
{
    showClippedItemToolTip(index, form->listWidget);
}

void DndDlg::onBtnHelpInfoClicked()
{
    const QString address = ZuProductInfo::instance()->extendParam(QStringLiteral("aboutImportCSV"));
    // With no address configured, the click does nothing.
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

void DndDlg::changeEvent(QEvent* event)
{
    // The base class handles the event first, then the dialog renews its own texts.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateForm();
}

void DndDlg::retranslateForm()
{
    setWindowTitle(tr("Dialog"));
    // The constructor calls this before a path is known; without the test the label would read
    // just "File:".
    if (!m_csvFilePath.isEmpty())
        form->lblFileName->setText(tr("File:") + QFileInfo(m_csvFilePath).baseName());
    form->lblFileInfo->setText(tr("There are several fields in the csv file and match with xx fields in device "
                                  "successfully. You could modify matched conditions in the below list."));
    form->btnHelpInfo->setText(tr("?"));
    form->lblOtherText->setText(
        tr("The checked options are the matched items between imported .csv file and device.If you think the match "
           "is inaccurate, please drag the items from the rightmost 'device' list and drop it to corresponding place "
           "of the 'device' list."));
}
