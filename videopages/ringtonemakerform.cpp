#include "videopages/ringtonemakerform.h"

#include <QVBoxLayout>

#include "core/controller/devicemodel.h"

RingtoneMakerForm::RingtoneMakerForm(QWidget* parent)
    : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("RingtoneMakerForm"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_model = DeviceModel::instance()->ringtoneMakerModel();
}

RingtoneMakerForm::~RingtoneMakerForm() = default;

void RingtoneMakerForm::setViewFocus()
{
    setFocus(Qt::OtherFocusReason);
}
