/*
 * Lets the user tick rows in a table and hands the ticked ones back through a list owned by the
 * caller. A fill method stores that list's pointer and a mode, then builds the rows; onExport
 * later reads the check boxes and writes the result by mode. Ticking a row recounts the table and
 * updates the header box and the OK button, while a click on the header box sets the rows, which
 * leads back to the same recount. The caller's list must outlive the dialog's use, and nothing is
 * written to it on Cancel.
 */
#include "tasks/addvideofilelistdlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "core/services/dialogframes.h"
#include "tasks/singlecheckrows.h"
#include "tracks/checkboxheader.h"

namespace {

// Holds the value a row stands for, apart from the text it shows. onExport reads it from column 1
// in both modes, as a path or as an integer key.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kPathMode = 1;
constexpr int kListMode = 2;

QStandardItem* pathItem(const QString& path, const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setData(path, kDataRole);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

}  // namespace

AddVideoFileListDlg::AddVideoFileListDlg(QWidget* parent)
    : QDialog(parent)
    , resultPaths(nullptr)
    , resultKeys(nullptr)
    , widthsSet(0)
    , model(nullptr)
    , mode(0)
    , okButton(nullptr)
    , m_readOnly(false)
{
    setupUi();
    retranslateUi();

    // OnUpdateHeaderCheckState looks for this header type and does nothing when the table has
    // another one.
    auto* header = new CheckBoxHeader(Qt::Horizontal, tableAddFiles);
    header->setObjectName(QStringLiteral("CheckBoxHeader"));
    tableAddFiles->setHorizontalHeader(header);
    prepareCheckListTable(tableAddFiles);
    lblTip->setWordWrap(true);
    lblTip_2->setWordWrap(true);
    // Each tip stays hidden until its setter gives it a text.
    lblTip->hide();
    lblTip_2->hide();

    connect(header, &CheckBoxHeader::checkStateChanged, this, &AddVideoFileListDlg::SetAllCheckBoxState);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &AddVideoFileListDlg::onExport);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QWidget::close);
    okButton = m_buttonBox->button(QDialogButtonBox::Ok);
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setFocusPolicy(Qt::NoFocus);

    model = new QStandardItemModel(this);
    tableAddFiles->setModel(model);
    connect(model, &QStandardItemModel::itemChanged, this, &AddVideoFileListDlg::m_standardItemChanged);
}

AddVideoFileListDlg::~AddVideoFileListDlg() = default;

void AddVideoFileListDlg::setupUi()
{
    setObjectName(QStringLiteral("AddVideoFileListDlg"));
    resize(500, 300);
    setMinimumSize(500, 300);
    const DialogFrames frames = layDialogFrames(this, QStringLiteral("frmContent"), QBoxLayout::LeftToRight);
    frmContent = frames.content;
    lblTip = new QLabel(frmContent);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    frames.contentLayout->addWidget(lblTip);
    lblTip_2 = new QLabel(frmContent);
    lblTip_2->setObjectName(QStringLiteral("lblTip_2"));
    frames.contentLayout->addWidget(lblTip_2);
    tableAddFiles = new QTableView(frmContent);
    tableAddFiles->setObjectName(QStringLiteral("tableAddFiles"));
    tableAddFiles->setFrameShape(QFrame::NoFrame);
    tableAddFiles->setFrameShadow(QFrame::Plain);
    tableAddFiles->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    frames.contentLayout->addWidget(tableAddFiles);

    frmButtonBoxBackGround = frames.buttonStrip;
    m_buttonBox = addOkCancelButtons(frames);
}

void AddVideoFileListDlg::retranslateUi()
{
    lblTip->setText(QString());
    lblTip_2->setText(QString());
}

void AddVideoFileListDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void AddVideoFileListDlg::setTipText(const QString& text)
{
    lblTip->setText(text);
    lblTip->show();
}

void AddVideoFileListDlg::setSecondTipText(const QString& text)
{
    lblTip_2->setText(text);
    lblTip_2->show();
}

// Shared by both path fills. With names given, a row shows the name mapped to its path, or an
// empty text when the map has none, while the path itself stays in the item's data. A null list
// gives an empty table.
void AddVideoFileListDlg::fillPaths(QStringList* paths, const QMap<QString, QString>* names)
{
    resultPaths = paths;
    mode = kPathMode;
    tableAddFiles->setTextElideMode(Qt::ElideMiddle);
    // Clearing also drops the columns and header labels, so they are set again each time.
    model->clear();
    model->setColumnCount(3);
    model->setHorizontalHeaderLabels({QString(), tr("File Name"), tr("Reason")});

    const QStringList input = paths ? *paths : QStringList();
    for (const QString& path : input) {
        auto* box = new QStandardItem();
        box->setCheckable(true);
        box->setCheckState(Qt::Checked);
        const QString text = names ? names->value(path) : path;
        auto* reason = new QStandardItem(m_reasons.value(path));
        reason->setToolTip(reason->text());
        // Inserting at row 0 reverses the order: a, b, c is shown as c, b, a, and onExport returns
        // the ticked paths in that shown order. The box is ticked before it joins the model, so no
        // itemChanged arrives for it and the header must be updated by hand below.
        model->insertRow(0, {box, pathItem(path, text), reason});
    }

    tableAddFiles->resizeColumnToContents(0);
    tableAddFiles->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // Widths are set on the first fill only.
    if (widthsSet == 0) {
        tableAddFiles->setColumnWidth(1, 300);
        // Wide enough for a reason to be read; the last column stretches anyway.
        tableAddFiles->setColumnWidth(2, m_reasons.isEmpty() ? 100 : 160);
        widthsSet = 1;
    }
    const int count = int(input.size());
    // All rows start ticked, hence count of count. An empty list with names disables the header
    // box; an empty plain list leaves it enabled.
    OnUpdateHeaderCheckState(count, count, names ? count > 0 : true);
}

