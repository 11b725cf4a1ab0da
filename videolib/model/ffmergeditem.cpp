/*
 * Presents several inputs as one source row with shared outputs. The base container stores only
 * the inputs, while the outputs live in a separate container that itemCount, item and itemIndex
 * add as one extra last row once it holds two or more. Code that walks the inputs therefore uses
 * inputCount and the base class's methods, not the overridden ones. While there is a single
 * output, this row stands in for it: the profile, status and output cells are read from it and
 * edits are passed to it. Questions about a profile go to the inputs in order and stop at the
 * first refusal.
 */
#include "ffmergeditem.h"

#include "codeclinerecords.h"

#include "ffmediainputitem.h"
#include "ffmediaoutputitem.h"
#include "ffmediaoutputitemcontainer.h"
#include "ffvideomodel.h"

namespace {

constexpr int kAlignLeftVCenter = Qt::AlignLeft | Qt::AlignVCenter;
// Under this role the trimmed length cell gives plain seconds as a number instead of clock text.
constexpr int kTrimmedLengthRole = Qt::UserRole;
// Below this a trim length means "not trimmed".
constexpr double kUntrimmedBelow = 0.5;

bool isKey(const QString& key, const char* name)
{
    return key == QLatin1String(name);
}

// Drops the fraction and does not wrap hours at a day: 3725.9 gives 01:02:05 and 90000 gives
// 25:00:00.
QString clockText(double seconds)
{
    const qint64 s = qint64(seconds);
    return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, s % 3600 / 60, s % 60);
}

// A trim length of 0.4 yields the full duration, while 0.5 already counts as a trim.
double convertLength(const CIInput& input)
{
    return input.trimLength < kUntrimmedBelow ? input.mediaInfo.duration : input.trimLength;
}

}  // namespace

FfMergedItem::FfMergedItem(FfVideoModel* model, QObject* parent)
    : FfVideoModelItemContainer(model, parent)
    , m_outputs(new FfMediaOutputItemContainer(model, parent))
{
    // The container finds the row that shows it through its parent item, which it needs when it
    // drops from two outputs to one. The first output is added right away, so a new merged item
    // starts with a single output.
    m_outputs->setParentItem(this);
    m_outputs->appendOutputOf(this);
}

FfMergedItem::~FfMergedItem()
{
    // The container's QObject parent is the one passed to the constructor, not this item, so it
    // would otherwise outlive the item.
    delete m_outputs;
}

int FfMergedItem::inputCount() const
{
    return FfVideoModelItemContainer::itemCount();
}

FfMediaInputItem* FfMergedItem::inputItem(int row) const
{
    return qobject_cast<FfMediaInputItem*>(FfVideoModelItemContainer::item(row));
}

FfMediaOutputItem* FfMergedItem::firstOutput() const
{
    return m_outputs->firstOutput();
}

// A row without a source record (an output or an "Outputs" row) has nothing
// to join and is left out.
bool FfMergedItem::mergeItems(const QList<FfVideoModelItem*>& items, const QModelIndex& profileIndex)
{
    // Merged items are flattened first: one holding two inputs plus a plain source gives three
    // inputs, in that order.
    QList<FfVideoModelItem*> sources;
    for (FfVideoModelItem* item : items) {
        if (auto* merged = qobject_cast<FfMergedItem*>(item)) {
            for (int row = 0; row < merged->inputCount(); ++row)
                sources.append(merged->inputItem(row));
        } else {
            sources.append(item);
        }
    }
    for (FfVideoModelItem* source : std::as_const(sources)) {
        auto* input = new FfMediaInputItem(model(), parent());
        if (!input->copyFrom(source)) {
            delete input;
            continue;
        }
        appendItem(input);
    }
    // The name is read at this moment, so the item should have its name before the merge. A false
    // result below still leaves the copied inputs in place.
    if (FfMediaOutputItem* first = m_outputs->firstOutput())
        first->setProfileAndName(profileIndex, name());
    return inputCount() > 1;
}

bool FfMergedItem::addOutput()
{
    // With one output itemCount() equals inputCount(), which is just where the "Outputs" row will
    // appear. With more outputs the container does not use this row.
    m_outputs->addOutputOf(this, itemCount());
    return true;
}

// Three inputs with one output make 3 rows. With two outputs they make 4, and row 3 is the
// "Outputs" row.
int FfMergedItem::itemCount() const
{
    return inputCount() + (m_outputs->itemCount() >= 2 ? 1 : 0);
}

FfVideoModelItem* FfMergedItem::item(int row) const
{
    if (row == inputCount() && m_outputs->itemCount() >= 2)
        return m_outputs;
    return FfVideoModelItemContainer::item(row);
}

