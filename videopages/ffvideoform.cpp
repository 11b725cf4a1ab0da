#include "videopages/ffvideoform.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "zucontainers.h"

#include "videopages/optiondialog.h"
#include "videopages/videopageprofiles.h"

FfVideoForm::FfVideoForm(QWidget* parent)
    : QFrame(parent)
    , m_profiles(new VideoPageProfiles(nullptr, this))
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
    if (!model)
        return;
    m_model = model;
    m_profilesReady = false;
    if (isVisible())
        profiles();
}

VideoPageProfiles* FfVideoForm::profiles()
{
    if (m_model && !m_profilesReady) {
        m_profilesReady = true;
        m_profiles->initProfiles(m_model);
    }
    return m_profiles;
}

QModelIndex FfVideoForm::currentProfileIndex()
{
    return profiles()->currentProfileIndex();
}

void FfVideoForm::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    profiles();
}

void FfVideoForm::onActionOptionsClicked()
{
    ZuDialogContainer<OptionDialog> frame(this, true);
    frame.contentWidget()->loadOptions();
    frame.exec();
}
