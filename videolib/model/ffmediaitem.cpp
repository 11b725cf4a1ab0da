/*
 * Answers for a convertible row by passing each question to one of two items it owns: the input,
 * which knows the source, or the container, which holds the outputs. Pictures, crop, watermark,
 * tracks and source checks go to the input; profile, output name and conversion go to an output.
 * singleOutput() decides whether the row may speak for an output, and with several outputs the
 * row's own profile, status and output cells go blank. Loading fills the input first, because its
 * name seeds the first output. Check states travel both ways between the row and the container.
 */
#include "ffmediaitem.h"

#include "codeclinerecords.h"

#include "ffmediainputitem.h"
#include "ffmediaoutputitem.h"
#include "ffmediaoutputitemcontainer.h"
#include "ffvideomodel.h"

namespace {

// The role under which calcConvertTime() asks the input for the trimmed length as a number instead
// of display text.
constexpr int kTrimmedLengthRole = Qt::UserRole;

// Compares the text of the keys, not their pointers, so it does not matter which copy of a column
// constant the caller passes.
bool isOneOf(const QString& key, std::initializer_list<const char*> keys)
{
    for (const char* k : keys) {
        if (key == QLatin1String(k))
            return true;
    }
    return false;
}

}  // namespace

// Both helpers get the row's own QObject parent, not the row, so the destructor has to delete
// them. The first output is appended without insert signals: with one output itemCount() is 0 and
// no child row appears. Its source is set first, because a later profile change asks the source
// for consent.
FfMediaItem::FfMediaItem(FfVideoModel* model, QObject* parent)
    : FfVideoModelItem(model, parent)
    , m_input(new FfMediaInputItem(model, parent))
    , m_outputs(new FfMediaOutputItemContainer(model, parent))
{
    m_input->setParentItem(this);
    m_outputs->setParentItem(this);
    auto* first = new FfMediaOutputItem(model, parent);
    first->setSourceItem(this);
    m_outputs->appendItem(first);
}

FfMediaItem::~FfMediaItem()
{
    delete m_input;
    delete m_outputs;
}

FfMediaOutputItem* FfMediaItem::firstOutput() const
{
    return qobject_cast<FfMediaOutputItem*>(m_outputs->item(0));
}

// Null as soon as there are two outputs, so callers must be ready for it; firstOutput() is the one
// to use where the count does not matter.
FfMediaOutputItem* FfMediaItem::singleOutput() const
{
    return m_outputs->itemCount() == 1 ? firstOutput() : nullptr;
}

FfMediaOutputItem* FfMediaItem::outputAt(int i, bool checkedOnly) const
{
    int seen = 0;
    for (int row = 0; row < m_outputs->itemCount(); ++row) {
        auto* out = qobject_cast<FfMediaOutputItem*>(m_outputs->item(row));
        if (!out)
            continue;
        if (checkedOnly && out->data(QLatin1String(ffvideo_column_name), Qt::CheckStateRole).toInt() != Qt::Checked)
            continue;
        // Counts matches, not rows: with outputs checked, unchecked, checked, asking for checked
        // output 1 skips row 1 and returns row 2. An index past the last match ends in null, which
        // outputCount() relies on.
        if (seen++ == i)
            return out;
    }
    return nullptr;
}

bool FfMediaItem::addOutput()
{
    auto* fresh = new FfMediaOutputItem(model(), parent());
    fresh->setSourceItem(this);
    const int count = m_outputs->itemCount();
    // The second output makes itemCount() go from 0 to 1, so what appears is the container as row
    // 0 under this item, already holding both outputs. A third output is then a plain insert at
    // row 2 of the container.
    if (count == 1) {
        modelBeginInsertRows(this, 0, 0);
        m_outputs->appendItem(fresh);
        modelEndInsertRows();
        // The row has just stopped showing its output's profile, status and name, so its cells
        // must be read again.
        if (model())
            model()->itemChanged(this);
    } else {
        modelBeginInsertRows(m_outputs, count, count);
        m_outputs->appendItem(fresh);
        modelEndInsertRows();
    }
    return true;
}

void FfMediaItem::setupFirstOutput(const QModelIndex& profileIndex, const QString& baseName)
{
    if (FfMediaOutputItem* first = firstOutput())
        first->setProfileAndName(profileIndex, baseName);
}

