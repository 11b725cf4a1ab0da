#include "repair/drrepairresultframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "iipod.h"
#include "zuresourcemgr.h"

#include "core/controller/devicemodel.h"
#include "core/services/sharedhelpers.h"
#include "repair/capacitydistribution.h"
#include "repair/distrubutiongraphform.h"
#include "repair/repairformparts.h"

using repairform::bare;
using repairform::horizontalGap;
using repairform::named;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DRRepairResultFrameClass", text);
}

QSpacerItem* verticalGap(int height)
{
    return new QSpacerItem(20, height, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

// The swatch of a share: the skin's picture of its colour, the colour itself
// when the skin has none; the colours are those of the capacity bar.
QPixmap swatch(const QString& folder, const char* picture, QColor colour)
{
    constexpr int side = 12;
    const QPixmap skin(QStringLiteral("%1/%2").arg(folder, QLatin1String(picture)));
    if (!skin.isNull())
        return skin.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap filled(side, side);
    filled.fill(colour);
    return filled;
}

}  // namespace

DRRepairResultFrame::DRRepairResultFrame(QWidget* parent)
    : QFrame(parent)
    , m_pictureFolder(QStringLiteral("%1/device_ico").arg(ZuResourceMgr::instance()->productResourceRoot()))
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
    row->setSpacing(24);
    row->addItem(horizontalGap(40));
    m_lblDevicePicture = named<QLabel>(information, "lblDevicePicture");
    // The size of the skin's device pictures, which the style sheet stretches over it.
    m_lblDevicePicture->setFixedSize(120, 200);
    row->addWidget(m_lblDevicePicture);
    auto* baseInfo = named(information, "frmDeviceBaseInfo");
    auto* column = bare(new QVBoxLayout(baseInfo), "verticalLayout_2");
    column->addItem(verticalGap(40));
    auto* page = named(baseInfo, "frmDeviceBaseInfoPage");
    auto* facts = bare(new QVBoxLayout(page), "verticalLayout_3");
    facts->setSpacing(4);
    m_lblDeviceName = named<QLabel>(page, "lblDeviceName");
    QFont nameFont = m_lblDeviceName->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
    m_lblDeviceName->setFont(nameFont);
    m_lblDeviceName->setMinimumWidth(220);
    facts->addWidget(m_lblDeviceName);
    m_lblDeviceType = addFactRow(page, "lblDeviceTypeTip", "lblDeviceType", &m_lblDeviceTypeTip);
    m_lblDeviceCapacity = addFactRow(page, "lblDeviceCapacityTip", "lblDeviceCapacity", &m_lblDeviceCapacityTip);
    m_lblDeviceVersion = addFactRow(page, "lblDeviceVersionTip", "lblDeviceVersion", &m_lblDeviceVersionTip);
    m_lblSN = addFactRow(page, "lblSNTip", "lblSN", &m_lblSNTip);
    m_lblDeviceFormat = addFactRow(page, "lblDeviceFormatTip", "lblDeviceFormat", &m_lblDeviceFormatTip);
    column->addWidget(page);
    column->addItem(verticalGap(40));
    row->addWidget(baseInfo);
    row->addItem(horizontalGap(40));
    layout()->addWidget(information);
}

QLabel* DRRepairResultFrame::addFactRow(QWidget* parent, const char* captionName, const char* valueName,
                                        QLabel** caption)
{
    auto* row = bare(new QHBoxLayout, "");
    // A caption and its value are read as "Type: iPod", not "Type:iPod".
    row->setSpacing(6);
    *caption = named<QLabel>(parent, captionName);
    QPalette muted = (*caption)->palette();
    muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
    (*caption)->setPalette(muted);
    auto* value = named<QLabel>(parent, valueName);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(*caption);
    row->addWidget(value);
    row->addItem(horizontalGap(40));
    static_cast<QVBoxLayout*>(parent->layout())->addLayout(row);
    return value;
}