int FfMergedItem::itemIndex(const FfVideoModelItem* child) const
{
    // With a single output the container is not a row, so it has no index.
    if (child == m_outputs)
        return m_outputs->itemCount() >= 2 ? inputCount() : -1;
    return FfVideoModelItemContainer::itemIndex(child);
}

void FfMergedItem::onItemCheckStateChanged(FfVideoModelItem* child, Qt::CheckState state)
{
    // Only the outputs decide this item's check state; changes reported by inputs are ignored.
    if (child == m_outputs)
        setCheckState(state);
}

void FfMergedItem::insertItem(int row, const QList<FfVideoModelItem*>& items)
{
    // Keeps inputs ahead of the "Outputs" row: with three inputs, row 4 becomes 3.
    FfVideoModelItemContainer::insertItem(qBound(0, row, inputCount()), items);
}

void FfMergedItem::setCheckState(Qt::CheckState state)
{
    if (state == checkState())
        return;
    // A partial state describes outputs that differ, so it is stored on this item but not pushed
    // down to them.
    if (state == Qt::Checked || state == Qt::Unchecked)
        m_outputs->setCheckState(state);
    // The inputs carry no check state of their own.
    FfVideoModelItem::setCheckState(state);
}

FfVideoModelItem::ItemType FfMergedItem::itemType() const
{
    return Type_MergedItem;
}

QModelIndex FfMergedItem::profileIndex() const
{
    // With two or more outputs there is no one profile to report, so the index is invalid.
    const FfMediaOutputItem* out = m_outputs->singleOutput();
    return out ? out->profileIndex() : QModelIndex();
}

bool FfMergedItem::checkProfileUsablity(PresetryItem* profile, bool autoSelectAudio, bool showMessage, QString& error)
{
    for (int row = 0; row < inputCount(); ++row) {
        if (!inputItem(row)->checkProfileUsablity(profile, autoSelectAudio, showMessage, error))
            return false;
    }
    return true;
}

bool FfMergedItem::setProfileIndex(const QModelIndex& profileIndex, bool skipSourceCheck, bool quiet, QString& error)
{
    FfMediaOutputItem* out = m_outputs->singleOutput();
    if (!out || !out->setProfileIndex(profileIndex, skipSourceCheck, quiet, error))
        return false;
    // The single output has no row of its own, so the change is reported for this row, which shows
    // its profile.
    if (model())
        model()->itemDataChanged(this, ffvideo_column_profile);
    return true;
}

// Returns the number of inputs in any case, so a caller can pass null to learn the size. It copies
// all or nothing: with three inputs and a capacity of 2, the buffer stays untouched and 3 is
// returned.
int FfMergedItem::inputList(CIInput* buffer, int capacity)
{
    const int count = inputCount();
    if (buffer && capacity >= count) {
        for (int row = 0; row < count; ++row)
            buffer[row] = *inputItem(row)->input();
    }
    return count;
}

int FfMergedItem::outputCount(bool checkedOnly) const
{
    return m_outputs->countOutputs(checkedOnly);
}

COOutput* FfMergedItem::output(int i, bool checkedOnly)
{
    return m_outputs->outputRecord(i, checkedOnly);
}

bool FfMergedItem::outputFacts(int i, bool checkedOnly, FfOutputFacts& facts) const
{
    return m_outputs->outputFactsAt(i, checkedOnly, facts);
}

bool FfMergedItem::onPrevOutputItemChanged(FfVideoModelItem* output, PresetryItem* profile, bool autoSelectAudio,
                                           bool quiet, QString& error)
{
    for (int row = 0; row < inputCount(); ++row) {
        if (!inputItem(row)->onPrevOutputItemChanged(output, profile, autoSelectAudio, quiet, error))
            return false;
    }
    return true;
}

int FfMergedItem::getKeepOriginalFrameRateValue()
{
    // The first input decides for the whole joined file; without inputs the value is 0.
    return inputCount() > 0 ? inputItem(0)->getKeepOriginalFrameRateValue() : 0;
}

// Fractions are kept in the sum and cut only when shown: 10.6 and 20.7 seconds show as 00:00:31,
// where cutting each one first would give 30.
double FfMergedItem::totalLength(bool trimmed) const
{
    double total = 0;
    for (int row = 0; row < inputCount(); ++row) {
        const CIInput& input = *inputItem(row)->input();
        total += trimmed ? convertLength(input) : input.mediaInfo.duration;
    }
    return total;
}

