/*
 * Builds a page that shows one Apple device and fills it from that device. setDevice stores the
 * pointer and emits UpdateIPodInfo, whose slot writes the facts, has the picture set through
 * UpdateDeviceImage and ends with the capacity part. That last part also runs by itself when the
 * device model reports a capacity change. The slots share m_iPod and do nothing while it is null,
 * which is the state before the first setDevice and after the shown device is deleted.
 */
#include "shell/devicecapacityform.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "iipod.h"

#include "core/controller/devicemodel.h"
#include "core/devices/deviceitemkind.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/productswitches.h"
#include "repair/capacitydistribution.h"
#include "repair/distrubutiongraphform.h"
#include "tracks/blongtoolbarform.h"
#include "tracks/boptiontoolbarform.h"

namespace {

// In pixels; onUpdateIpodInfo shortens a longer device name to this width.
constexpr int kNameWidth = 150;

template <class Widget> Widget* named(QWidget* parent, const char* name)
{
    // The parent owns the widget, so no caller has to delete it.
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QSpacerItem* stretch()
{
    // The layout it is added to becomes its owner, so each use needs a new item.
    return new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

}  // namespace

DevicecapacityForm::DevicecapacityForm(QWidget* parent)
    : QFrame(parent)
{
    // Comes first because the connections and calls below work on tool bars and labels that are
    // created here.
    setupUi();
    // Direct, so an emit runs the slot before it returns: when setDevice comes back, the labels
    // already show the new device.
    connect(this, &DevicecapacityForm::UpdateIPodInfo, this, &DevicecapacityForm::onUpdateIpodInfo,
            Qt::DirectConnection);
    connect(this, &DevicecapacityForm::UpdateDeviceImage, this, &DevicecapacityForm::onUpdateDeviceImage,
            Qt::DirectConnection);
    DeviceModel* model = DeviceModel::instance();
    // Both signals can concern a device this page does not show. The slots check that themselves,
    // by the current kind and by the device key.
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

    // Both tool bars are built in any product, each in a frame of its own, and placeToolBars then
    // shows just one of the frames. The buttons of the hidden bar can therefore still be updated
    // without a null check.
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

    // Last, because it writes to labels from all the sections built above, including the six
    // shares.
    retranslateUi();
}

void DevicecapacityForm::setupInformation(QVBoxLayout* layout)
{
    auto* frmDeviceInformation = named<QFrame>(this, "frmDeviceInformation");
    auto* row = new QHBoxLayout(frmDeviceInformation);
    // This item and the one at the end of the row share the spare width, which keeps picture and
    // facts together in the middle. The two addStretch calls around the facts do the same for the
    // height.
    row->addItem(stretch());
    m_lblDevicePicture = named<QLabel>(frmDeviceInformation, "lblDevicePicture");
    // The size of the skin's device pictures.
    m_lblDevicePicture->setFixedSize(120, 200);
    row->addWidget(m_lblDevicePicture);

    auto* frmDeviceBaseInfo = named<QFrame>(frmDeviceInformation, "frmDeviceBaseInfo");
    auto* facts = new QVBoxLayout(frmDeviceBaseInfo);
    facts->addStretch();
    m_lblDeviceName = named<QLabel>(frmDeviceBaseInfo, "lblDeviceName");
    facts->addWidget(m_lblDeviceName);
    m_lblDeviceType = addFactRow(facts, "lblDeviceTypeTip", "lblDeviceType", &m_lblDeviceTypeTip);
    m_lblDeviceCapacity = addFactRow(facts, "lblDeviceCapacityTip", "lblDeviceCapacity", &m_lblDeviceCapacityTip);
    m_lblDeviceVersion = addFactRow(facts, "lblDeviceVersionTip", "lblDeviceVersion", &m_lblDeviceVersionTip);
    m_lblSN = addFactRow(facts, "lblSNTip", "lblSN", &m_lblSNTip);
    m_lblDeviceFormat = addFactRow(facts, "lblDeviceFormatTip", "lblDeviceFormat", &m_lblDeviceFormatTip);
    facts->addStretch();
    row->addWidget(frmDeviceBaseInfo);
    row->addItem(stretch());
    layout->addWidget(frmDeviceInformation);
}

QLabel* DevicecapacityForm::addFactRow(QVBoxLayout* layout, const char* captionName, const char* valueName,
                                       QLabel** caption)
{
    // Works only for a layout that is already installed on a widget; the labels need that widget
    // as their parent.
    QWidget* parent = layout->parentWidget();
    auto* row = new QHBoxLayout;
    *caption = named<QLabel>(parent, captionName);
    auto* value = named<QLabel>(parent, valueName);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(*caption);
    row->addWidget(value);
    // Takes the rest of the row, so that the value stays right beside its caption.
    row->addItem(stretch());
    layout->addLayout(row);
    return value;
}

void DevicecapacityForm::setupCapacity(QVBoxLayout* layout)
{
    auto* frmCapacity = named<QFrame>(this, "frmCapacity");
    frmCapacity->setFixedHeight(130);
    auto* capacityLayout = new QVBoxLayout(frmCapacity);
    auto* frmCapacityInfo = named<QFrame>(frmCapacity, "frmCapacityInfo");
    auto* grid = new QGridLayout(frmCapacityInfo);
    capacityLayout->addWidget(frmCapacityInfo);

    m_lblTotalCapTip = named<QLabel>(frmCapacityInfo, "lblTotalCapTip");
    grid->addWidget(m_lblTotalCapTip, 0, 0);
    auto* frmDistributionGraph = named<QFrame>(frmCapacityInfo, "frmDistributionGraph");
    auto* graphLayout = new QVBoxLayout(frmDistributionGraph);
    graphLayout->setContentsMargins(0, 0, 0, 0);
    m_frmGraph = named<DistrubutionGraphForm>(frmDistributionGraph, "frmGraph");
    m_frmGraph->setFrameShape(QFrame::StyledPanel);
    graphLayout->addWidget(m_frmGraph);
    grid->addWidget(frmDistributionGraph, 0, 1);

    m_lblTotalCap = named<QLabel>(frmCapacityInfo, "lblTotalCap");
    grid->addWidget(m_lblTotalCap, 1, 0, Qt::AlignTop);
    m_frmDistributionLabel = named<QFrame>(frmCapacityInfo, "frmDistributionLabel");
    auto* shares = new QHBoxLayout(m_frmDistributionLabel);
    shares->setContentsMargins(0, 0, 0, 0);
    // The constant in the brackets ties a share to its place in the array. retranslateUi uses the
    // same constants, and onUpdateCapacityDistrubution walks the array by number.
    m_shares[AudioShare] =
        addShare(m_frmDistributionLabel, "frmAudioCap", "lblAudioIco", "lblAudioCapTip", "lblAudioCap");
    m_shares[VideoShare] =
        addShare(m_frmDistributionLabel, "frmVideoCap", "lblVideoIco", "lblVideoCapTip", "lblVideoCap");
    m_shares[PhotoShare] =
        addShare(m_frmDistributionLabel, "frmPhotoCap", "lblPhotoIco", "lblPhotoCapTip", "lblPhotoCap");
    m_shares[BookShare] = addShare(m_frmDistributionLabel, "frmePubCap", "lblePubIco", "lblePubCapTip", "lblePubCap");
    m_shares[OtherShare] =
        addShare(m_frmDistributionLabel, "frmOthersCap", "lblOthersIco", "lblOthersCapTip", "lblOthersCap");
    m_shares[FreeShare] =
        addShare(m_frmDistributionLabel, "frmFreeSpaceCap", "lblFreeSpaceIco", "lblFreeSpaceTip", "lblFreeSpaceCap");
    // The order on screen is the order of the array, not that of the assignments above. All
    // entries have to be filled by now, since each frame is added to the layout here.
    for (const Share& share : m_shares)
        shares->addWidget(share.frame);
    shares->addItem(stretch());
    grid->addWidget(m_frmDistributionLabel, 1, 1);
    // The graph and the shares below it take the spare width; the column with caption and total
    // stays as narrow as its text.
    grid->setColumnStretch(1, 1);
    layout->addWidget(frmCapacity);
}

DevicecapacityForm::Share DevicecapacityForm::addShare(QWidget* parent, const char* frameName, const char* iconName,
                                                       const char* captionName, const char* sizeName)
{
    // Icon and caption share the first line, the size stands below them. All three are children of
    // the frame, so hiding the frame hides the whole share.
    Share share;
    share.frame = named<QFrame>(parent, frameName);
    auto* lines = new QVBoxLayout(share.frame);
    lines->setContentsMargins(0, 0, 0, 0);
    auto* first = new QHBoxLayout;
    share.icon = named<QLabel>(share.frame, iconName);
    share.caption = named<QLabel>(share.frame, captionName);
    first->addWidget(share.icon);
    first->addWidget(share.caption);
    first->addItem(stretch());
    lines->addLayout(first);
    share.size = named<QLabel>(share.frame, sizeName);
    lines->addWidget(share.size);
    return share;
}

void DevicecapacityForm::retranslateUi()
{
    // Clears only the label's content. The device picture is set through the style sheet, so it
    // survives a change of language.
    m_lblDevicePicture->clear();
    m_lblDeviceTypeTip->setText(tr("Type:"));
    m_lblDeviceCapacityTip->setText(tr("Capacity:"));
    m_lblDeviceVersionTip->setText(tr("Version:"));
    m_lblSNTip->setText(tr("Serial Number:"));
    m_lblDeviceFormatTip->setText(tr("Format:"));
    m_lblTotalCapTip->setText(tr("Capacity"));
    for (const Share& share : m_shares)
        share.icon->clear();
    m_shares[AudioShare].caption->setText(tr("Audio"));
    m_shares[VideoShare].caption->setText(tr("Video"));
    m_shares[PhotoShare].caption->setText(tr("Photos"));
    m_shares[BookShare].caption->setText(tr("Books"));
    m_shares[OtherShare].caption->setText(tr("Other"));
    m_shares[FreeShare].caption->setText(tr("Free"));
}

// The transfer variants show the output-folder bar, the others the media bar.
void DevicecapacityForm::placeToolBars()
{
    // The two frames get opposite values, so exactly one of them is visible.
    const bool outputFolderBar = ProductType == ProductTransfer || ProductType == ProductTransferLite
        || ProductType == ProductPhoneTransfer || ProductType == ProductContactsTransfer;
    m_frmWorkZoneTopc->setVisible(outputFolderBar);
    m_frmWorkZone->setVisible(!outputFolderBar);
}

bool DevicecapacityForm::setDevice(IIPod* iPod)
{
    // A refused null leaves the device shown before in place; it does not empty the page.
    if (!iPod)
        return false;
    m_iPod = iPod;
    // Emitted even when the same device is set again, which makes setDevice a full refresh.
    // pictureFolder has to be set before this, because the picture's path is put together during
    // the emit.
    emit UpdateIPodInfo();
    m_longToolBar->updateButtonStatus();
    return true;
}

void DevicecapacityForm::onUpdateIpodInfo()
{
    if (!m_iPod)
        return;
    emit UpdateDeviceImage();

    m_deviceName = deviceText(m_iPod, &IIPod::deviceName);
    // The full name stays in m_deviceName; the label gets the shortened one, with the middle cut
    // out so that beginning and end remain readable.
    const QString shown = QFontMetrics(QApplication::font()).elidedText(m_deviceName, Qt::ElideMiddle, kNameWidth);
    m_lblDeviceName->setText(shown);
    // An empty tip removes the one left by an earlier device with a longer name.
    m_lblDeviceName->setToolTip(shown != m_deviceName ? m_deviceName : QString());

    auto orUnknown = [](const QString& text) { return text.isEmpty() ? tr("Unknown") : text; };
    m_lblDeviceType->setText(orUnknown(deviceText(m_iPod, &IIPod::deviceTypeText)));
    m_lblDeviceCapacity->setText(formatCapacityGB(m_iPod->totalCapacity()));
    m_lblDeviceVersion->setText(orUnknown(deviceText(m_iPod, &IIPod::osVersion)));
    m_lblSN->setText(orUnknown(deviceText(m_iPod, &IIPod::serialNumber)));
    const QString format = deviceText(m_iPod, &IIPod::diskFormat);
    // Caption and value are hidden together when the device names no format, so the fallback text
    // written below is not seen in that row.
    m_lblDeviceFormatTip->setVisible(!format.isEmpty());
    m_lblDeviceFormat->setVisible(!format.isEmpty());
    m_lblDeviceFormat->setText(orUnknown(format));

    // Called directly as well as by signal, since a newly set device need not come with a capacity
    // change.
    onUpdateCapacityDistrubution();
}

void DevicecapacityForm::onUpdateDeviceImage()
{
    if (!m_iPod)
        return;
    const QString path = QStringLiteral("%1/%2").arg(pictureFolder, deviceIconFile(m_iPod));
    // Quoted: the skin's picture names hold spaces.
    m_lblDevicePicture->setStyleSheet(QStringLiteral("border-image: url(\"%1\");").arg(path));
}

void DevicecapacityForm::onUpdateCapacityDistrubution()
{
    DeviceModel* model = DeviceModel::instance();
    // The capacity signal is not bound to this page, so it is ignored while the current kind is
    // another one. The part above can then be filled while this one still waits for the next
    // signal.
    if (!m_iPod || model->currentKind() != KindAppleDevice)
        return;
    // A folder for the graph's own pictures, separate from this page's pictureFolder.
    m_frmGraph->pictureFolder = QStringLiteral("%1/device_ico").arg(model->productResourceRoot());
    const CapacitySizes sizes = CapacitySizes::read(m_iPod);
    m_frmGraph->setValues(CapacityDistribution::of(sizes));

    // With a total of 0 the label keeps the text it had.
    if (sizes.total > 0)
        m_lblTotalCap->setText(formatCapacityGB(sizes.total));
    // The loop pairs these values with m_shares by position alone, so their order has to match the
    // share constants: a swapped pair would put one share's size under another's caption.
    const double shareSizes[ShareCount] = {sizes.audio, sizes.video, sizes.photos,
                                           sizes.books, sizes.other, sizes.free};
    for (int index = 0; index < ShareCount; ++index) {
        // A share of 0 or less disappears with its icon and caption. Its size text is left as it
        // is, and is written again before the frame can reappear filled.
        const bool shown = shareSizes[index] > 0;
        m_shares[index].frame->setVisible(shown);
        if (shown)
            m_shares[index].size->setText(formatCapacityGB(shareSizes[index]));
    }
    m_frmDistributionLabel->update();
}

// The layer frees the device after this; the page must not read it again.
void DevicecapacityForm::onDeviceDeleting(qulonglong key)
{
    // Compared by key, as that is all the signal carries. Another device's key leaves the page
    // alone.
    if (m_iPod && DeviceModel::deviceKey(m_iPod) == key)
        m_iPod = nullptr;
}

void DevicecapacityForm::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
