#include "videopages/ffvideoform.h"

#include <QVBoxLayout>

FfVideoForm::FfVideoForm(QWidget* parent)
    : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FfVideoForm"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
}

FfVideoForm::~FfVideoForm() = default;

void FfVideoForm::setDVDRipMode(bool ripMode)
{
    m_ripMode = ripMode;
}

void FfVideoForm::setViewFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void FfVideoForm::setFfVideoModel(FfVideoModel* model)
{
    m_model = model;
}
