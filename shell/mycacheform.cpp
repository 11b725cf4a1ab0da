#include "shell/mycacheform.h"

#include <QVBoxLayout>

MyCacheForm::MyCacheForm(QWidget* parent)
    : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MyCacheForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
}

MyCacheForm::~MyCacheForm() = default;
