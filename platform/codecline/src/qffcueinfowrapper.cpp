#include "qffcueinfowrapper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include <libcue.h>

#include <algorithm>
#include <memory>

#include "codeclinerecords.h"
#include "qffpreviewwrapper.h"

namespace {

constexpr double kFramesPerSecond = 75.0;
// Far beyond any real sheet; keeps a stray large file from being parsed.
constexpr qint64 kMaxSheetBytes = 1 << 20;

// libcue's parser keeps its state in globals.
QMutex& parserMutex()
{
    static QMutex mutex;
    return mutex;
}

struct CdDeleter
{
    void operator()(Cd* cd) const { cd_delete(cd); }
};

// Sheets come in UTF-8 or in a Windows code page; Latin-1 keeps the latter readable.
QString decodeText(const char* text)
{
    if (!text)
        return {};
    const QByteArray bytes(text);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : decoded;
}

// The file the sheet names, kept inside the sheet's folder. Sheets written on
// another machine often carry its absolute paths, so those and names that
// climb out keep only their file name. Empty when nothing names a file.
QString pathInsideFolder(const QString& folder, QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool hasDrive = name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter();
    if (hasDrive)
        name = name.mid(2);
    QString relative;
    if (!hasDrive && !name.startsWith(QLatin1Char('/')))
        relative = QDir::cleanPath(name);
    if (relative.isEmpty() || relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")))
        relative = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (relative.isEmpty() || relative == QLatin1String(".") || relative == QLatin1String(".."))
        return {};
    return folder + QLatin1Char('/') + relative;
}

double probedDuration(const QString& path)
{
    auto info = std::make_unique<AVFileMediaInfo>();
    return QFFPreviewWrapper::GetFileInfoInternal(path, info.get()) ? info->duration : 0;
}

}  // namespace

QFFCUEInfoWrapper::QFFCUEInfoWrapper(const QString& cuePath, QObject* parent)
    : QObject(parent)
{
    if (!read(cuePath))
        m_tracks.clear();
}

QFFCUEInfoWrapper::~QFFCUEInfoWrapper() = default;

bool QFFCUEInfoWrapper::read(const QString& cuePath)
{
    const QString name = QFileInfo(cuePath).fileName();
    QFile file(cuePath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = tr("The CUE sheet \"%1\" cannot be opened.").arg(name);
        return false;
    }
    if (file.size() > kMaxSheetBytes) {
        m_error = tr("The CUE sheet \"%1\" is too large.").arg(name);
        return false;
    }
    QByteArray text = file.readAll();
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    if (text.contains('\0')) {
        m_error = tr("\"%1\" is not a readable CUE sheet.").arg(name);
        return false;
    }

    const QString folder = QFileInfo(cuePath).absolutePath();
    QList<bool> openEnded;
    {
        QMutexLocker lock(&parserMutex());
        std::unique_ptr<Cd, CdDeleter> cd(cue_parse_string(text.constData()));
        if (!cd) {
            m_error = tr("\"%1\" is not a readable CUE sheet.").arg(name);
            return false;
        }
        m_title = decodeText(cdtext_get(PTI_TITLE, cd_get_cdtext(cd.get())));
        m_performer = decodeText(cdtext_get(PTI_PERFORMER, cd_get_cdtext(cd.get())));
        const int count = cd_get_ntrack(cd.get());
        for (int number = 1; number <= count; ++number) {
            const ::Track* raw = cd_get_track(cd.get(), number);
            if (!raw)
                continue;
            Track track;
            const char* fileName = track_get_filename(raw);
            track.path = pathInsideFolder(folder, decodeText(fileName));
            const long start = track_get_start(raw);
            track.refused = track.path.isEmpty() || start < 0;
            track.start = std::max(0L, start) / kFramesPerSecond;
            const long length = track_get_length(raw);
            const ::Track* next = number < count ? cd_get_track(cd.get(), number + 1) : nullptr;
            const char* nextName = next ? track_get_filename(next) : nullptr;
            const bool nextInSameFile = fileName && nextName && qstrcmp(fileName, nextName) == 0;
            if (length < 0 && nextInSameFile) {
                m_error = tr("Track %1 of the CUE sheet \"%2\" starts after the track that follows it.")
                              .arg(number)
                              .arg(name);
                return false;
            }
            track.length = std::max(0L, length) / kFramesPerSecond;
            Cdtext* cdtext = track_get_cdtext(raw);
            track.title = decodeText(cdtext_get(PTI_TITLE, cdtext));
            track.performer = decodeText(cdtext_get(PTI_PERFORMER, cdtext));
            m_tracks.append(track);
            openEnded.append(length < 0);
        }
    }
    if (m_tracks.isEmpty()) {
        m_error = tr("The CUE sheet \"%1\" holds no track.").arg(name);
        return false;
    }

    // The last track of each file runs to the end of its audio; probed outside
    // the parser's lock because probes are slow.
    QHash<QString, double> durations;
    for (int i = 0; i < m_tracks.size(); ++i) {
        Track& track = m_tracks[i];
        if (!openEnded.at(i) || track.refused)
            continue;
        if (!durations.contains(track.path))
            durations.insert(track.path, probedDuration(track.path));
        track.length = std::max(0.0, durations.value(track.path) - track.start);
    }
    return true;
}

const QFFCUEInfoWrapper::Track* QFFCUEInfoWrapper::trackAt(int track) const
{
    return track >= 0 && track < m_tracks.size() ? &m_tracks.at(track) : nullptr;
}

QString QFFCUEInfoWrapper::getTrackFileName(int track) const
{
    const Track* t = trackAt(track);
    return t && !t->refused ? t->path : QString();
}

bool QFFCUEInfoWrapper::isTrackRefused(int track) const
{
    const Track* t = trackAt(track);
    return !t || t->refused;
}

double QFFCUEInfoWrapper::getTrackStart(int track) const
{
    const Track* t = trackAt(track);
    return t ? t->start : 0;
}

double QFFCUEInfoWrapper::getTrackLength(int track) const
{
    const Track* t = trackAt(track);
    return t ? t->length : 0;
}

double QFFCUEInfoWrapper::getTrackLastLength(int track) const
{
    return getTrackStart(track);
}

QString QFFCUEInfoWrapper::getTitlePerformer(int track, int kind) const
{
    if (track == -1)
        return kind == Performer ? m_performer : kind == Title ? m_title : QString();
    const Track* t = trackAt(track);
    if (!t)
        return {};
    return kind == Performer ? t->performer : kind == Title ? t->title : QString();
}