void DRRepairResultFrame::setupCapacity()
{
    auto* capacity = named(this, "frmCapacity");
    capacity->setMinimumSize(0, 130);
    capacity->setMaximumSize(16777215, 130);
    auto* row = bare(new QHBoxLayout(capacity), "horizontalLayout_2");
    row->setContentsMargins(12, 0, 12, 9);

    auto* left = named(capacity, "frame");
    auto* leftColumn = bare(new QVBoxLayout(left), "verticalLayout_4");
    auto* info = named(left, "frmCapacityInfo");
    auto* grid = bare(new QGridLayout(info), "gridLayout");
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    m_lblTotalCapTip = named<QLabel>(info, "lblTotalCapTip");
    grid->addWidget(m_lblTotalCapTip, 0, 0);
    auto* graphFrame = named(info, "frmDistributionGraph");
    m_frmGraph = named<DistrubutionGraphForm>(graphFrame, "frmGraph");
    bare(new QVBoxLayout(graphFrame), "verticalLayout_5")->addWidget(m_frmGraph);
    grid->addWidget(graphFrame, 0, 1);
    m_lblTotalCap = named<QLabel>(info, "lblTotalCap");
    grid->addWidget(m_lblTotalCap, 1, 0);
    m_frmDistributionLabel = named(info, "frmDistributionLabel");
    m_frmDistributionLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* labels = bare(new QHBoxLayout(m_frmDistributionLabel), "horizontalLayout_3");
    auto* boxes = bare(new QHBoxLayout, "horizontalLayout_boxes");
    boxes->setSizeConstraint(QLayout::SetFixedSize);
    boxes->setSpacing(18);
    QWidget* parent = m_frmDistributionLabel;
    m_categories[Audio] = addCategory(parent, "frmAudioCap", "lblAudioIco", "lblAudioCapTip", "lblAudioCap");
    m_categories[Video] = addCategory(parent, "frmVideoCap", "lblVideoIco", "lblVideoCapTip", "lblVideoCap");
    m_categories[Photos] = addCategory(parent, "frmPhotoCap", "lblPhotoIco", "lblPhotoCapTip", "lblPhotoCap");
    m_categories[Books] = addCategory(parent, "frmePubCap", "lblePubIco", "lblePubCapTip", "lblePubCap");
    m_categories[Others] = addCategory(parent, "frmOthersCap", "lblOthersIco", "lblOthersCapTip", "lblOthersCap");
    m_categories[Free] =
        addCategory(parent, "frmFreeSpaceCap", "lblFreeSpaceIco", "lblFreeSpaceTip", "lblFreeSpaceCap");
    for (const Category& category : m_categories)
        boxes->addWidget(category.box);
    labels->addLayout(boxes);
    labels->addItem(horizontalGap(40));
    grid->addWidget(m_frmDistributionLabel, 1, 1);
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

DRRepairResultFrame::Category DRRepairResultFrame::addCategory(QWidget* parent, const char* box, const char* icon,
                                                               const char* caption, const char* size)
{
    Category category;
    category.box = named(parent, box);
    auto* column = bare(new QVBoxLayout(category.box), "");
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto* row = bare(new QHBoxLayout, "");
    row->setSizeConstraint(QLayout::SetFixedSize);
    row->setSpacing(5);
    category.icon = named<QLabel>(category.box, icon);
    category.icon->setFixedSize(12, 12);
    category.caption = named<QLabel>(category.box, caption);
    row->addWidget(category.icon);
    row->addWidget(category.caption);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(row);
    category.size = named<QLabel>(category.box, size);
    category.size->setText(QStringLiteral("0.00 GB"));
    column->addWidget(category.size);
    return category;
}

void DRRepairResultFrame::retranslateUi()
{
    setWindowTitle(tr("DRRepairResultFrame"));
    // The picture comes from the style sheet; the label itself says nothing.
    m_lblDevicePicture->clear();
    m_lblDeviceTypeTip->setText(tr("Type:"));
    m_lblDeviceCapacityTip->setText(tr("Capacity:"));
    m_lblDeviceVersionTip->setText(tr("Version:"));
    m_lblSNTip->setText(tr("Serial Number:"));
    m_lblDeviceFormatTip->setText(tr("Format:"));
    m_lblTotalCapTip->setText(tr("Capacity"));
    static const char* const captions[CategoryCount] = {"Audio", "Video", "Photos", "Books", "Other", "Free"};
    static const char* const pictures[CategoryCount] = {"blue.png",   "red.png",    "green.png",
                                                        "orange.png", "yellow.png", "white.png"};
    static const QRgb colours[CategoryCount] = {0x2f6fb3, 0xd0443e, 0x3fa34d, 0xe8872e, 0xe5c219, 0xf2f2f2};
    for (int i = 0; i < CategoryCount; ++i) {
        m_categories[i].icon->setPixmap(swatch(m_pictureFolder, pictures[i], QColor(colours[i])));
        m_categories[i].caption->setText(tr(captions[i]));
    }
    m_toolButtonClose->setText(tr("Complete"));
}

void DRRepairResultFrame::setResult(IIPod* device, bool repaired)
{
    m_device = device;
    m_repaired = repaired;
    showDeviceInfo();
}

void DRRepairResultFrame::showDeviceInfo()
{
    if (!m_device)
        return;
    const QString picture = QStringLiteral("%1/%2").arg(m_pictureFolder, deviceIconFile(m_device));
    // Quoted: the skin's picture names hold spaces.
    m_lblDevicePicture->setStyleSheet(QStringLiteral("border-image: url(\"%1\");").arg(picture));

    const QString name = deviceText(m_device, &IIPod::deviceName);
    const QString elided =
        QFontMetrics(m_lblDeviceName->font()).elidedText(name, Qt::ElideMiddle, m_lblDeviceName->width());
    m_lblDeviceName->setText(elided);
    if (elided != name)
        m_lblDeviceName->setToolTip(name);
    m_lblDeviceType->setText(deviceText(m_device, &IIPod::deviceType));
    m_lblDeviceCapacity->setText(formatCapacityGB(m_device->totalCapacity()));
    m_lblDeviceVersion->setText(deviceText(m_device, &IIPod::osVersion));
    m_lblSN->setText(deviceText(m_device, &IIPod::serialNumber));
    const QString format = deviceText(m_device, &IIPod::diskFormat);
    m_lblDeviceFormat->setVisible(!format.isEmpty());
    m_lblDeviceFormatTip->setVisible(!format.isEmpty());
    m_lblDeviceFormat->setText(format);
    showCapacity();
}

void DRRepairResultFrame::showCapacity()
{
    const CapacitySizes sizes = CapacitySizes::read(m_device);
    DeviceModel* model = DeviceModel::instance();
    const QString root = model ? model->productResourceRoot() : ZuResourceMgr::instance()->productResourceRoot();
    m_frmGraph->pictureFolder = QStringLiteral("%1/device_ico").arg(root);
    m_frmGraph->setValues(CapacityDistribution::of(sizes));
    m_lblTotalCap->setText(formatCapacityGB(sizes.total));
    showCategorySize(m_categories[Audio], sizes.audio);
    showCategorySize(m_categories[Video], sizes.video);
    showCategorySize(m_categories[Photos], sizes.photos);
    showCategorySize(m_categories[Books], sizes.books);
    showCategorySize(m_categories[Others], sizes.other);
    showCategorySize(m_categories[Free], sizes.free);
    m_frmDistributionLabel->update();
}

void DRRepairResultFrame::showCategorySize(const Category& category, double kilobytes)
{
    const bool shown = kilobytes > 0;
    category.box->setVisible(shown);
    if (shown)
        category.size->setText(formatCapacityGB(kilobytes));
}

void DRRepairResultFrame::closeClicked()
{
    emit closeFromRepairResult(m_repaired);
}

void DRRepairResultFrame::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
