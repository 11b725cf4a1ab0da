/*
 * Base for pickers that allow one checked row. A subclass creates its widgets, passes them to
 * prepareTable(), then calls showEntries(), which needs the table and model set there. Box changes
 * run through keepOnlyItemChecked(), and acceptChecked() delivers the key.
 */
#include "tasks/singlechecktabledialog.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include "tasks/singlecheckrows.h"

SingleCheckTableDialog::SingleCheckTableDialog(QWidget* parent)
    : QDialog(parent)
    , selected(nullptr)
    , model(nullptr)
    , m_table(nullptr)
    , m_buttonBox(nullptr)
{
}

SingleCheckTableDialog::~SingleCheckTableDialog() = default;

void SingleCheckTableDialog::prepareTable(QTableView* table, QDialogButtonBox* buttons)
{
    m_table = table;
    m_buttonBox = buttons;
    prepareCheckListTable(m_table);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->hide();
    // The view does not own its model; the dialog does, as parent.
    model = new QStandardItemModel(this);
    m_table->setModel(model);
    connect(model, SIGNAL(itemChanged(QStandardItem*)), this, SLOT(m_standardItemChanged(QStandardItem*)));
}

void SingleCheckTableDialog::showEntries(const QMap<int, QString>& entries, QList<int>* list)
{
    selected = list;
    fillKeyedCheckRows(m_table, model, entries, tr("List Name"));
    // Selecting highlights the row without checking its box, so OK straight away appends nothing.
    m_table->selectRow(0);
}

QTableView* SingleCheckTableDialog::tableView() const
{
    return m_table;
}

QDialogButtonBox* SingleCheckTableDialog::buttonBox() const
{
    return m_buttonBox;
}

void SingleCheckTableDialog::m_standardItemChanged(QStandardItem* item)
{
    keepOnlyItemChecked(model, item, this, SLOT(m_standardItemChanged(QStandardItem*)));
}

void SingleCheckTableDialog::acceptChecked()
{
    if (!model || model->rowCount() == 0)
        return;
    // Keys are appended, so earlier contents stay; the list must outlive the dialog's use of it.
    if (selected)
        selected->append(checkedRowKeys(model));
    accept();
}
