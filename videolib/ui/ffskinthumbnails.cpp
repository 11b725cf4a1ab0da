#include "ffskinthumbnails.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include "zuresourcemgr.h"

namespace {

bool onGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The skin folder ends with a separator; the file names start with one.
QString skinFolder()
{
    QString root = ZuResourceMgr::instance()->productResourceRoot();
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

}  // namespace

FfSkinThumbnails* FfSkinThumbnails::instance()
{
    static FfSkinThumbnails thumbnails;
    return &thumbnails;
}

FfSkinThumbnails::FfSkinThumbnails()
{
    // Made where a model is given its pictures, on the GUI thread: the loaders
    // that ask later find the skin folder known.
    if (onGuiThread())
        m_skinRoot = skinFolder();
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
    // Loader threads read the skin folder the GUI thread saw last: the
    // resource manager belongs to the GUI thread.
    const bool guiThread = onGuiThread();
    QString root = guiThread ? skinFolder() : QString();
    QMutexLocker lock(&m_mutex);
    if (guiThread)
        m_skinRoot = root;
    else
        root = m_skinRoot;
    if (root.isEmpty())
        return QImage();
    if (m_images[kind].isNull() || m_roots[kind] != root) {
        m_images[kind] = QImage(root + file);
        m_roots[kind] = root;
    }
    return m_images[kind];
}
