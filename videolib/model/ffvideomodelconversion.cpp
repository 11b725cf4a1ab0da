// The conversion job list, the checks before a conversion and the profile
// operations that act on the whole tree.

#include "ffvideomodel.h"

#include <QCoreApplication>

#include "codeclinerecords.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "zucontainers.h"
#include "zusettings.h"

#include "fffilecannotconvertdlg.h"
#include "ffmediaitem.h"
#include "ffvideomodelitem.h"
#include "ffvideomodelitemcontainer.h"

namespace {

// Value of the replace rule under which an item that cannot be prepared is left out of the job
// list instead of ending it.
constexpr int kReplaceRuleSkip = 3;

// A missing or non-numeric setting reads as 0, which is not the skip rule.
int replaceRule()
{
    return ZuSettings::instance()->applicationParam(QStringLiteral("Preferences/CovertReplaceRule")).toInt();
}

// False for anything but a DVD title, so conditions built on it leave other item types alone.
bool isTitleIn(const FfVideoModelItem* item, Qt::CheckState state)
{
    return item->itemType() == FfVideoModelItem::Type_DVDTitle && item->checkState() == state;
}

}  // namespace

QString FfVideoModel::displayName(FfVideoModelItem* item) const
{
    return item->data(QString::fromLatin1(FfVideoModelItem::ffvideo_column_name), Qt::DisplayRole).toString();
}

// names and reasons are parallel lists. An empty title or message leaves the dialog's own text in
// place.
void FfVideoModel::showFailures(QWidget* parent, const QStringList& names, const QStringList& reasons,
                                const QString& title, const QString& message)
{
    ZuDialogContainer<FfFileCannotConvertDlg> frame(parent, true);
    FfFileCannotConvertDlg* dialog = frame.contentWidget();
    dialog->setFileList(names, reasons);
    if (!title.isEmpty())
        dialog->setWindowTitle(title);
    if (!message.isEmpty())
        dialog->setMessage(message);
    frame.exec();
}

// An invalid parent stands for the top level. The indexes are plain, not persistent, so rows must
// not be added or removed while a caller walks the result.
QList<QModelIndex> FfVideoModel::rowsBelow(const QModelIndex& parent) const
{
    QList<QModelIndex> rows;
    const int count = rowCount(parent);
    rows.reserve(count);
    for (int r = 0; r < count; ++r)
        rows.append(index(r, 0, parent));
    return rows;
}

bool FfVideoModel::canPerformConvert()
{
    return isSubItemsNeedConvert(QModelIndex());
}

// Stops at the first hit. A partly checked item counts, and the search goes on below unchecked
// items too, so a single checked descendant with outputs is enough.
bool FfVideoModel::isSubItemsNeedConvert(const QModelIndex& parent)
{
    for (const QModelIndex& childIndex : rowsBelow(parent)) {
        FfVideoModelItem* child = itemByModelIndex(childIndex);
        if ((child->outputCount(true) != 0 && child->checkState() != Qt::Unchecked)
            || isSubItemsNeedConvert(childIndex))
            return true;
    }
    return false;
}

// Tells whether a checked item is refused, not whether there is anything to convert: with nothing
// checked the lists stay empty and the answer is true. canPerformConvert() answers the other
// question.
bool FfVideoModel::isAllItemsConvertable(QWidget* parent)
{
    QStringList names;
    QStringList reasons;
    checkSubItemConvertable(QModelIndex(), names, reasons);
    if (names.isEmpty())
        return true;
    showFailures(parent, names, reasons, QString(), QString());
    return false;
}

