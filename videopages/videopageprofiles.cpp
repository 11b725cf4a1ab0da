/*
 * Gives a video page its catalogue of output profiles and its input filter, and keeps the profile
 * box, the list model and the current item in step. initProfiles must run first: it loads the
 * catalogue, picks the start profile and hands the objects to the list model. After that, a choice
 * in the box is offered to the current item and, once accepted, becomes the catalogue's default.
 * releaseCatalogue undoes the sharing before it deletes anything. Two globals, shared by the
 * pages, name the profile for converting on import; the page initialised last sets them.
 */
#include "videopages/videopageprofiles.h"

#include <QWidget>

#include "fffileinputfilter.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "presetrybox.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "presetrysettingdlg.h"
#include "zucontainers.h"
#include "zumessagebox.h"
#include "zuproductinfo.h"
#include "zuresourcemgr.h"
#include "zusettings.h"

#include "videopages/graphicssupport.h"

// Set and cleared together. The QPointer turns null if its catalogue is destroyed, and the
// persistent index follows its row when rows move.
QPointer<PresetryModel> defaultConvertProfileModel;
QPersistentModelIndex defaultConvertProfileIndex;

namespace {

constexpr int kLowestId = 1;
constexpr int kHighestId = 65535;
// The sound profile files converted on import get, in the product's audio group.
constexpr int kImportAudioProfileId = 26;

// Text that is blank or not a number gives 0, which lies below kLowestId and so fails isProfileId.
int productNumber(const char* key)
{
    return ZuProductInfo::instance()->extendParam(QLatin1String(key)).trimmed().toInt();
}

// Only the number 1 switches on; 2 or "true" counts as off.
bool productSwitch(const char* key)
{
    return productNumber(key) == 1;
}

bool isProfileId(int id)
{
    return id >= kLowestId && id <= kHighestId;
}

}  // namespace

// The page is the QObject parent and so deletes this object with itself. No catalogue exists until
// initProfiles.
VideoPageProfiles::VideoPageProfiles(PresetryBox* box, QWidget* page)
    : QObject(page)
    , m_box(box)
    , m_page(page)
{
    if (box)
        connect(box, &PresetryBox::currentItemIndexChanged, this, &VideoPageProfiles::onProfileItemChanged);
}

VideoPageProfiles::~VideoPageProfiles()
{
    // The catalogue is a child and would be deleted anyway, but the list model, the box and the
    // globals have to let go of it first.
    releaseCatalogue();
}

void VideoPageProfiles::initProfiles(FfVideoModel* model)
{
    // Comes before m_model is replaced, so that on a second call the old catalogue is detached
    // from the list model that was using it.
    releaseCatalogue();
    m_model = model;
    loadCatalogue();
    chooseStartProfile();
    if (m_model) {
        m_model->setProfileModel(m_profileModel);
        m_model->setFileInputFilter(m_inputFilter);
    }
    // Parameters the product leaves out keep the catalogue's own defaults.
    const QModelIndex video = productIndex("video_profile_group_id", "video_profile_item_id");
    if (video.isValid())
        m_profileModel->setDefaultVideoIndex(video);
    const QModelIndex audio = productIndex("audio_profile_group_id", "audio_profile_item_id");
    if (audio.isValid())
        m_profileModel->setDefaultAudioIndex(audio);
    // Looked up after the default audio profile is set, because that default is the fallback when
    // the audio group has no profile 26.
    QModelIndex convert =
        m_profileModel->indexByGroupIDAndProfileID(productNumber("audio_profile_group_id"), kImportAudioProfileId);
    if (!namesProfile(convert))
        convert = m_profileModel->defaultAudioIndex();
    defaultConvertProfileModel = m_profileModel;
    defaultConvertProfileIndex = convert;
}

void VideoPageProfiles::loadCatalogue()
{
    ZuResourceMgr* resources = ZuResourceMgr::instance();
    const QString database = resources->profileFilePath();
    m_inputFilter = new FfFileInputFilter(this);
    // A filter that cannot be read is replaced without a message, unlike the profiles below.
    if (!m_inputFilter->loadFileInputFilterFromDB(database, productNumber("input_set_id")))
        m_inputFilter->loadFileInputFilterFromDB(QString(), 0);

    m_profileModel = new PresetryModel(this);
    const QString icons = resources->profileIconsPath();
    const QString userGroup = resources->profileUserGroupFilePath();
    const QString recentGroup = resources->profileRecentUsedGroupFilePath();
    if (!m_profileModel->loadProfileFromDB(database, productNumber("profile_set_id"), icons, userGroup, recentGroup)) {
        // Both pages load the same file: one message is enough.
        static bool reported = false;
        // Runs for each page whose load fails, even when the message was already shown, since each
        // page has its own catalogue.
        const bool builtIn = m_profileModel->loadProfileFromDB(QString(), 0, icons, userGroup, recentGroup);
        if (!reported) {
            reported = true;
            const QString what = tr("The output profiles could not be read from \"%1\".").arg(database);
            ZuMessageBox::warning(m_page, ZuProductInfo::instance()->productName(),
                                  what + QLatin1Char(' ')
                                      + (builtIn ? tr("The built-in profiles are used instead.")
                                                 : tr("No output profile can be chosen.")),
                                  QDialogButtonBox::Ok);
        }
    }
    // The product's switch is tested first, so the system is asked about CUDA or ATI only where
    // the product shows those controls.
    m_profileModel->setCUDAShow(productSwitch("showCUDAControls") && GraphicsSupport::isCUDASystemSupported());
    m_profileModel->setATIShow(productSwitch("showATIControls") && GraphicsSupport::isATISystemSupported());
    connect(m_profileModel, &PresetryModel::userprofileDelete, this, &VideoPageProfiles::curProfileDelete);
}

