#include "selectdevicedialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "singlecheckrows.h"
#include "trackdisplaycustomstyle.h"

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;

} // namespace

SelectDeviceDialog::SelectDeviceDialog(QWidget* parent)
    : QDialog(parent)
    , selected(nullptr)
    , model(nullptr)
{
    setupUi();
    retranslateUi();

    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setWordWrap(false);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setSectionsClickable(true);
    m_tableView->setShowGrid(false);
    auto* style = new TrackDisplayCustomStyle();
    style->setParent(m_tableView);
    m_tableView->setStyle(style);
    m_tableView->horizontalHeader()->hide();

    lblText->setText(tr("Please select one target device you want to transfer files to:"));

    model = new QStandardItemModel(this);
    m_tableView->setModel(model);
    connect(model, SIGNAL(itemChanged(QStandardItem*)), this, SLOT(m_standardItemChanged(QStandardItem*)));
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &SelectDeviceDialog::onButtonBoxClicked);
}

SelectDeviceDialog::~SelectDeviceDialog() = default;

void SelectDeviceDialog::setupUi()
{
    setObjectName(QStringLiteral("SelectDeviceDialog"));
    resize(486, 309);
    auto* verticalLayout_3 = new QVBoxLayout(this);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);

    frmView = new QFrame(this);
    frmView->setObjectName(QStringLiteral("frmView"));
    auto* verticalLayout_2 = new QVBoxLayout(frmView);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(9, 9, 9, 9);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    lblText = new QLabel(frmView);
    lblText->setObjectName(QStringLiteral("lblText"));
    horizontalLayout->addWidget(lblText);
    horizontalLayout->addItem(new QSpacerItem(7, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_2->addLayout(horizontalLayout);
    m_tableView = new QTableView(frmView);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setFrameShadow(QFrame::Plain);
    verticalLayout_2->addWidget(m_tableView);
    verticalLayout_3->addWidget(frmView);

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

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SelectDeviceDialog::retranslateUi()
{
    lblText->setText(QCoreApplication::translate("SelectDeviceDialog", "TextLabel"));
}

void SelectDeviceDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void SelectDeviceDialog::setDeviceList(const QStringList& names, QList<int>* list)
{
    selected = list;
    model->clear();
    model->setColumnCount(2);
    model->setHorizontalHeaderLabels({ QString(), tr("List Name") });
    for (int position = 0; position < names.size(); ++position) {
        auto* box = new QStandardItem();
        box->setCheckable(true);
        box->setCheckState(Qt::Unchecked);
        auto* name = new QStandardItem(names.at(position));
        name->setData(position, kKeyRole);
        model->appendRow({ box, name });
    }
    m_tableView->resizeColumnToContents(0);
    m_tableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_tableView->selectRow(0);
}

QTableView* SelectDeviceDialog::tableView() const
{
    return m_tableView;
}

QDialogButtonBox* SelectDeviceDialog::buttonBox() const
{
    return m_buttonBox;
}

void SelectDeviceDialog::m_standardItemChanged(QStandardItem* item)
{
    keepOnlyItemChecked(model, item, this, SLOT(m_standardItemChanged(QStandardItem*)));
}

void SelectDeviceDialog::onButtonBoxClicked(QAbstractButton* button)
{
    if (button != m_buttonBox->button(QDialogButtonBox::Ok) || !model || model->rowCount() == 0)
        return;
    if (selected)
        selected->append(checkedRowKeys(model));
    accept();
}
