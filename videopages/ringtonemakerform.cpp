#include "videopages/ringtonemakerform.h"

#include <QVBoxLayout>

RingtoneMakerForm::RingtoneMakerForm(QWidget* parent)
    : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("RingtoneMakerForm"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
}

RingtoneMakerForm::~RingtoneMakerForm() = default;

void RingtoneMakerForm::setViewFocus()
{
    setFocus(Qt::OtherFocusReason);
}
