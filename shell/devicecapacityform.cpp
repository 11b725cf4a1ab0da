#include "shell/devicecapacityform.h"

#include <QLabel>
#include <QVBoxLayout>

#include "iipod.h"

DevicecapacityForm::DevicecapacityForm(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
}

DevicecapacityForm::~DevicecapacityForm() = default;

void DevicecapacityForm::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DevicecapacityForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_lblDeviceName = new QLabel(this);
    m_lblDeviceName->setObjectName(QStringLiteral("lblDeviceName"));
    m_lblDeviceName->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_lblDeviceName);
}

void DevicecapacityForm::setDevice(IIPod* iPod)
{
    m_iPod = iPod;
    QString name;
    wchar_t buffer[256] = {};
    if (iPod && iPod->deviceName(buffer, int(sizeof buffer / sizeof buffer[0])))
        name = QString::fromWCharArray(buffer);
    m_lblDeviceName->setText(name);
}