// The profile remembered last, with the settings it was used with; else the
// product's.
void VideoPageProfiles::chooseStartProfile()
{
    // The ids start at 0, outside the accepted range, so if registerProfile leaves them alone the
    // product's profile is taken.
    int groupId = 0;
    int profileId = 0;
    QString text1;
    QString text2;
    int values[6] = {};
    int extras[3] = {};
    ZuSettings::instance()->registerProfile(groupId, profileId, text1, values[0], values[1], values[2], values[3],
                                            values[4], values[5], text2, extras[0], extras[1], extras[2]);
    // The remembered group must also exist in this catalogue. If not, both ids are replaced, and
    // the remembered settings are dropped with them, as they belong to another profile.
    if (!isProfileId(groupId) || !isProfileId(profileId) || !m_profileModel->groupByID(groupId)) {
        groupId = productNumber("profile_group_id");
        profileId = productNumber("profile_item_id");
    } else if (!text1.isEmpty() && !text2.isEmpty()) {
        // Reached only when both remembered texts are filled; otherwise the profile keeps the
        // settings it was loaded with.
        if (PresetryItem* profile = m_profileModel->profileByID(profileId))
            profile->setSettings(text1, values[0], values[1], values[2], values[3], values[4], values[5], text2,
                                 extras[0], extras[1], extras[2]);
    }
    // Falls back in steps: the ids found above, the catalogue's own default, then the first
    // profile of any group. With an empty catalogue the index stays invalid.
    QModelIndex index = m_profileModel->indexByGroupIDAndProfileID(groupId, profileId);
    if (!namesProfile(index))
        index = m_profileModel->defaultIndex();
    if (!namesProfile(index))
        index = firstProfileIndex(nullptr);
    m_profileModel->setDefaultIndex(index);
    if (m_box)
        m_box->setProfileModel(m_profileModel, index);
}

void VideoPageProfiles::releaseCatalogue()
{
    // Makes a second call harmless, for instance the destructor's after an earlier release.
    if (!m_profileModel)
        return;
    // Another page may have set the globals since; then they name its catalogue and stay as they
    // are. The list model and the box are compared in the same way.
    if (defaultConvertProfileModel == m_profileModel) {
        defaultConvertProfileModel = nullptr;
        defaultConvertProfileIndex = QPersistentModelIndex();
    }
    // The list model outlives the page.
    if (m_model && m_model->profileModel() == m_profileModel)
        m_model->setProfileModel(nullptr);
    if (m_model && m_model->fileInputFilter() == m_inputFilter)
        m_model->setFileInputFilter(nullptr);
    if (m_box && m_box->profileModel() == m_profileModel)
        m_box->setProfileModel(nullptr, QModelIndex());
    // Deleted only after the users above were detached, so none of them is left with a dangling
    // pointer.
    delete m_profileModel;
    delete m_inputFilter;
    m_profileModel = nullptr;
    m_inputFilter = nullptr;
}

// The stored pointer may name an item that has left the list, so the model confirms it before it
// is handed out. Callers get null instead.
FfVideoModelItem* VideoPageProfiles::currentItem() const
{
    return m_model && m_currentItem && m_model->isItemValid(m_currentItem) ? m_currentItem : nullptr;
}

// The test is whether the catalogue finds a profile at the index, which is stricter than
// isValid().
bool VideoPageProfiles::namesProfile(const QModelIndex& index) const
{
    return m_profileModel && m_profileModel->profileByModelIndex(index);
}

// Needs a loaded catalogue; callers have to make sure of m_profileModel first.
QModelIndex VideoPageProfiles::productIndex(const char* groupKey, const char* profileKey) const
{
    const QModelIndex index =
        m_profileModel->indexByGroupIDAndProfileID(productNumber(groupKey), productNumber(profileKey));
    return namesProfile(index) ? index : QModelIndex();
}

// Goes through the groups in order and passes over empty ones. The exception is compared by
// pointer, so the same profile shown in another group is skipped too: if group 0 is empty and
// group 1 holds the excepted profile and then another, the result is row 1 of group 1.
QModelIndex VideoPageProfiles::firstProfileIndex(const PresetryItem* except) const
{
    if (!m_profileModel)
        return {};
    for (int group = 0; group < m_profileModel->rowCount(); ++group) {
        const QModelIndex groupIndex = m_profileModel->index(group, 0);
        for (int row = 0; row < m_profileModel->rowCount(groupIndex); ++row) {
            const QModelIndex index = m_profileModel->index(row, 0, groupIndex);
            const PresetryItem* profile = m_profileModel->profileByModelIndex(index);
            if (profile && profile != except)
                return index;
        }
    }
    return {};
}