// Gathers all refusals in the branches it visits, so the user sees them in one dialog. Only fully
// checked items are asked; a partly checked one is judged by what lies below it. The result says
// whether at least one item in the branch can be converted.
bool FfVideoModel::checkSubItemConvertable(const QModelIndex& parentIndex, QStringList& names, QStringList& reasons)
{
    bool anyConvertible = false;
    for (const QModelIndex& childIndex : rowsBelow(parentIndex)) {
        FfVideoModelItem* child = itemByModelIndex(childIndex);
        if (child->outputCount(true) != 0 && child->checkState() == Qt::Checked) {
            QString reason;
            if (child->isConvertExecutable(reason)) {
                anyConvertible = true;
            } else {
                names.append(displayName(child));
                reasons.append(reason);
            }
        }
        // A whole title stands for its chapters.
        const bool titleAsWhole =
            child->itemType() == FfVideoModelItem::Type_DVDTitle && child->checkState() != Qt::PartiallyChecked;
        // The call does not depend on anyConvertible, so it is made even after a convertible item
        // was found; otherwise later refusals would be missed. For a title with 2 of 5 chapters
        // checked, those 2 are looked at one by one.
        if (!titleAsWhole && checkSubItemConvertable(childIndex, names, reasons))
            anyConvertible = true;
    }
    return anyConvertible;
}

// jobs and totalLength are added to, not reset, so the caller sets their start values. After a
// false they still hold what was gathered before the refusal.
bool FfVideoModel::createConvertItemList(QList<QModelIndex>& jobs, double& totalLength, QWidget* parent,
                                         const QString& outputFolder, bool)
{
    // An answer for all files holds for one job list only.
    setGlobalOutputConflictMethod(false, false);
    return createConvertSubItemList(QModelIndex(), jobs, totalLength, parent, outputFolder);
}

// Appends jobs in tree order, a parent before its children. A checked title with outputs becomes
// one job and its chapters are not visited; a partly checked title is only searched for chapters;
// an unchecked one gives nothing. Items of other types can be a job themselves and still be
// searched below.
bool FfVideoModel::createConvertSubItemList(const QModelIndex& parentIndex, QList<QModelIndex>& jobs,
                                            double& totalLength, QWidget* parent, const QString& outputFolder)
{
    for (const QModelIndex& childIndex : rowsBelow(parentIndex)) {
        FfVideoModelItem* child = itemByModelIndex(childIndex);
        bool descend = true;
        const bool candidate = child->outputCount(true) != 0 && child->checkState() != Qt::Unchecked;
        // A partly checked title is no job: its checked chapters are.
        if (candidate && !isTitleIn(child, Qt::PartiallyChecked)) {
            const FfVideoModelItem::ItemType type = child->itemType();
            if (type == FfVideoModelItem::Type_DVDTitle || type == FfVideoModelItem::Type_DVDChapter)
                descend = false;
            // A refusal has two outcomes. Under the skip rule, this item and everything below it
            // are passed over and the next sibling follows. Under another rule, false travels up
            // through each level and ends the list.
            if (child->prepareConvert(outputFolder, parent)) {
                jobs.append(childIndex);
                // An outputCount(true) of 2 with a calcConvertTime() of 90 adds 180, since each
                // output is a conversion of its own.
                totalLength += child->outputCount(true) * child->calcConvertTime();
            } else if (replaceRule() == kReplaceRuleSkip) {
                continue;
            } else {
                return false;
            }
        }
        // An unchecked title was no candidate, so descend is still true for it; the test for
        // Qt::Unchecked is what keeps its chapters out.
        if (descend && !isTitleIn(child, Qt::Unchecked)
            && !createConvertSubItemList(childIndex, jobs, totalLength, parent, outputFolder))
            return false;
    }
    return true;
}

// Failures are collected over the whole tree and shown once at the end. The root itself is not
// given the profile.
void FfVideoModel::applyProfile2All(const QModelIndex& profileIndex, QWidget* parent)
{
    QStringList names;
    QStringList reasons;
    applyProfile2Child(m_root, profileIndex, names, reasons);
    if (!names.isEmpty())
        showFailures(parent, names, reasons, tr("Profile"), tr("Failed to set profile for the following file(s):"));
}

// A refusal does not stop the walk: the children of the refusing item and its siblings still get
// the profile, so the tree can end up with mixed profiles.
void FfVideoModel::applyProfile2Child(FfVideoModelItem* item, const QModelIndex& profileIndex, QStringList& names,
                                      QStringList& reasons)
{
    for (int i = 0; i < item->itemCount(); ++i) {
        FfVideoModelItem* child = item->item(i);
        QString reason;
        if (!child->setProfileIndex(profileIndex, false, true, reason)) {
            names.append(displayName(child));
            reasons.append(reason);
        }
        applyProfile2Child(child, profileIndex, names, reasons);
    }
}