// Call this before filling: the reasons are read while rows are built, and rows already present do
// not change.
void AddVideoFileListDlg::setReasons(const QHash<QString, QString>& reasons)
{
    m_reasons = reasons;
}

void AddVideoFileListDlg::setFileList(QStringList* paths)
{
    fillPaths(paths, nullptr);
}

void AddVideoFileListDlg::setFileListWithNames(QStringList* paths, const QMap<QString, QString>& names)
{
    fillPaths(paths, &names);
}

// Ticked keys are appended to the given list at OK; whatever it already holds stays.
void AddVideoFileListDlg::setListItems(const QMap<int, QString>& items, QList<int>* selected)
{
    resultKeys = selected;
    mode = kListMode;
    fillKeyedCheckRows(tableAddFiles, model, items, tr("List Name"));

    // Nothing is checked yet; an empty list shows the box checked.
    OnUpdateHeaderCheckState(0, int(items.size()), true);
}

// A plain list to look at: one column, no check boxes, no header. The read-only flag is never
// reset, so the dialog stays in this form.
void AddVideoFileListDlg::showFileList(const QStringList& paths)
{
    m_readOnly = true;
    mode = kPathMode;
    tableAddFiles->horizontalHeader()->hide();
    tableAddFiles->setShowGrid(false);
    model->clear();
    model->setColumnCount(1);
    model->setHorizontalHeaderLabels({tr("File Name")});
    for (const QString& path : paths)
        model->insertRow(0, pathItem(path, path));
}

void AddVideoFileListDlg::onExport()
{
    // Must come before the empty check, so that OK closes a read-only list even without rows.
    if (m_readOnly) {
        accept();
        return;
    }
    // With no rows OK does nothing and the dialog stays open.
    if (!model || model->rowCount() == 0)
        return;
    QStringList checkedPaths;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStandardItem* box = model->item(row, 0);
        const QStandardItem* data = model->item(row, 1);
        if (!box || !data || box->checkState() != Qt::Checked)
            continue;
        if (mode == kPathMode)
            checkedPaths.append(data->data(kDataRole).toString());
        else if (mode == kListMode && resultKeys)
            resultKeys->append(data->data(kDataRole).toInt());
    }
    // Paths replace the caller's list in one step, unlike keys: three paths with one unticked
    // leave two.
    if (resultPaths)
        *resultPaths = checkedPaths;
    accept();
}

void AddVideoFileListDlg::m_standardItemChanged(QStandardItem* item)
{
    // Text columns are not checkable, so changes to them cause no recount.
    if (!model || !item || !item->isCheckable())
        return;
    const int rows = model->rowCount();
    int checked = 0;
    for (int row = 0; row < rows; ++row) {
        const QStandardItem* box = model->item(row, 0);
        if (box && box->checkState() == Qt::Checked)
            ++checked;
    }
    OnUpdateHeaderCheckState(checked, rows, rows > 0);
    if (okButton)
        okButton->setEnabled(checked > 0);
}

void AddVideoFileListDlg::OnUpdateHeaderCheckState(int checked, int total, bool enabled)
{
    auto* header = qobject_cast<CheckBoxHeader*>(tableAddFiles->horizontalHeader());
    if (!header)
        return;
    // The numbers match Qt::CheckState: 5 of 5 gives 2 (checked), 2 of 5 gives 1 (partial), 0 of 5
    // gives 0. Equality is tested first, so 0 of 0 counts as checked.
    const int state = checked == total ? 2 : (checked != 0 ? 1 : 0);
    if (state != header->checkState()) {
        // Remembered so that a header hidden beforehand is not brought back by the update.
        const bool wasHidden = header->isHidden();
        header->hide();
        header->setCheckState(state);
        header->setEnabled(enabled);
        if (!wasHidden)
            header->show();
    } else {
        header->setCheckState(state);
        header->setEnabled(enabled);
    }
}

// A partial state is ignored, so it never changes the rows.
void AddVideoFileListDlg::SetAllCheckBoxState(Qt::CheckState state)
{
    if (state == Qt::Checked)
        onActCheckAll();
    else if (state == Qt::Unchecked)
        onActUncheckAll();
}

// Each box that really changes fires itemChanged, and m_standardItemChanged then updates the
// header and the OK button. A header click on three unticked rows thus passes through 1 of 3 and 2
// of 3 before reaching 3 of 3.
void AddVideoFileListDlg::setAllChecks(Qt::CheckState state)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (QStandardItem* box = model->item(row, 0))
            box->setCheckState(state);
    }
}

void AddVideoFileListDlg::onActCheckAll()
{
    setAllChecks(Qt::Checked);
}

void AddVideoFileListDlg::onActUncheckAll()
{
    setAllChecks(Qt::Unchecked);
}

QTableView* AddVideoFileListDlg::tableView() const
{
    return tableAddFiles;
}

QDialogButtonBox* AddVideoFileListDlg::buttonBox() const
{
    return m_buttonBox;
}

QLabel* AddVideoFileListDlg::tipLabel() const
{
    return lblTip;
}

QLabel* AddVideoFileListDlg::secondTipLabel() const
{
    return lblTip_2;
}