// Prefers the box's choice, then the catalogue's default, then the product's profile, then the
// first one. The result is invalid only when none of these names a profile.
QModelIndex VideoPageProfiles::currentProfileIndex() const
{
    if (!m_profileModel)
        return {};
    if (m_box && namesProfile(m_box->currentItemIndex()))
        return m_box->currentItemIndex();
    if (namesProfile(m_profileModel->defaultIndex()))
        return m_profileModel->defaultIndex();
    const QModelIndex product = productIndex("profile_group_id", "profile_item_id");
    return product.isValid() ? product : firstProfileIndex(nullptr);
}

// Without a current item there is nothing to conflict with, so any profile is usable. The message
// is not passed on.
bool VideoPageProfiles::isProfileUsable(PresetryItem* profile) const
{
    FfVideoModelItem* item = currentItem();
    if (!item)
        return true;
    QString message;
    return item->checkProfileUsablity(profile, false, true, message);
}

// A plain function pointer for the settings dialog; context is the object given along with it in
// onBtnProfileSettingClicked.
bool VideoPageProfiles::profileUsableCallBack(void* context, PresetryItem* profile)
{
    return static_cast<VideoPageProfiles*>(context)->isProfileUsable(profile);
}

void VideoPageProfiles::onProfileItemChanged(const QModelIndex& index)
{
    // The flag is down while the box is being set back below, so the signal from that does not run
    // this again.
    if (!m_syncEnabled || !m_profileModel)
        return;
    if (FfVideoModelItem* item = currentItem()) {
        QString message;
        if (!item->setProfileIndex(index, false, false, message)) {
            // The item keeps its profile, and the box shows it again.
            m_syncEnabled = false;
            if (m_box)
                m_box->setCurrentItemIndex(item->profileIndex());
            m_syncEnabled = true;
            return;
        }
    }
    // Reached when the item accepted the profile or there is no current item; a refused profile
    // does not become the default.
    m_profileModel->setDefaultIndex(index);
}

void VideoPageProfiles::onBtnProfileSettingClicked()
{
    if (!m_box || !m_profileModel)
        return;
    // The dialog gets an output only when the item has exactly one; with none or several it gets
    // null.
    const COOutput* output = nullptr;
    if (FfVideoModelItem* item = currentItem(); item && item->outputCount(false) == 1)
        output = item->output(0, false);
    ZuDialogContainer<PresetrySettingDlg> frame(m_page, true);
    PresetrySettingDlg* dialog = frame.contentWidget();
    dialog->init(m_box->profileModel(), m_box->currentItemIndex(), output);
    dialog->setCheckProfileUsableCallBack(&VideoPageProfiles::profileUsableCallBack, this);
    // The list may have changed while the dialog was open: the current item
    // is looked up again below.
    if (frame.exec() != QDialog::Accepted || !m_box)
        return;
    const QModelIndex chosen = dialog->selectedItemIndex();
    // Has to be compared before the box is set, because afterwards the two indexes would match in
    // either case. A different choice reaches the item through the box's change signal.
    const bool same = chosen == m_box->currentItemIndex();
    m_box->setCurrentItemIndex(chosen);
    if (FfVideoModelItem* item = currentItem(); item && same) {
        // Edited settings of the profile already chosen reach the item too.
        QString message;
        item->setProfileIndex(chosen, false, false, message);
    }
}

void VideoPageProfiles::onBtnProfileApplyToAllClicked()
{
    if (m_model && m_box)
        m_model->applyProfile2All(m_box->currentItemIndex(), m_page);
}

// Compared by the profile the indexes name, whichever group shows it. The
// profile is still in the catalogue while this runs.
void VideoPageProfiles::curProfileDelete(const QModelIndex& deleted)
{
    if (!m_profileModel)
        return;
    const PresetryItem* gone = m_profileModel->profileByModelIndex(deleted);
    if (!gone)
        return;
    // New items must not get the deleted profile either.
    if (m_profileModel->profileByModelIndex(m_profileModel->defaultIndex()) == gone) {
        // The default video profile takes over, unless it is missing or is the one being deleted;
        // then the first other profile does. If none is left, the default becomes invalid.
        QModelIndex next = m_profileModel->defaultVideoIndex();
        if (!namesProfile(next) || m_profileModel->profileByModelIndex(next) == gone)
            next = firstProfileIndex(gone);
        m_profileModel->setDefaultIndex(next);
    }
    // Comes after the default was replaced, so the box does not move to the deleted profile again.
    if (m_box && m_profileModel->profileByModelIndex(m_box->currentItemIndex()) == gone)
        m_box->setCurrentItemIndex(m_profileModel->defaultIndex());
}