// Moves the items that use the given profile to the default one. The index must still resolve in
// the profile model, so the call has to come before the profile is gone from it; otherwise nothing
// changes.
void FfVideoModel::itemProfileDelete(QModelIndex idxItemProfile)
{
    if (!m_profileModel)
        return;
    // Compared by the profile the indexes name, whichever group shows it.
    const PresetryItem* deleted = m_profileModel->profileByModelIndex(idxItemProfile);
    if (!deleted)
        return;
    QList<FfVideoModelItem*> items;
    // The items are gathered before the first profile changes, so the walk does not run over a
    // tree that is being altered.
    getSubItemWithOutput(m_root, items);
    for (FfVideoModelItem* item : std::as_const(items)) {
        if (m_profileModel->profileByModelIndex(item->profileIndex()) != deleted)
            continue;
        QString reason;
        item->setProfileIndex(m_profileModel->defaultIndex(), false, false, reason);
    }
}

// Lists descendants, a parent before its children, but not the item itself. False stands for a
// null item; finding nothing still gives true.
bool FfVideoModel::getSubItemWithOutput(FfVideoModelItem* item, QList<FfVideoModelItem*>& items)
{
    if (!item)
        return false;
    for (int i = 0; i < item->itemCount(); ++i) {
        FfVideoModelItem* child = item->item(i);
        if (child->outputCount(false) > 0)
            items.append(child);
        getSubItemWithOutput(child, items);
    }
    return true;
}

// The number is appended to baseName, not to the last candidate: if "movie.mp4" and "movie-1.mp4"
// are taken, the result is "movie-2", without the extension. The extension must bring its own dot.
QString FfVideoModel::buildUsableOutputBaseName(FfVideoModelItem* output, const QString& baseName,
                                                const QString& extension)
{
    QString candidate = baseName;
    for (int i = 1; !m_root->checkOutputFileNameUsablity(output, candidate + extension); ++i)
        candidate = QStringLiteral("%1-%2").arg(baseName).arg(i);
    return candidate;
}

// Without a profile the answer is false. Both conditions must hold for the exception: ".mp4" with
// "psp" gives false, ".mp4" with another format name gives true.
bool FfVideoModel::isDisableAudioCanPerformed(const QModelIndex& profileIndex)
{
    const PresetryItem* profile = m_profileModel ? m_profileModel->profileByModelIndex(profileIndex) : nullptr;
    if (!profile)
        return false;
    return !(profile->extension == QLatin1String(".mp4") && profile->formatName == QLatin1String("psp"));
}

// Changes a profile only where its kind does not fit. If the input has video and
// m_keepVideoProfile is set, a missing or audio-only profile becomes the default video one;
// otherwise a missing or video profile becomes the default audio one. A profile that already fits
// is kept, and so is the present one when no default can be resolved. Children are judged by their
// own input.
void FfVideoModel::checkModelItemForTransferMode(FfVideoModelItem* item)
{
    if (!item)
        return;
    const CIInput* input = item->input();
    if (input && m_profileModel) {
        const PresetryItem* current = m_profileModel->profileByModelIndex(item->profileIndex());
        QModelIndex candidate;
        if (input->mediaInfo.videoCount > 0 && m_keepVideoProfile) {
            if (!current || current->audioOnly)
                candidate = m_profileModel->defaultVideoIndex();
        } else if (!current || !current->audioOnly) {
            candidate = m_profileModel->defaultAudioIndex();
        }
        if (candidate.isValid() && m_profileModel->profileByModelIndex(candidate)) {
            QString reason;
            item->setProfileIndex(candidate, false, true, reason);
        }
    }
    for (int i = 0; i < item->itemCount(); ++i)
        checkModelItemForTransferMode(item->item(i));
}

// An invalid index or an item that is no media item fails the cast and gives false.
bool FfVideoModel::addItemOutput(QModelIndex index)
{
    auto* item = qobject_cast<FfMediaItem*>(itemByModelIndex(index));
    return item && item->addOutput();
}
