/*
 * Wraps the repair pages in a dialog that refuses to close until it is told to. One flag,
 * m_closeAllowed, guards accept, reject and closeEvent; the page frame's accepted and rejected
 * signals set it through accept2 and reject2, and so does the departure of the device being
 * repaired. Both entry points store the device's key before handing the device to the frame, so
 * that deviceChange can recognise it by number later.
 */
#include "repair/devicerepair.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "core/controller/devicemodel.h"
#include "repair/devicerepairframe.h"
#include "repair/repairformparts.h"

DeviceRepair::DeviceRepair(QWidget* parent)
    : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DeviceRepairClass"));
    resize(704, 545);
    setMinimumSize(650, 500);
    auto* layout = repairform::bare(new QVBoxLayout(this), "verticalLayout");
    m_frame = repairform::named<DeviceRepairFrame>(this, "frame");
    m_frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_bottom = repairform::named(this, "frmDeviceRepairBottom");
    layout->addWidget(m_frame);
    layout->addWidget(m_bottom);
    retranslateUi();
    // Changing the flags of a visible window hides it, so this belongs in the constructor, before
    // the dialog is shown.
    setWindowFlags(windowFlags()
                   & ~(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    connect(m_frame, &DeviceRepairFrame::rejected, this, &DeviceRepair::reject2);
    connect(m_frame, &DeviceRepairFrame::accepted, this, &DeviceRepair::accept2);
    if (DeviceModel* model = DeviceModel::instance())
        connect(model, &DeviceModel::deviceDeleting, this, &DeviceRepair::deviceChange);
}

DeviceRepair::~DeviceRepair() = default;

QSize DeviceRepair::sizeHint() const
{
    QSize size(940, 620);
    // A screen with 800x600 free gives 800x600; one with 640x480 is raised again to the minimum of
    // 650x500.
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableSize());
    return size.expandedTo(minimumSize());
}

void DeviceRepair::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("DeviceRepairClass", "Repair Device"));
}

void DeviceRepair::showCheckResult(IIPod* device, const DeviceDBStatus_st* status)
{
    m_deviceId = DeviceModel::deviceKey(device);
    m_frame->showCheckResult(device, status);
}

void DeviceRepair::startScanDirectly(IIPod* device)
{
    m_deviceId = DeviceModel::deviceKey(device);
    m_frame->startScanDirectly(device);
}

void DeviceRepair::accept()
{
    if (m_closeAllowed)
        QDialog::accept();
}

// QDialog sends Esc here, so the key does nothing while the flag is false.
void DeviceRepair::reject()
{
    if (m_closeAllowed)
        QDialog::reject();
}

void DeviceRepair::accept2()
{
    m_closeAllowed = true;
    accept();
}

void DeviceRepair::reject2()
{
    m_closeAllowed = true;
    reject();
}

void DeviceRepair::deviceChange(qulonglong id)
{
    // Other devices may leave while the wizard runs; only its own one closes it.
    if (id != m_deviceId)
        return;
    // Has to be set before reject(), which would otherwise return without closing.
    m_closeAllowed = true;
    reject();
}

void DeviceRepair::closeEvent(QCloseEvent* event)
{
    // The base class closes by calling reject(), which passes because the flag is already true.
    if (m_closeAllowed)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void DeviceRepair::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
