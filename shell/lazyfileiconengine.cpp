/*
 * Puts off adding an icon's files until something first asks the engine about the icon. Painting,
 * pixmap and size requests go through loaded(), which fills an inner QIcon once and then hands out
 * that same icon.
 */
#include "shell/lazyfileiconengine.h"

#include <QPainter>

LazyFileIconEngine::LazyFileIconEngine(const QStringList& files)
    : m_files(files)
{
}

void LazyFileIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize LazyFileIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return loaded().actualSize(size, mode, state);
}

QPixmap LazyFileIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return loaded().pixmap(size, mode, state);
}

QPixmap LazyFileIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    return loaded().pixmap(size, scale, mode, state);
}

QList<QSize> LazyFileIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return loaded().availableSizes(mode, state);
}

// Even this question loads the files, because only the filled icon can answer it.
bool LazyFileIconEngine::isNull()
{
    return loaded().isNull();
}

QString LazyFileIconEngine::key() const
{
    return QStringLiteral("LazyFileIconEngine");
}

// The copy takes over the load state together with the icon, so a loaded engine's copy does not
// add the files a second time.
QIconEngine* LazyFileIconEngine::clone() const
{
    auto* copy = new LazyFileIconEngine(m_files);
    copy->m_icon = m_icon;
    copy->m_loaded = m_loaded;
    return copy;
}

const QIcon& LazyFileIconEngine::loaded()
{
    if (!m_loaded) {
        // An empty list also counts as loaded and leaves a null icon.
        m_loaded = true;
        for (const QString& file : std::as_const(m_files))
            m_icon.addFile(file);
    }
    return m_icon;
}
