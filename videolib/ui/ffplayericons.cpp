/*
 * Maps each player button to an icon. Most come straight from the style's standard pixmaps; the
 * two snapshot buttons first look for a picture in the skin folder and fall back to a standard
 * one. The folder and the file are looked up again at each call, so an icon requested after a skin
 * change comes from the new folder.
 */
#include "ffplayericons.h"

#include <QFile>

#include "standardicons.h"
#include "zuresourcemgr.h"

namespace {

QIcon skinIcon(const QString& file)
{
    QString root = ZuResourceMgr::instance()->productResourceRoot();
    // The file names begin with a slash, so trailing ones are removed from the folder to avoid
    // doubling them.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    const QString path = root + file;
    // A QIcon made from a missing file is still not null, so existence is checked here; without
    // that the callers' null test would never choose the fallback.
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

}  // namespace

QIcon FfPlayerIcons::icon(const QStyle* style, Icon which)
{
    switch (which) {
    case Play:
        return StandardIcons::icon(style, QStyle::SP_MediaPlay);
    case Pause:
        return StandardIcons::icon(style, QStyle::SP_MediaPause);
    case StepFrame:
        return StandardIcons::icon(style, QStyle::SP_MediaSkipForward);
    case Stop:
        return StandardIcons::icon(style, QStyle::SP_MediaStop);
    case SpeakerOn:
        return StandardIcons::icon(style, QStyle::SP_MediaVolume);
    case SpeakerOff:
        return StandardIcons::icon(style, QStyle::SP_MediaVolumeMuted);
    case SnapFolder:
        return StandardIcons::icon(style, QStyle::SP_DirOpenIcon);
    case Snap: {
        const QIcon skin = skinIcon(QStringLiteral("/Clipwright/snapshot.png"));
        return skin.isNull() ? StandardIcons::icon(style, QStyle::SP_DialogSaveButton) : skin;
    }
    case Thumbnail: {
        const QIcon skin = skinIcon(QStringLiteral("/Clipwright/snapshot_thumbnail.png"));
        return skin.isNull() ? StandardIcons::icon(style, QStyle::SP_FileDialogContentsView) : skin;
    }
    case Restore:
        return StandardIcons::icon(style, QStyle::SP_TitleBarNormalButton);
    case Previous:
        return StandardIcons::icon(style, QStyle::SP_MediaSeekBackward);
    case Next:
        return StandardIcons::icon(style, QStyle::SP_MediaSeekForward);
    }
    // A value outside the enumeration gets a null icon.
    return QIcon();
}
