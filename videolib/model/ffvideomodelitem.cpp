/*
 * Supplies the base behaviour of a row in the video list: it stores check state, name, thumbnails
 * and play state, and answers the other calls with neutral defaults that subclasses override. A
 * check state change runs through applyCheckState, which stores it, refreshes the name cell
 * through the model and then tells the parent item. A play state change reaches the model but not
 * the parent, while names and thumbnails are stored silently. Both the model and the parent item
 * may be null; calls through them are guarded.
 */
#include "ffvideomodelitem.h"

#include "codeclinerecords.h"
#include "zuresourcemgr.h"

#include "ffvideomodel.h"

const char* const FfVideoModelItem::ffvideo_column_index = "Index";
const char* const FfVideoModelItem::ffvideo_column_name = "File Name";
const char* const FfVideoModelItem::ffvideo_column_resolution = "Resolution";
const char* const FfVideoModelItem::ffvideo_column_duration = "Original Length";
const char* const FfVideoModelItem::ffvideo_column_trimmed_length = "Trimmed Length";
const char* const FfVideoModelItem::ffvideo_column_profile = "Profile";
const char* const FfVideoModelItem::ffvideo_column_status = "Status";
const char* const FfVideoModelItem::ffvideo_column_output = "Output Name";
const char* const FfVideoModelItem::ffvideo_column_estimated_size = "Estimated Size";
const char* const FfVideoModelItem::ffvideo_column_filepath = "File Path";
const char* const FfVideoModelItem::ffvideo_column_operation = "Operation";
// Qt finds a translation by context and source text together, so these two strings must stay equal
// to the contexts written in the macros below.
const char* const FfVideoModelItem::ffvideo_columnname_context = "FfVideo_ColumnName_String";
const char* const FfVideoModelItem::ffvideo_columntooltip_context = "FfVideo_ColumnToolTip_String";

