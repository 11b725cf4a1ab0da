#include "lazyfileiconengine.h"

#include <QPainter>

#include <algorithm>

#include "picturedecoder.h"

LazyFileIconEngine::LazyFileIconEngine(const QStringList& files)
    : m_files(files)
{
}

LazyFileIconEngine::~LazyFileIconEngine() = default;

void LazyFileIconEngine::decodeAhead()
{
    if (m_loaded || !m_ahead.empty())
        return;
    for (const QString& file : std::as_const(m_files))
        m_ahead.push_back(std::make_shared<PictureDecoder>(file));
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

// Windows ask whether their icon is null as soon as they get it. Qt's own
// file icon is not null once it has a file name, readable or not, so the
// names answer that without decoding a picture.
bool LazyFileIconEngine::isNull()
{
    if (m_loaded)
        return m_icon.isNull();
    return std::all_of(m_files.cbegin(), m_files.cend(), [](const QString& file) { return file.isEmpty(); });
}

QString LazyFileIconEngine::key() const
{
    return QStringLiteral("LazyFileIconEngine");
}

QIconEngine* LazyFileIconEngine::clone() const
{
    auto* copy = new LazyFileIconEngine(m_files);
    copy->m_icon = m_icon;
    copy->m_loaded = m_loaded;
    copy->m_ahead = m_ahead;
    return copy;
}

const QIcon& LazyFileIconEngine::loaded()
{
    if (!m_loaded) {
        m_loaded = true;
        for (qsizetype i = 0; i < m_files.size(); ++i) {
            // A file that did not decode is left to Qt, which treats it as it
            // always does.
            const QImage picture = i < qsizetype(m_ahead.size()) ? m_ahead[i]->picture() : QImage();
            if (picture.isNull())
                m_icon.addFile(m_files[i]);
            else
                m_icon.addPixmap(QPixmap::fromImage(picture));
        }
        m_ahead.clear();
    }
    return m_icon;
}
