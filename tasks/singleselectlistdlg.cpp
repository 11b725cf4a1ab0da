#include "singleselectlistdlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "singlecheckrows.h"
#include "trackdisplaycustomstyle.h"

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;

} // namespace

SingleSelectListDlg::SingleSelectListDlg(QWidget* parent)
    : QDialog(parent)
    , selected(nullptr)
    , model(nullptr)
{
    setupUi();
    retranslateUi();

    tableAddList->horizontalHeader()->setStretchLastSection(true);
    tableAddList->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableAddList->setSelectionMode(QAbstractItemView::SingleSelection);
    tableAddList->setWordWrap(false);
    tableAddList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableAddList->verticalHeader()->hide();
    tableAddList->horizontalHeader()->setSectionsClickable(true);
    auto* style = new TrackDisplayCustomStyle();
    style->setParent(tableAddList);
    tableAddList->setStyle(style);
    tableAddList->horizontalHeader()->hide();

    lblTip->setText(tr("Please Select the target device you want to copy files to"));

    model = new QStandardItemModel(this);
    tableAddList->setModel(model);
    connect(model, SIGNAL(itemChanged(QStandardItem*)), this, SLOT(m_standardItemChanged(QStandardItem*)));
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &SingleSelectListDlg::onButtonBoxClicked);
}

SingleSelectListDlg::~SingleSelectListDlg() = default;

void SingleSelectListDlg::setupUi()
{
    setObjectName(QStringLiteral("SingleSelectListDlg"));
    resize(500, 300);
    setMinimumSize(500, 300);
    auto* verticalLayout_3 = new QVBoxLayout(this);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);

    frmListView = new QFrame(this);
    frmListView->setObjectName(QStringLiteral("frmListView"));
    auto* verticalLayout_2 = new QVBoxLayout(frmListView);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    lblTip = new QLabel(frmListView);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    verticalLayout_2->addWidget(lblTip);
    tableAddList = new QTableView(frmListView);
    tableAddList->setObjectName(QStringLiteral("tableAddList"));
    tableAddList->setFrameShape(QFrame::NoFrame);
    tableAddList->setFrameShadow(QFrame::Plain);
    verticalLayout_2->addWidget(tableAddList);
    verticalLayout_3->addWidget(frmListView);

    frmButtonBoxBackGround = new QFrame(this);
    frmButtonBoxBackGround->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    frmButtonBoxBackGround->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* verticalLayout = new QVBoxLayout(frmButtonBoxBackGround);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonBox = new QDialogButtonBox(frmButtonBoxBackGround);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(m_buttonBox);
    verticalLayout_3->addWidget(frmButtonBoxBackGround);
}

void SingleSelectListDlg::retranslateUi()
{
    lblTip->setText(QString());
}

void SingleSelectListDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void SingleSelectListDlg::setPromptText(const QString& text)
{
    lblTip->setText(text);
}

QString SingleSelectListDlg::promptText() const
{
    return lblTip->text();
}

void SingleSelectListDlg::setItemList(const QMap<int, QString>& items, QList<int>* list)
{
    selected = list;
    model->clear();
    model->setColumnCount(2);
    model->setHorizontalHeaderLabels({ QString(), tr("List Name") });
    for (auto entry = items.cbegin(); entry != items.cend(); ++entry) {
        auto* box = new QStandardItem();
        box->setCheckable(true);
        box->setCheckState(Qt::Unchecked);
        auto* name = new QStandardItem(entry.value());
        name->setData(entry.key(), kKeyRole);
        model->appendRow({ box, name });
    }
    tableAddList->resizeColumnToContents(0);
    tableAddList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    tableAddList->selectRow(0);
}

QTableView* SingleSelectListDlg::tableView() const
{
    return tableAddList;
}

QDialogButtonBox* SingleSelectListDlg::buttonBox() const
{
    return m_buttonBox;
}

void SingleSelectListDlg::m_standardItemChanged(QStandardItem* item)
{
    keepOnlyItemChecked(model, item, this, SLOT(m_standardItemChanged(QStandardItem*)));
}

void SingleSelectListDlg::onButtonBoxClicked(QAbstractButton* button)
{
    if (button != m_buttonBox->button(QDialogButtonBox::Ok)) {
        close();
        return;
    }
    if (!model || model->rowCount() == 0)
        return;
    if (selected)
        selected->append(checkedRowKeys(model));
    accept();
}
