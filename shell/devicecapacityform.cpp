#include "shell/devicecapacityform.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/controller/devicemodel.h"
#include "core/devices/deviceitemkind.h"
#include "core/settings/productswitches.h"
#include "repair/distrubutiongraphform.h"
#include "tracks/blongtoolbarform.h"
#include "tracks/boptiontoolbarform.h"

namespace {

template <class Widget> Widget* named(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QSpacerItem* stretch()
{
    return new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

}  // namespace

DevicecapacityForm::DevicecapacityForm(QWidget* parent)
    : QFrame(parent)
    , m_panel({false, true})
{
    setupUi();
    connect(this, &DevicecapacityForm::UpdateIPodInfo, this, &DevicecapacityForm::onUpdateIpodInfo,
            Qt::DirectConnection);
    connect(this, &DevicecapacityForm::UpdateDeviceImage, this, &DevicecapacityForm::onUpdateDeviceImage,
            Qt::DirectConnection);
    DeviceModel* model = DeviceModel::instance();
    connect(model, &DeviceModel::deviceCapacityChange, this, &DevicecapacityForm::onUpdateCapacityDistrubution);
    connect(model, &DeviceModel::deviceDeleting, this, &DevicecapacityForm::onDeviceDeleting);
    m_longToolBar->updateButtonStatus();
    m_optionToolBar->updateButtonStatus();
    m_optionToolBar->showPhoneDataButtons(1);
    placeToolBars();
}

DevicecapacityForm::~DevicecapacityForm() = default;

void DevicecapacityForm::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DevicecapacityForm"));
    resize(761, 458);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    setupInformation(layout);
    setupCapacity(layout);

    m_frmWorkZoneTopc = named<QFrame>(this, "frmWorkZone_topc");
    auto* topLayout = new QVBoxLayout(m_frmWorkZoneTopc);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_optionToolBar = new BOptionToolBarForm(m_frmWorkZoneTopc);
    topLayout->addWidget(m_optionToolBar);
    layout->addWidget(m_frmWorkZoneTopc);
    m_frmWorkZone = named<QFrame>(this, "frmWorkZone");
    auto* mediaLayout = new QVBoxLayout(m_frmWorkZone);
    mediaLayout->setContentsMargins(0, 0, 0, 0);
    m_longToolBar = new BLongToolBarForm(m_frmWorkZone);
    mediaLayout->addWidget(m_longToolBar);
    layout->addWidget(m_frmWorkZone);

    retranslateUi();
}

void DevicecapacityForm::setupInformation(QVBoxLayout* layout)
{
    auto* frmDeviceInformation = named<QFrame>(this, "frmDeviceInformation");
    auto* row = new QHBoxLayout(frmDeviceInformation);
    row->addItem(stretch());
    row->addWidget(m_panel.addPicture(frmDeviceInformation));

    auto* frmDeviceBaseInfo = named<QFrame>(frmDeviceInformation, "frmDeviceBaseInfo");
    auto* facts = new QVBoxLayout(frmDeviceBaseInfo);
    facts->addStretch();
    m_panel.addFacts(frmDeviceBaseInfo, facts);
    facts->addStretch();
    row->addWidget(frmDeviceBaseInfo);
    row->addItem(stretch());
    layout->addWidget(frmDeviceInformation);
}

void DevicecapacityForm::setupCapacity(QVBoxLayout* layout)
{
    auto* frmCapacity = named<QFrame>(this, "frmCapacity");
    frmCapacity->setFixedHeight(130);
    auto* capacityLayout = new QVBoxLayout(frmCapacity);
    auto* frmCapacityInfo = named<QFrame>(frmCapacity, "frmCapacityInfo");
    auto* grid = new QGridLayout(frmCapacityInfo);
    capacityLayout->addWidget(frmCapacityInfo);

    auto* frmDistributionGraph = named<QFrame>(frmCapacityInfo, "frmDistributionGraph");
    m_panel.addTotals(frmCapacityInfo, frmDistributionGraph);
    grid->addWidget(m_panel.totalCaption(), 0, 0);
    auto* graphLayout = new QVBoxLayout(frmDistributionGraph);
    graphLayout->setContentsMargins(0, 0, 0, 0);
    m_panel.graph()->setFrameShape(QFrame::StyledPanel);
    graphLayout->addWidget(m_panel.graph());
    grid->addWidget(frmDistributionGraph, 0, 1);

    grid->addWidget(m_panel.total(), 1, 0, Qt::AlignTop);
    auto* frmDistributionLabel = named<QFrame>(frmCapacityInfo, "frmDistributionLabel");
    auto* shares = new QHBoxLayout(frmDistributionLabel);
    shares->setContentsMargins(0, 0, 0, 0);
    m_panel.addShares(frmDistributionLabel, shares);
    shares->addItem(stretch());
    grid->addWidget(frmDistributionLabel, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(frmCapacity);
}

void DevicecapacityForm::retranslateUi()
{
    m_panel.retranslate("DevicecapacityForm");
}

// The transfer variants show the output-folder bar, the others the media bar.
void DevicecapacityForm::placeToolBars()
{
    const bool outputFolderBar = ProductType == ProductTransfer || ProductType == ProductTransferLite
        || ProductType == ProductPhoneTransfer || ProductType == ProductContactsTransfer;
    m_frmWorkZoneTopc->setVisible(outputFolderBar);
    m_frmWorkZone->setVisible(!outputFolderBar);
}

bool DevicecapacityForm::setDevice(IIPod* iPod)
{
    if (!iPod)
        return false;
    m_iPod = iPod;
    emit UpdateIPodInfo();
    m_longToolBar->updateButtonStatus();
    return true;
}

void DevicecapacityForm::onUpdateIpodInfo()
{
    if (!m_iPod)
        return;
    emit UpdateDeviceImage();
    m_panel.showFacts(m_iPod);
    onUpdateCapacityDistrubution();
}

void DevicecapacityForm::onUpdateDeviceImage()
{
    m_panel.showPicture(m_iPod, pictureFolder);
}

void DevicecapacityForm::onUpdateCapacityDistrubution()
{
    DeviceModel* model = DeviceModel::instance();
    if (!m_iPod || model->currentKind() != KindAppleDevice)
        return;
    m_panel.showCapacity(m_iPod, model->productResourceRoot());
}

// The layer frees the device after this; the page must not read it again.
void DevicecapacityForm::onDeviceDeleting(qulonglong key)
{
    if (m_iPod && DeviceModel::deviceKey(m_iPod) == key)
        m_iPod = nullptr;
}

void DevicecapacityForm::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
