/*
 * Builds the labels, share boxes and graph of a device page inside frames the page supplies, and
 * fills them from a device. The add methods create the widgets and keep pointers to them;
 * retranslate and the show methods use those pointers unchecked, so the matching add calls must
 * come first. retranslate also stores the translation context that showFacts needs for its
 * "Unknown" texts. Facts and shares live in arrays indexed by the header's enums, and the tables
 * of names, captions, pictures and sizes follow the same order.
 */
#include "repair/devicefactspanel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "iipod.h"

#include "core/services/sharedhelpers.h"
#include "repair/capacitydistribution.h"
#include "repair/distrubutiongraphform.h"

namespace {

// The width the device's name is elided to.
constexpr int nameWidth = 150;

// Creates a child of parent, which then owns it, and sets the object name that style sheets select
// by. Without a template argument it makes a plain QFrame.
template <class Widget = QFrame> Widget* named(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The spacer takes up a row's spare width and so keeps the labels before it to the left. The width
// is only its preferred size; the Expanding policy lets it shrink as well as grow.
QSpacerItem* gap(int width)
{
    return new QSpacerItem(width, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// The skin's picture of a colour, or the colour itself where the skin has none.
QPixmap swatch(const QString& folder, const char* picture, QColor colour)
{
    constexpr int side = 12;
    const QPixmap skin(QStringLiteral("%1/%2").arg(folder, QLatin1String(picture)));
    if (!skin.isNull())
        return skin.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Reached when the picture is missing or cannot be read, since QPixmap is null in both cases.
    QPixmap filled(side, side);
    filled.fill(colour);
    return filled;
}

}  // namespace

DeviceFactsPanel::DeviceFactsPanel(const Look& look)
    : m_look(look)
{
}

int DeviceFactsPanel::gapWidth() const
{
    return m_look.packed ? 40 : 20;
}

QLabel* DeviceFactsPanel::addPicture(QWidget* parent)
{
    m_picture = named<QLabel>(parent, "lblDevicePicture");
    // The size of the skin's device pictures.
    m_picture->setFixedSize(120, 200);
    return m_picture;
}

void DeviceFactsPanel::addFacts(QWidget* parent, QVBoxLayout* facts)
{
    m_name = named<QLabel>(parent, "lblDeviceName");
    if (m_look.packed) {
        QFont font = m_name->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.4);
        m_name->setFont(font);
        m_name->setMinimumWidth(220);
    }
    facts->addWidget(m_name);
    // Each pair is the caption's and the value's object name, in the order of the fact enum. The
    // loop's index picks both the pair and the m_facts entry, so a new fact needs the same place
    // here, in the enum and in retranslate's captions.
    static const char* const names[FactCount][2] = {{"lblDeviceTypeTip", "lblDeviceType"},
                                                    {"lblDeviceCapacityTip", "lblDeviceCapacity"},
                                                    {"lblDeviceVersionTip", "lblDeviceVersion"},
                                                    {"lblSNTip", "lblSN"},
                                                    {"lblDeviceFormatTip", "lblDeviceFormat"}};
    for (int i = 0; i < FactCount; ++i) {
        auto* row = new QHBoxLayout;
        // A caption and its value read "Type: iPod", not "Type:iPod".
        row->setSpacing(6);
        m_facts[i].caption = named<QLabel>(parent, names[i][0]);
        m_facts[i].value = named<QLabel>(parent, names[i][1]);
        if (m_look.selectableFacts)
            m_facts[i].value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(m_facts[i].caption);
        row->addWidget(m_facts[i].value);
        row->addItem(gap(gapWidth()));
        facts->addLayout(row);
    }
}

void DeviceFactsPanel::addTotals(QWidget* parent, QWidget* graphParent)
{
    m_totalCaption = named<QLabel>(parent, "lblTotalCapTip");
    m_total = named<QLabel>(parent, "lblTotalCap");
    m_graph = named<DistrubutionGraphForm>(graphParent, "frmGraph");
}

void DeviceFactsPanel::addShares(QWidget* parent, QHBoxLayout* row)
{
    // Null when parent is no QFrame; showCapacity then skips its repaint of the row.
    m_shareRow = qobject_cast<QFrame*>(parent);
    m_shares[AudioShare] = makeShare(parent, "frmAudioCap", "lblAudioIco", "lblAudioCapTip", "lblAudioCap");
    m_shares[VideoShare] = makeShare(parent, "frmVideoCap", "lblVideoIco", "lblVideoCapTip", "lblVideoCap");
    m_shares[PhotoShare] = makeShare(parent, "frmPhotoCap", "lblPhotoIco", "lblPhotoCapTip", "lblPhotoCap");
    m_shares[BookShare] = makeShare(parent, "frmePubCap", "lblePubIco", "lblePubCapTip", "lblePubCap");
    m_shares[OtherShare] = makeShare(parent, "frmOthersCap", "lblOthersIco", "lblOthersCapTip", "lblOthersCap");
    m_shares[FreeShare] = makeShare(parent, "frmFreeSpaceCap", "lblFreeSpaceIco", "lblFreeSpaceTip", "lblFreeSpaceCap");
    // The boxes stand in the row in enum order, whatever order they were made in.
    for (const Share& share : m_shares)
        row->addWidget(share.frame);
}

// Builds one share box: icon and caption on the first line, the size below. It stores nothing in
// the panel; the caller puts the returned pointers into m_shares. The widgets belong to the box's
// frame, and the frame to parent.
DeviceFactsPanel::Share DeviceFactsPanel::makeShare(QWidget* parent, const char* frameName, const char* iconName,
                                                    const char* captionName, const char* sizeName) const
{
    Share share;
    share.frame = named(parent, frameName);
    auto* lines = new QVBoxLayout(share.frame);
    lines->setContentsMargins(0, 0, 0, 0);
    auto* first = new QHBoxLayout;
    if (m_look.packed) {
        lines->setSpacing(0);
        lines->setSizeConstraint(QLayout::SetFixedSize);
        first->setSpacing(0);
        first->setSizeConstraint(QLayout::SetFixedSize);
    }
    share.icon = named<QLabel>(share.frame, iconName);
    // The skin paints the share's colour into it.
    share.icon->setFixedSize(12, 12);
    share.caption = named<QLabel>(share.frame, captionName);
    first->addWidget(share.icon);
    first->addWidget(share.caption);
    first->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    lines->addLayout(first);
    share.size = named<QLabel>(share.frame, sizeName);
    lines->addWidget(share.size);
    return share;
}

// Sets the captions and, if the look asks for them, the colour swatches. Values filled in earlier
// by showFacts keep their language until showFacts runs again.
void DeviceFactsPanel::retranslate(const char* context)
{
    // Kept as a copy because showFacts translates "Unknown" later, when the caller's pointer may
    // no longer be valid.
    m_context = QString::fromLatin1(context);
    auto text = [context](const char* source) { return QCoreApplication::translate(context, source); };
    static const char* const facts[FactCount] = {"Type:", "Capacity:", "Version:", "Serial Number:", "Format:"};
    for (int i = 0; i < FactCount; ++i)
        m_facts[i].caption->setText(text(facts[i]));
    m_totalCaption->setText(text("Capacity"));
    static const char* const shares[ShareCount] = {"Audio", "Video", "Photos", "Books", "Other", "Free"};
    for (int i = 0; i < ShareCount; ++i)
        m_shares[i].caption->setText(text(shares[i]));
    if (!m_look.swatches)
        return;
    // The colours of the capacity bar, from the skin's pictures where it has them.
    static const char* const pictures[ShareCount] = {"blue.png",   "red.png",    "green.png",
                                                     "orange.png", "yellow.png", "white.png"};
    // QColor ignores the alpha of a QRgb and makes the colour opaque, so these values need no
    // alpha byte.
    static const QRgb colours[ShareCount] = {0x2f6fb3, 0xd0443e, 0x3fa34d, 0xe8872e, 0xe5c219, 0xf2f2f2};
    for (int i = 0; i < ShareCount; ++i)
        m_shares[i].icon->setPixmap(swatch(m_look.pictureFolder, pictures[i], QColor(colours[i])));
}

void DeviceFactsPanel::showPicture(IIPod* iPod, const QString& pictureFolder)
{
    if (!iPod)
        return;
    const QString path = QStringLiteral("%1/%2").arg(pictureFolder, deviceIconFile(iPod));
    // Quoted: the skin's picture names hold spaces.
    m_picture->setStyleSheet(QStringLiteral("border-image: url(\"%1\");").arg(path));
}

void DeviceFactsPanel::showFacts(IIPod* iPod)
{
    if (!iPod)
        return;
    // The whole name is kept for deviceName() and the tool tip; the label gets only the elided
    // text, which loses its middle and keeps both ends.
    m_deviceName = deviceText(iPod, &IIPod::deviceName);
    const QString shown = QFontMetrics(QApplication::font()).elidedText(m_deviceName, Qt::ElideMiddle, nameWidth);
    m_name->setText(shown);
    // An empty tool tip also clears the one left by an earlier device with a longer name.
    m_name->setToolTip(shown != m_deviceName ? m_deviceName : QString());

    // A named variable, because the lambda below holds a reference to it and reads its constData()
    // on each call.
    const QByteArray context = m_context.toLatin1();
    auto orUnknown = [&context](const QString& text) {
        return text.isEmpty() ? QCoreApplication::translate(context.constData(), "Unknown") : text;
    };
    m_facts[TypeFact].value->setText(orUnknown(deviceText(iPod, &IIPod::deviceTypeText)));
    m_facts[CapacityFact].value->setText(formatCapacityGB(iPod->totalCapacity()));
    m_facts[VersionFact].value->setText(orUnknown(deviceText(iPod, &IIPod::osVersion)));
    m_facts[SerialFact].value->setText(orUnknown(deviceText(iPod, &IIPod::serialNumber)));
    const QString format = deviceText(iPod, &IIPod::diskFormat);
    // Caption and value are hidden or shown together, so the row never has one without the other.
    // Showing is set each time, which brings the row back for a later device that does have a
    // format.
    m_facts[FormatFact].caption->setVisible(!format.isEmpty());
    m_facts[FormatFact].value->setVisible(!format.isEmpty());
    m_facts[FormatFact].value->setText(orUnknown(format));
}

void DeviceFactsPanel::showCapacity(IIPod* iPod, const QString& resourceRoot)
{
    if (!iPod)
        return;
    m_graph->pictureFolder = QStringLiteral("%1/device_ico").arg(resourceRoot);
    const CapacitySizes sizes = CapacitySizes::read(iPod);
    m_graph->setValues(CapacityDistribution::of(sizes));
    // With no positive total the label keeps the text it had, while the graph has already been
    // given shares that are all 0.
    if (sizes.total > 0)
        m_total->setText(formatCapacityGB(sizes.total));
    // In the order of the share enum, which differs from the member order of CapacityDistribution,
    // where other comes second.
    const double shareSizes[ShareCount] = {sizes.audio, sizes.video, sizes.photos,
                                           sizes.books, sizes.other, sizes.free};
    for (int i = 0; i < ShareCount; ++i) {
        // Hides negative shares as well as empty ones: if the parts add up to 104 of a total of
        // 100, other is -4 and its box disappears. A hidden box keeps its old text, which is
        // replaced before the box is shown with a new size.
        const bool shown = shareSizes[i] > 0;
        m_shares[i].frame->setVisible(shown);
        if (shown)
            m_shares[i].size->setText(formatCapacityGB(shareSizes[i]));
    }
    if (m_shareRow)
        m_shareRow->update();
}
