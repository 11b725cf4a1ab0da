/*
 * Lays out a result page around m_panel, which supplies the device's picture, facts and capacity
 * widgets, while this class places them and adds the close button. Construction builds the form
 * and its texts without a device. setResult then stores the device and the outcome and fills the
 * panel, and the close button hands that outcome back through closeFromRepairResult.
 */
#include "repair/drrepairresultframe.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "zuresourcemgr.h"

#include "core/controller/devicemodel.h"
#include "repair/distrubutiongraphform.h"
#include "repair/repairformparts.h"

using repairform::bare;
using repairform::horizontalGap;
using repairform::named;

namespace {

// Takes the preferred height as an argument; the gap still grows when there is room to spare.
QSpacerItem* verticalGap(int height)
{
    return new QSpacerItem(20, height, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

}  // namespace

// The panel's initializer reads m_pictureFolder, so the folder must stay declared ahead of the
// panel in the class: members are initialized in order of declaration, not in the order written
// here.
DRRepairResultFrame::DRRepairResultFrame(QWidget* parent)
    : QFrame(parent)
    , m_pictureFolder(QStringLiteral("%1/device_ico").arg(ZuResourceMgr::instance()->productResourceRoot()))
    , m_panel({true, false, true, m_pictureFolder})
{
    setupUi();
    connect(m_toolButtonClose, &QToolButton::clicked, this, &DRRepairResultFrame::closeClicked);
}

DRRepairResultFrame::~DRRepairResultFrame() = default;

void DRRepairResultFrame::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DRRepairResultFrameClass"));
    resize(669, 457);
    // The outer layout has to exist first, because both setup steps below add their frame through
    // layout().
    bare(new QVBoxLayout(this), "verticalLayout");
    setupInformation();
    setupCapacity();
    retranslateUi();
}

void DRRepairResultFrame::setupInformation()
{
    auto* information = named(this, "frmDeviceInformation");
    information->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* row = bare(new QHBoxLayout(information), "horizontalLayout");
    row->setContentsMargins(0, 0, 9, 0);
    row->addItem(horizontalGap(40));
    row->addWidget(m_panel.addPicture(information));
    auto* baseInfo = named(information, "frmDeviceBaseInfo");
    auto* column = bare(new QVBoxLayout(baseInfo), "verticalLayout_2");
    // This gap and its twin below the page share the spare height, which keeps the facts centred
    // vertically.
    column->addItem(verticalGap(40));
    auto* page = named(baseInfo, "frmDeviceBaseInfoPage");
    m_panel.addFacts(page, bare(new QVBoxLayout(page), "verticalLayout_3"));
    column->addWidget(page);
    column->addItem(verticalGap(40));
    row->addWidget(baseInfo);
    row->addItem(horizontalGap(40));
    layout()->addWidget(information);
}

void DRRepairResultFrame::setupCapacity()
{
    auto* capacity = named(this, "frmCapacity");
    // Equal minimum and maximum hold this strip at 130 high, so extra height goes to the expanding
    // information frame above. 16777215 is Qt's largest widget size and leaves the width free.
    capacity->setMinimumSize(0, 130);
    capacity->setMaximumSize(16777215, 130);
    auto* row = bare(new QHBoxLayout(capacity), "horizontalLayout_2");

    auto* left = named(capacity, "frame");
    auto* leftColumn = bare(new QVBoxLayout(left), "verticalLayout_4");
    auto* info = named(left, "frmCapacityInfo");
    auto* grid = bare(new QGridLayout(info), "gridLayout");
    auto* graphFrame = named(info, "frmDistributionGraph");
    // Keep this ahead of the lines that place the panel's caption, graph and total in the grid.
    // Column 0 holds the caption above the total, column 1 the graph above the shares.
    m_panel.addTotals(info, graphFrame);
    grid->addWidget(m_panel.totalCaption(), 0, 0);
    bare(new QVBoxLayout(graphFrame), "verticalLayout_5")->addWidget(m_panel.graph());
    grid->addWidget(graphFrame, 0, 1);
    grid->addWidget(m_panel.total(), 1, 0);
    auto* distribution = named(info, "frmDistributionLabel");
    distribution->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* labels = bare(new QHBoxLayout(distribution), "horizontalLayout_3");
    auto* boxes = bare(new QHBoxLayout, "horizontalLayout_boxes");
    boxes->setSizeConstraint(QLayout::SetFixedSize);
    m_panel.addShares(distribution, boxes);
    labels->addLayout(boxes);
    // The gap takes up the spare width, so the share boxes stay together on the left.
    labels->addItem(horizontalGap(40));
    grid->addWidget(distribution, 1, 1);
    leftColumn->addWidget(info);
    leftColumn->addItem(verticalGap(61));
    row->addWidget(left);

    auto* right = named(capacity, "frame_2");
    m_toolButtonClose = named<QToolButton>(right, "toolButtonClose");
    m_toolButtonClose->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bare(new QHBoxLayout(right), "horizontalLayout_4")->addWidget(m_toolButtonClose);
    row->addWidget(right);
    layout()->addWidget(capacity);
}

void DRRepairResultFrame::retranslateUi()
{
    setWindowTitle(tr("DRRepairResultFrame"));
    m_panel.retranslate("DRRepairResultFrameClass");
    m_toolButtonClose->setText(tr("Complete"));
}

// The outcome does not affect what is shown; it is only kept for closeClicked.
void DRRepairResultFrame::setResult(IIPod* device, bool repaired)
{
    m_device = device;
    m_repaired = repaired;
    showDeviceInfo();
}

void DRRepairResultFrame::showDeviceInfo()
{
    // Without a device the panel is left as it was, but closing still reports the stored outcome.
    if (!m_device)
        return;
    m_panel.showPicture(m_device, m_pictureFolder);
    m_panel.showFacts(m_device);
    DeviceModel* model = DeviceModel::instance();
    // The device model's resource root is preferred; the resource manager's serves when there is
    // no model instance.
    m_panel.showCapacity(m_device,
                         model ? model->productResourceRoot() : ZuResourceMgr::instance()->productResourceRoot());
}

void DRRepairResultFrame::closeClicked()
{
    emit closeFromRepairResult(m_repaired);
}

void DRRepairResultFrame::changeEvent(QEvent* event)
{
    // The base class handles the event first, then a language change sets the texts again in place
    // without rebuilding the form.
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