bool FfMediaItem::loadTrackFromInfo(const QString& prefix, const QString& source, const QModelIndex& profileIndex,
                                    const AVFileMediaInfo* info, QImage thumbnail, bool thumbnailValid)
{
    // A refused source leaves the first output as it was, without name or profile from this call.
    if (!m_input->loadFromInfo(source, info, thumbnail, thumbnailValid))
        return false;
    // The name exists only once the input is loaded. Prefix "Disc" and name "Title 1" give
    // "Disc_Title 1"; an empty prefix adds no underscore.
    const QString base = m_input->name();
    setupFirstOutput(profileIndex, prefix.isEmpty() ? base : prefix + QLatin1Char('_') + base);
    return true;
}

int FfMediaItem::itemCount() const
{
    return m_outputs->itemCount() >= 2 ? 1 : 0;
}

FfVideoModelItem* FfMediaItem::item(int row) const
{
    // Hands out the container even while itemCount() is 0, so callers that walk the tree must go
    // by the count.
    return row == 0 ? m_outputs : nullptr;
}

int FfMediaItem::itemIndex(const FfVideoModelItem* child) const
{
    return child == m_outputs ? 0 : -1;
}

void FfMediaItem::onItemCheckStateChanged(FfVideoModelItem*, Qt::CheckState state)
{
    setCheckState(state);
}

void FfMediaItem::setCheckState(Qt::CheckState state)
{
    // A report that matches the present state stops here and is not sent down to the outputs
    // again.
    if (state == checkState())
        return;
    // A partial state describes a mix of outputs, so it is only stored; sending it down would
    // overwrite that mix.
    if (state == Qt::Checked || state == Qt::Unchecked)
        m_outputs->setCheckState(state);
    FfVideoModelItem::setCheckState(state);
}

FfVideoModelItem::ItemType FfMediaItem::itemType() const
{
    return Type_MediaItem;
}

QImage FfMediaItem::decorationThumbnail() const
{
    return m_input->decorationThumbnail();
}

void FfMediaItem::setDecorationThumbnail(const QImage& image)
{
    m_input->setDecorationThumbnail(image);
}

void FfMediaItem::setDecorationThumbnailByFile(const QString& path)
{
    m_input->setDecorationThumbnailByFile(path);
}

QImage FfMediaItem::thumbnail() const
{
    return m_input->thumbnail();
}

void FfMediaItem::setThumbnail(const QImage& image)
{
    m_input->setThumbnail(image);
}

void FfMediaItem::setThumbnailByFile(const QString& path)
{
    m_input->setThumbnailByFile(path);
}

bool FfMediaItem::isRealThumbnail() const
{
    return m_input->isRealThumbnail();
}

QModelIndex FfMediaItem::profileIndex() const
{
    const FfMediaOutputItem* out = singleOutput();
    return out ? out->profileIndex() : QModelIndex();
}

bool FfMediaItem::checkProfileUsablity(PresetryItem* profile, bool autoSelectAudio, bool showMessage, QString& error)
{
    return m_input->checkProfileUsablity(profile, autoSelectAudio, showMessage, error);
}

bool FfMediaItem::setProfileIndex(const QModelIndex& profileIndex, bool skipSourceCheck, bool quiet, QString& error)
{
    FfMediaOutputItem* out = singleOutput();
    if (!out || !out->setProfileIndex(profileIndex, skipSourceCheck, quiet, error))
        return false;
    // The output announces the change for itself, but with one output it is this row that shows
    // the cell, so the row has to announce it too.
    if (model())
        model()->itemDataChanged(this, ffvideo_column_profile);
    return true;
}

CIInput* FfMediaItem::input()
{
    return m_input->input();
}

FfCropHelper* FfMediaItem::ffCropHelper()
{
    return m_input->ffCropHelper();
}

FfWatermarkHelper* FfMediaItem::ffWatermarkHelper()
{
    return m_input->ffWatermarkHelper();
}

int FfMediaItem::inputList(CIInput* buffer, int capacity)
{
    if (buffer && capacity >= 1)
        buffer[0] = *m_input->input();
    // The answer is the number of inputs, whether or not one was copied, so a caller may pass a
    // null buffer to learn the size.
    return 1;
}

int FfMediaItem::outputCount(bool checkedOnly) const
{
    if (!checkedOnly)
        return m_outputs->itemCount();
    int count = 0;
    // Walks up the checked outputs until outputAt() finds none; the index that fails equals their
    // number.
    while (outputAt(count, true))
        ++count;
    return count;
}

COOutput* FfMediaItem::output(int i, bool checkedOnly)
{
    // The index and the check filter are settled here, so the output is asked for its entry 0
    // without a filter. The record stays the property of the output item.
    FfMediaOutputItem* out = outputAt(i, checkedOnly);
    return out ? out->output(0, false) : nullptr;
}

