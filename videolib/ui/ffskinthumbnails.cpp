#include "ffskinthumbnails.h"

#include <QMutexLocker>

#include "zuresourcemgr.h"

FfSkinThumbnails* FfSkinThumbnails::instance()
{
    static FfSkinThumbnails thumbnails;
    return &thumbnails;
}

QString FfSkinThumbnails::skinFile(Kind kind)
{
    switch (kind) {
    case Video:
        return QStringLiteral("/Clipwright/video.png");
    case Audio:
        return QStringLiteral("/Clipwright/audio.png");
    case Merge:
        return QStringLiteral("/Clipwright/merge.png");
    case DVD:
        return QStringLiteral("/Clipwright/DVD.png");
    case BD:
        return QStringLiteral("/Clipwright/BD.png");
    case Cue:
        return QStringLiteral("/Clipwright/cue.png");
    case Chapter:
        break;
    }
    return QString();
}

QImage FfSkinThumbnails::defaultThumbnail(Kind kind, bool) const
{
    if (kind < 0 || kind >= KindCount)
        return QImage();
    const QString file = skinFile(kind);
    if (file.isEmpty())
        return QImage();
    // The skin folder ends with a separator; the file names start with one.
    QString root = ZuResourceMgr::instance()->productResourceRoot();
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    QMutexLocker lock(&m_mutex);
    if (m_images[kind].isNull() || m_roots[kind] != root) {
        m_images[kind] = QImage(root + file);
        m_roots[kind] = root;
    }
    return m_images[kind];
}
