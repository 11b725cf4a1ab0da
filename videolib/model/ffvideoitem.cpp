/*
 * Loads one media file, from disk or from details read beforehand, into the input item, then sets
 * up the first output with a name built from the path. The output is touched only after the input
 * has loaded, so a failed load returns false before any output setup.
 */
#include "ffvideoitem.h"

#include <QFileInfo>

#include "presetryitem.h"
#include "presetrymodel.h"

#include "ffmediainputitem.h"
#include "ffvideomodel.h"

FfVideoItem::FfVideoItem(FfVideoModel* model, QObject* parent)
    : FfMediaItem(model, parent)
{
}

FfVideoItem::~FfVideoItem() = default;

FfVideoModelItem::ItemType FfVideoItem::itemType() const
{
    return Type_VideoItem;
}

bool FfVideoItem::loadFile(const QString& path, QString& error, bool needAudio, const QModelIndex& profileIndex)
{
    if (!inputItem()->loadFile(path, error, needAudio))
        return false;
    setupFirstOutput(profileIndex, defaultBaseName(path, profileIndex));
    return true;
}

bool FfVideoItem::loadFromInfo(const QString& path, const QModelIndex& profileIndex, const AVFileMediaInfo* info,
                               QImage thumbnail, bool thumbnailValid)
{
    if (!inputItem()->loadFromInfo(path, info, thumbnail, thumbnailValid))
        return false;
    setupFirstOutput(profileIndex, defaultBaseName(path, profileIndex));
    return true;
}

QString FfVideoItem::defaultBaseName(const QString& path, const QModelIndex& profileIndex) const
{
    QString base = QFileInfo(path).completeBaseName();
    if (path.startsWith(QLatin1String("apple:"), Qt::CaseInsensitive)) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        // Cuts by the last slash and dot: "apple:x/IMG_1.mov" has them at 7 and 13, so mid(8, 5)
        // gives "IMG_1". A dot before the last slash is no extension.
        base = dot > slash ? path.mid(slash + 1, dot - slash - 1) : path.mid(slash + 1);
    }
    const PresetryModel* profiles = model() ? model()->profileModel() : nullptr;
    const PresetryItem* profile = profiles ? profiles->profileByModelIndex(profileIndex) : nullptr;
    // "clip" with profile "MP4" becomes "clip-MP4"; without a valid profile the plain name stays.
    if (m_appendProfileName && profile)
        base = QStringLiteral("%1-%2").arg(base, profile->name());
    return base;
}