QVariant FfMergedItem::data(const QString& columnKey, int role) const
{
    const bool text = role == Qt::DisplayRole || role == Qt::ToolTipRole;
    if (isKey(columnKey, ffvideo_column_name)) {
        if (text)
            return name();
        if (role == Qt::DecorationRole)
            return decorationThumbnail();
        if (role == Qt::TextAlignmentRole)
            return kAlignLeftVCenter;
        if (role == Qt::CheckStateRole)
            return int(checkState());
        return {};
    }
    if (isKey(columnKey, ffvideo_column_duration)) {
        if (text)
            return clockText(totalLength(false));
        if (role == Qt::TextAlignmentRole)
            return kAlignLeftVCenter;
        return {};
    }
    if (isKey(columnKey, ffvideo_column_trimmed_length)) {
        if (text)
            return clockText(totalLength(true));
        if (role == Qt::TextAlignmentRole)
            return kAlignLeftVCenter;
        if (role == kTrimmedLengthRole)
            return totalLength(true);
        return {};
    }
    if (isKey(columnKey, ffvideo_column_profile) || isKey(columnKey, ffvideo_column_status)
        || isKey(columnKey, ffvideo_column_output)) {
        // With two or more outputs these cells stay empty here, because the outputs then have rows
        // of their own.
        if (const FfMediaOutputItem* out = m_outputs->singleOutput())
            return out->data(columnKey, role);
    }
    return {};
}

bool FfMergedItem::setData(const QString& columnKey, const QVariant& value, int role)
{
    if (isKey(columnKey, ffvideo_column_name) && role == Qt::CheckStateRole) {
        setCheckState(Qt::CheckState(value.toInt()));
        return true;
    }
    FfMediaOutputItem* out = m_outputs->singleOutput();
    if (!out)
        return false;
    if (isKey(columnKey, ffvideo_column_profile))
        return out->setData(columnKey, value, role);
    if (isKey(columnKey, ffvideo_column_output) && out->setData(columnKey, value, role) && model())
        model()->itemDataChanged(this, ffvideo_column_output);
    return false;
}

Qt::ItemFlags FfMergedItem::flags(const QString& columnKey) const
{
    if (isKey(columnKey, ffvideo_column_name))
        return Qt::ItemIsUserCheckable;
    // These cells can be edited only while they stand for the single output.
    if ((isKey(columnKey, ffvideo_column_profile) || isKey(columnKey, ffvideo_column_output))
        && m_outputs->singleOutput())
        return Qt::ItemIsEditable;
    return Qt::NoItemFlags;
}

bool FfMergedItem::checkOutputFileNameUsablity(FfVideoModelItem* asker, const QString& fileName) const
{
    // Here the row speaks for its own single output, whose present name must not count as a clash
    // with itself.
    if (asker == this && m_outputs->singleOutput())
        return true;
    return m_outputs->checkOutputFileNameUsablity(asker, fileName);
}

bool FfMergedItem::isConvertExecutable(QString& reason)
{
    // The first output must have a valid profile before the inputs are asked about it; an input
    // that refuses leaves its reason to the caller.
    FfMediaOutputItem* first = m_outputs->firstOutput();
    if (!first || !first->profileIndex().isValid()) {
        reason = tr("Output profile is empty.");
        return false;
    }
    for (int row = 0; row < inputCount(); ++row) {
        if (!inputItem(row)->checkConvertProfile(first, reason))
            return false;
    }
    return true;
}

bool FfMergedItem::prepareConvert(const QString& outputFolder, QWidget* parent)
{
    FfMediaOutputItem* out = m_outputs->singleOutput();
    return out ? out->prepareConvert(outputFolder, parent) : true;
}

double FfMergedItem::calcConvertTime()
{
    // Counts what will be converted: an input of 60 seconds trimmed to 10 adds 10.
    return totalLength(true);
}

bool FfMergedItem::modelInsertItems(const QList<FfVideoModelItem*>& items, int row)
{
    return modelInsertChildren(items, row, inputCount());
}

bool FfMergedItem::modelRemoveItem(FfVideoModelItem* item)
{
    // The base lookup knows only inputs, so the "Outputs" row gives a negative index and is
    // refused. Inputs come first, so their index is also their row in the model.
    const int row = FfVideoModelItemContainer::itemIndex(item);
    if (row < 0)
        return false;
    modelBeginRemoveRows(this, row, row);
    removeItem(row);
    modelEndRemoveRows();
    return true;
}

int FfMergedItem::moveDown(FfVideoModelItem* child)
{
    const int row = FfVideoModelItemContainer::itemIndex(child);
    // The limit is the last input, not the last row, so an input cannot trade places with the
    // "Outputs" row. With three inputs, rows 0 and 1 can move down and row 2 returns -1.
    return row < 0 || row >= inputCount() - 1 ? -1 : moveTo(child, row + 1);
}

int FfMergedItem::moveBottom(FfVideoModelItem* child)
{
    const int row = FfVideoModelItemContainer::itemIndex(child);
    return row < 0 || row >= inputCount() - 1 ? -1 : moveTo(child, -1);
}
