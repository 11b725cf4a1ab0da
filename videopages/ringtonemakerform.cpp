#include "videopages/ringtonemakerform.h"

#include <QVBoxLayout>

#include "fffileinputfilter.h"
#include "ffvideomodel.h"
#include "presetrymodel.h"
#include "zuproductinfo.h"
#include "zuresourcemgr.h"

#include "core/controller/devicemodel.h"

namespace {

// Profile 35 of group 1 of profile set 1: "iPhone Ringtone (*.m4r)".
constexpr int kRingtoneProfileSet = 1;
constexpr int kRingtoneGroup = 1;
constexpr int kRingtoneProfile = 35;

}  // namespace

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

void RingtoneMakerForm::setUpProfiles()
{
    if (m_profileModel)
        return;
    ZuResourceMgr* resources = ZuResourceMgr::instance();
    m_profileModel = new PresetryModel(this);
    m_profileModel->loadProfileFromDB(resources->profileFilePath(), kRingtoneProfileSet, resources->profileIconsPath(),
                                      resources->profileUserGroupFilePath(),
                                      resources->profileRecentUsedGroupFilePath());
    m_inputFilter = new FfFileInputFilter(this);
    m_inputFilter->loadFileInputFilterFromDB(
        resources->profileFilePath(),
        ZuProductInfo::instance()->extendParam(QStringLiteral("input_set_id")).trimmed().toInt());
    // The list is the controller's and may already have a catalogue of its own.
    if (m_model && !m_model->profileModel()) {
        m_model->setProfileModel(m_profileModel);
        m_model->setFileInputFilter(m_inputFilter);
    }
}

QModelIndex RingtoneMakerForm::ringtoneProfileIndex()
{
    setUpProfiles();
    PresetryModel* catalogue = m_model && m_model->profileModel() ? m_model->profileModel() : m_profileModel;
    return catalogue->indexByGroupIDAndProfileID(kRingtoneGroup, kRingtoneProfile);
}

void RingtoneMakerForm::onFfVideoViewFileDropped(const QStringList& paths)
{
    if (paths.isEmpty() || !m_model)
        return;
    m_model->appendFiles(paths, false, ringtoneProfileIndex(), this);
}