// QT_TRANSLATE_NOOP leaves the text as it is and only marks it for extraction, so context and text
// must be literals here. A new column key needs an entry in this list and in the tooltip list to
// become translatable.
const char* const FfVideoModelItem::ffvideo_columnname_translate[] = {
    QT_TRANSLATE_NOOP("FfVideo_ColumnName_String", "Index"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnName_String", "File Name"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnName_String", "Resolution"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnName_String", "Original Length"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnName_String", "Length"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnName_String", "Trimmed Length"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnName_String", "Profile"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnName_String", "Status"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnName_String", "Output Name"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnName_String", "Estimated Size"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnName_String", "File Path"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnName_String", "Operation"),
    nullptr,
};

const char* const FfVideoModelItem::ffvideo_columntooltip_translate[] = {
    QT_TRANSLATE_NOOP("FfVideo_ColumnToolTip_String", "Index"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnToolTip_String", "File Name"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnToolTip_String", "Resolution"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnToolTip_String", "Original Length"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnToolTip_String", "Length"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnToolTip_String", "Trimmed Length"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnToolTip_String", "Profile"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnToolTip_String", "Status"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnToolTip_String", "Output Name"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnToolTip_String", "Estimated Size"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnToolTip_String", "File Path"),
    QT_TRANSLATE_NOOP("FfVideo_ColumnToolTip_String", "Operation"),
    nullptr,
};

// The parent argument sets up QObject ownership only. The parent item stays null until
// setParentItem is called, so a new row has index -1.
FfVideoModelItem::FfVideoModelItem(FfVideoModel* model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
}

FfVideoModelItem::~FfVideoModelItem() = default;

bool FfVideoModelItem::isDisableAudioCanPerformed(const QModelIndex& profileIndex)
{
    // Without a model the answer is false.
    return m_model && m_model->isDisableAudioCanPerformed(profileIndex);
}

// The result points into input->mediaInfo, so it must not be kept longer than the input or across
// a refill of its media info.
const AVVideoInfo* FfVideoModelItem::getSelectedVideo(const CIInput* input)
{
    if (!input)
        return nullptr;
    const AVFileMediaInfo& info = input->mediaInfo;
    // The count is clamped before it is used as a loop limit: a negative count becomes 0, and one
    // above kCodeclineMaxStreams is cut to that limit.
    const int count = qBound(0, int(info.videoCount), int(kCodeclineMaxStreams));
    if (count == 0)
        return nullptr;
    if (input->selectedVideoId == -1)
        return &info.video[0];
    for (int i = 0; i < count; ++i) {
        if (info.video[i].streamId == input->selectedVideoId)
            return &info.video[i];
    }
    // An id that matches no stream gives null, not the first stream. With stream ids 0 and 2 and a
    // selected id of 1, the caller gets null although the input has video.
    return nullptr;
}

// The base row is a leaf: it reports no children, and its child lookups give null or -1.
// FfVideoModelItemContainer overrides these methods.
int FfVideoModelItem::itemCount() const
{
    return 0;
}

FfVideoModelItem* FfVideoModelItem::item(int) const
{
    return nullptr;
}

int FfVideoModelItem::itemIndex(const FfVideoModelItem*) const
{
    return -1;
}

void FfVideoModelItem::setItemIndex(FfVideoModelItem*, int)
{
}

void FfVideoModelItem::onItemCheckStateChanged(FfVideoModelItem*, Qt::CheckState)
{
}

// The append, insert and remove calls of a leaf do nothing. An item passed in is neither stored
// nor deleted, so it still belongs to the caller.
void FfVideoModelItem::appendItem(const QList<FfVideoModelItem*>&)
{
}

void FfVideoModelItem::appendItem(FfVideoModelItem*)
{
}

void FfVideoModelItem::insertItem(int, const QList<FfVideoModelItem*>&)
{
}

void FfVideoModelItem::insertItem(int, FfVideoModelItem*)
{
}

void FfVideoModelItem::removeItem(FfVideoModelItem*)
{
}

void FfVideoModelItem::removeItem(int)
{
}

void FfVideoModelItem::removeAll(bool)
{
}

FfVideoModelItem::ItemType FfVideoModelItem::itemType() const
{
    return Type_ModelItem;
}

// The row number is not stored but looked up in the parent on each call, so it stays right after
// siblings move. In a container this is a linear search.
int FfVideoModelItem::index() const
{
    return m_parentItem ? m_parentItem->itemIndex(this) : -1;
}

void FfVideoModelItem::setIndex(int row)
{
    if (m_parentItem)
        m_parentItem->setItemIndex(this, row);
}

Qt::CheckState FfVideoModelItem::checkState() const
{
    return m_checkState;
}

// Returning early on an unchanged state avoids needless notifications and ends the round trip
// between a container and its children.
void FfVideoModelItem::setCheckState(Qt::CheckState state)
{
    if (state == m_checkState)
        return;
    applyCheckState(state);
}

void FfVideoModelItem::applyCheckState(Qt::CheckState state)
{
    // The state must be stored before anyone is told, because a container answers
    // onItemCheckStateChanged by reading checkState() of its children, this one included.
    m_checkState = state;
    notifyNameCell();
    if (m_parentItem)
        m_parentItem->onItemCheckStateChanged(this, state);
}

void FfVideoModelItem::notifyNameCell()
{
    // The check box lives in the File Name column.
    if (m_model)
        m_model->itemDataChanged(this, ffvideo_column_name);
}

QString FfVideoModelItem::name() const
{
    return m_name;
}

// No notification is sent, so a caller that wants the view to show the new name must trigger the
// refresh itself.
void FfVideoModelItem::setName(const QString& name)
{
    if (name != m_name)
        m_name = name;
}

// False means only that no decoration was stored; decorationThumbnail() may still return a picture
// derived from the thumbnail.
bool FfVideoModelItem::isDecorationThumbnailValid() const
{
    return !m_decorationThumbnail.isNull();
}

QImage FfVideoModelItem::scaledForDecoration(const QImage& image)
{
    // A null image is passed through unchanged, so isNull() still works on the result.
    if (image.isNull())
        return image;
    const double zoom = ZuResourceMgr::getZoomDPI();
    // The aspect ratio is ignored, so a wide frame is squeezed to 4:3. A zoom of 1.5 gives 72 x 54
    // pixels; fractions are cut off.
    return image.scaled(int(48 * zoom), int(36 * zoom), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage FfVideoModelItem::decorationThumbnail() const
{
    if (!m_decorationThumbnail.isNull())
        return m_decorationThumbnail;
    // The fallback is scaled anew on each call and not cached. It is null when there is no
    // thumbnail either.
    return scaledForDecoration(m_thumbnail);
}

void FfVideoModelItem::setDecorationThumbnail(const QImage& image)
{
    // Passing a null image clears the stored decoration and brings back the fallback to the
    // thumbnail.
    m_decorationThumbnail = scaledForDecoration(image);
}

void FfVideoModelItem::setDecorationThumbnailByFile(const QString& path)
{
    // QImage is null when the file cannot be loaded, so a bad path clears the decoration.
    setDecorationThumbnail(QImage(path));
}

QImage FfVideoModelItem::thumbnail() const
{
    return m_thumbnail;
}

void FfVideoModelItem::setThumbnail(const QImage& image)
{
    m_thumbnail = image;
    // The flag is settled here, at the time of the call, and setting a model later does not update
    // it. With no model the image counts as real. A stored decoration is left alone and keeps
    // taking precedence in decorationThumbnail().
    m_realThumbnail = !(m_model && m_model->isDefaultThumbnail(image));
}

void FfVideoModelItem::setThumbnailByFile(const QString& path)
{
    setThumbnail(QImage(path));
}

// Stores the pictures as given: the decoration is not scaled and the real-thumbnail flag is not
// touched. A null decoration pointer keeps the present decoration.
void FfVideoModelItem::storeThumbnails(const QImage& thumbnail, const QImage* decoration)
{
    m_thumbnail = thumbnail;
    if (decoration)
        m_decorationThumbnail = *decoration;
}

bool FfVideoModelItem::isRealThumbnail() const
{
    return m_realThumbnail;
}

QModelIndex FfVideoModelItem::profileIndex() const
{
    return {};
}

// The base accepts every profile and leaves the error text untouched.
bool FfVideoModelItem::checkProfileUsablity(PresetryItem*, bool, bool, QString&)
{
    return true;
}

bool FfVideoModelItem::setProfileIndex(const QModelIndex&, bool, bool, QString&)
{
    return true;
}

CIInput* FfVideoModelItem::input()
{
    return nullptr;
}

FfCropHelper* FfVideoModelItem::ffCropHelper()
{
    return nullptr;
}

FfWatermarkHelper* FfVideoModelItem::ffWatermarkHelper()
{
    return nullptr;
}

int FfVideoModelItem::inputList(CIInput*, int)
{
    return 0;
}

int FfVideoModelItem::outputCount(bool) const
{
    return 0;
}

COOutput* FfVideoModelItem::output(int, bool)
{
    return nullptr;
}

bool FfVideoModelItem::onPrevOutputItemChanged(FfVideoModelItem*, PresetryItem*, bool, bool, QString&)
{
    return true;
}

int FfVideoModelItem::getKeepOriginalFrameRateValue()
{
    return 0;
}

bool FfVideoModelItem::saveSnapshotPicture(QImage, bool)
{
    return false;
}

FfVideoModelItem::ProcessState FfVideoModelItem::processState() const
{
    return State_Undef;
}

void FfVideoModelItem::setProcessState(ProcessState)
{
}

int FfVideoModelItem::processPercentage() const
{
    return -1;
}

void FfVideoModelItem::setProcessPercentage(int)
{
}

FfVideoModelItem::PlayState FfVideoModelItem::playState() const
{
    return m_playState;
}

void FfVideoModelItem::setPlayState(PlayState state)
{
    if (state == m_playState)
        return;
    // The new value is stored before the name cell is refreshed, so a handler that reads
    // playState() during the refresh gets the new one.
    m_playState = state;
    notifyNameCell();
}

bool FfVideoModelItem::setAudioTrack(int)
{
    return true;
}

bool FfVideoModelItem::setSubtitleTrack(int)
{
    return true;
}

void FfVideoModelItem::getAudioInputsEx(QMap<int, CI_AudioInfo>** out)
{
    // The caller's pointer is set to null, so it never stays uninitialised; a null out is
    // tolerated.
    if (out)
        *out = nullptr;
}

void FfVideoModelItem::getSubtitleEx(QMap<int, CI_Subtitle>** out)
{
    if (out)
        *out = nullptr;
}

// True means that this row has no objection to the name. A container combines the answers of its
// children.
bool FfVideoModelItem::checkOutputFileNameUsablity(FfVideoModelItem*, const QString&) const
{
    return true;
}

bool FfVideoModelItem::isConvertExecutable(QString&)
{
    return true;
}

bool FfVideoModelItem::prepareConvert(const QString&, QWidget*)
{
    return true;
}

double FfVideoModelItem::calcConvertTime()
{
    return 0.0;
}

bool FfVideoModelItem::outputFacts(int, bool, FfOutputFacts&) const
{
    // The facts are left unfilled, so a caller must not read them after false.
    return false;
}

// Must be called before the child list changes and be matched by modelEndInsertRows() after it, as
// Qt models require. Without a model both do nothing, so a tree can be built before it is
// attached.
void FfVideoModelItem::modelBeginInsertRows(FfVideoModelItem* parent, int first, int last)
{
    if (m_model)
        m_model->beginItemRowsInsert(parent, first, last);
}

void FfVideoModelItem::modelEndInsertRows()
{
    if (m_model)
        m_model->endItemRowsInsert();
}

// The rows must still be in the list when this is called; they are taken out between this call and
// modelEndRemoveRows().
void FfVideoModelItem::modelBeginRemoveRows(FfVideoModelItem* parent, int first, int last)
{
    if (m_model)
        m_model->beginItemRowsRemove(parent, first, last);
}

void FfVideoModelItem::modelEndRemoveRows()
{
    if (m_model)
        m_model->endItemRowsRemove();
}
