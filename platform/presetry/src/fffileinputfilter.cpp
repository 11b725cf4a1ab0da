/*
 * Answers which files may be opened, from a set of extensions that is worked out late and then
 * kept. Loading an input set only stores its three lists and marks the result stale; the next
 * lookup asks for the demuxers, applies the lists and stores the outcome under the write lock. The
 * check by content uses the same exclusion lists, but compares them with the demuxer that
 * recognised the file.
 */
#include "fffileinputfilter.h"

#include <QFile>
#include <QFileInfo>
#include <QReadLocker>
#include <QWriteLocker>

#include <algorithm>

#include "codecline.h"
#include "presetrycatalogue.h"

namespace {

QSet<QString> demuxerExtensions(const QStringList& excludedDemuxers)
{
    QSet<QString> extensions;
    for (const CodeclineReadableFormat& demuxer : Codecline::readableFormats()) {
        if (demuxer.extensions.isEmpty())
            continue;
        // A demuxer name may list aliases: "mov,mp4,m4a,3gp,3g2,mj2".
        const QStringList names = demuxer.name.split(QLatin1Char(','));
        // One excluded alias drops the whole demuxer: with "mp4" excluded, "mov,mp4,m4a"
        // contributes none of its extensions.
        const bool excluded = std::any_of(names.begin(), names.end(), [&excludedDemuxers](const QString& name) {
            return excludedDemuxers.contains(name);
        });
        if (excluded)
            continue;
        for (const QString& extension : demuxer.extensions.split(QLatin1Char(',')))
            extensions.insert(extension.trimmed().toLower());
    }
    // An empty entry, as a trailing comma leaves, would make files without a suffix count as
    // supported.
    extensions.remove(QString());
    return extensions;
}

}  // namespace

FfFileInputFilter::FfFileInputFilter(QObject* parent)
    : QObject(parent)
{
}

bool FfFileInputFilter::loadFileInputFilterFromDB(const QString& databasePath, int inputSetId)
{
    PresetryCatalogue::InputSet set;
    // Reading and parsing go into a local set before the lock is taken, so a failure changes
    // nothing and lookups do not wait for the file.
    if (!PresetryCatalogue::readInputSet(PresetryCatalogue::readDatabase(databasePath), inputSetId, set))
        return false;
    QWriteLocker lock(&m_lock);
    take(set.excludedDemuxers, set.excludedExtensions, set.includedExtensions);
    return true;
}

void FfFileInputFilter::take(const QStringList& excludedDemuxers, const QStringList& excludedExtensions,
                             const QStringList& includedExtensions) const
{
    m_excludedDemuxers = excludedDemuxers;
    m_excludedExtensions = excludedExtensions;
    m_includedExtensions = includedExtensions;
    // A set loaded explicitly must not be replaced later by the built-in first one.
    m_firstSetPending = false;
    m_pending = true;
}

QSet<QString> FfFileInputFilter::extensions() const
{
    {
        QReadLocker lock(&m_lock);
        if (!m_pending && !m_firstSetPending)
            return m_extensions;
    }
    QWriteLocker lock(&m_lock);
    // Both flags are tested again because another thread may have done the work between the two
    // locks.
    if (m_firstSetPending) {
        PresetryCatalogue::InputSet set;
        if (PresetryCatalogue::readInputSet(PresetryCatalogue::readDatabase(QString()), 0, set))
            take(set.excludedDemuxers, set.excludedExtensions, set.includedExtensions);
        // Cleared on failure too, so the read is tried once and the extensions then stay empty
        // until a set is loaded.
        m_firstSetPending = false;
    }
    if (m_pending) {
        m_extensions = demuxerExtensions(m_excludedDemuxers);
        for (const QString& extension : m_excludedExtensions)
            m_extensions.remove(extension);
        // Inclusions come last, so an extension named in both lists ends up in this set.
        for (const QString& extension : m_includedExtensions)
            m_extensions.insert(extension);
        m_pending = false;
    }
    return m_extensions;
}

bool FfFileInputFilter::isInputFileExtSupported(const QString& extension) const
{
    return extensions().contains(extension.trimmed().toLower());
}

bool FfFileInputFilter::isInputFileReadable(const QString& path) const
{
    const QString extension = QFileInfo(path).suffix().toLower();
    // The set's lists are read with its first lookup.
    extensions();
    QStringList excludedDemuxers;
    {
        QReadLocker lock(&m_lock);
        if (m_excludedExtensions.contains(extension))
            return false;
        // Copied so that the lock is not held while the file is opened and probed.
        excludedDemuxers = m_excludedDemuxers;
    }
    CodeclineFileFacts facts;
    if (!QFileInfo(path).isFile() || !Codecline::readFileFacts(QFile::encodeName(path), &facts))
        return false;
    // The container may also be a list of aliases, and one excluded alias is enough to refuse the
    // file.
    const QStringList names = QString::fromLatin1(facts.container).split(QLatin1Char(','));
    return std::none_of(names.begin(), names.end(),
                        [&excludedDemuxers](const QString& name) { return excludedDemuxers.contains(name); });
}

QStringList FfFileInputFilter::supportedExtensions() const
{
    const QSet<QString> all = extensions();
    QStringList list(all.begin(), all.end());
    list.sort();
    return list;
}

QString FfFileInputFilter::openFileInputfilterString() const
{
    QStringList patterns;
    for (const QString& extension : supportedExtensions())
        patterns.append(QStringLiteral("*.") + extension);
    // Qt separates filters by two semicolons: "All Supported Files (*.avi *.mp4);;All Files (*)".
    return tr("All Supported Files") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(");;")
        + tr("All Files") + QStringLiteral(" (*)");
}