bool FfMediaItem::outputFacts(int i, bool checkedOnly, FfOutputFacts& facts) const
{
    const FfMediaOutputItem* out = outputAt(i, checkedOnly);
    return out && out->outputFacts(0, false, facts);
}

bool FfMediaItem::onPrevOutputItemChanged(FfVideoModelItem* output, PresetryItem* profile, bool autoSelectAudio,
                                          bool quiet, QString& error)
{
    return m_input->onPrevOutputItemChanged(output, profile, autoSelectAudio, quiet, error);
}

int FfMediaItem::getKeepOriginalFrameRateValue()
{
    return m_input->getKeepOriginalFrameRateValue();
}

bool FfMediaItem::saveSnapshotPicture(QImage picture, bool useAsThumbnail)
{
    return m_input->saveSnapshotPicture(picture, useAsThumbnail);
}

bool FfMediaItem::setAudioTrack(int streamId)
{
    return m_input->setAudioTrack(streamId);
}

bool FfMediaItem::setSubtitleTrack(int streamId)
{
    return m_input->setSubtitleTrack(streamId);
}

QVariant FfMediaItem::data(const QString& columnKey, int role) const
{
    // The tick belongs to the row; text, picture and other roles of the name come from the source.
    if (columnKey == QLatin1String(ffvideo_column_name))
        return role == Qt::CheckStateRole ? QVariant(int(checkState())) : m_input->data(columnKey, role);
    if (isOneOf(columnKey,
                {ffvideo_column_resolution, ffvideo_column_duration, ffvideo_column_trimmed_length,
                 ffvideo_column_filepath}))
        return m_input->data(columnKey, role);
    if (isOneOf(columnKey, {ffvideo_column_profile, ffvideo_column_status, ffvideo_column_output})) {
        if (const FfMediaOutputItem* out = singleOutput())
            return out->data(columnKey, role);
    }
    return {};
}

bool FfMediaItem::setData(const QString& columnKey, const QVariant& value, int role)
{
    if (columnKey == QLatin1String(ffvideo_column_name) && role == Qt::CheckStateRole) {
        setCheckState(Qt::CheckState(value.toInt()));
        return true;
    }
    FfMediaOutputItem* out = singleOutput();
    if (!out)
        return false;
    if (columnKey == QLatin1String(ffvideo_column_profile))
        return out->setData(columnKey, value, role);
    // Only an accepted name goes on to the signal below; a refused edit leaves the cell as it was.
    if (columnKey != QLatin1String(ffvideo_column_output) || !out->setData(columnKey, value, role))
        return false;
    if (model())
        model()->itemDataChanged(this, ffvideo_column_output);
    return true;
}

Qt::ItemFlags FfMediaItem::flags(const QString& columnKey) const
{
    if (columnKey == QLatin1String(ffvideo_column_name))
        return Qt::ItemIsUserCheckable;
    if (isOneOf(columnKey, {ffvideo_column_profile, ffvideo_column_output}) && singleOutput())
        return Qt::ItemIsEditable;
    return Qt::NoItemFlags;
}

void FfMediaItem::getAudioInputsEx(QMap<int, CI_AudioInfo>** out)
{
    m_input->getAudioInputsEx(out);
}

void FfMediaItem::getSubtitleEx(QMap<int, CI_Subtitle>** out)
{
    m_input->getSubtitleEx(out);
}

bool FfMediaItem::checkOutputFileNameUsablity(FfVideoModelItem* asker, const QString& fileName) const
{
    // The row asks on behalf of its only output, whose present name would otherwise count as taken
    // by someone else.
    if (asker == this && singleOutput())
        return true;
    return m_outputs->checkOutputFileNameUsablity(asker, fileName);
}

bool FfMediaItem::isConvertExecutable(QString& reason)
{
    FfMediaOutputItem* first = firstOutput();
    // A missing profile gets its own reason here, before the input compares itself with the
    // output.
    if (!first || !first->profileIndex().isValid()) {
        reason = tr("Output profile is empty.");
        return false;
    }
    return m_input->checkConvertProfile(first, reason);
}

bool FfMediaItem::prepareConvert(const QString& outputFolder, QWidget* parent)
{
    // With several outputs this answers true without preparing one, so true does not prove that an
    // output path has been written.
    FfMediaOutputItem* out = singleOutput();
    return out ? out->prepareConvert(outputFolder, parent) : true;
}

double FfMediaItem::calcConvertTime()
{
    // A length that cannot be read as a number counts as 0.
    return m_input->data(QLatin1String(ffvideo_column_trimmed_length), kTrimmedLengthRole).toDouble();
}
