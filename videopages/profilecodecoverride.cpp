/*
 * Swaps the video encoder of catalogue profiles for a while and puts it back from a list of
 * profile ids and former encoders. lend adds to that list, and restore, which the destructor also
 * calls, empties it.
 */
#include "videopages/profilecodecoverride.h"

#include <QStringList>

#include <utility>

#include "presetryitem.h"
#include "presetrymodel.h"

namespace {

const QLatin1String kH264("libx264");

// Containers that carry an H.264 stream.
bool carriesH264(const QString& format)
{
    // Compared after trimming and lowercasing, so " MP4" matches "mp4".
    static const QStringList formats {QStringLiteral("mp4"),      QStringLiteral("ipod"), QStringLiteral("mov"),
                                      QStringLiteral("matroska"), QStringLiteral("avi"),  QStringLiteral("flv"),
                                      QStringLiteral("mpegts"),   QStringLiteral("3gp")};
    return formats.contains(format.trimmed().toLower());
}

}  // namespace

ProfileCodecOverride::ProfileCodecOverride(PresetryModel* catalogue)
    : m_catalogue(catalogue)
{
}

ProfileCodecOverride::~ProfileCodecOverride()
{
    restore();
}

void ProfileCodecOverride::lend(PresetryItem* profile, const QString& codec)
{
    if (!profile || profile->videoCodec == codec)
        return;
    // Saved before the next line overwrites it. The id is kept rather than the pointer, because
    // the profile may leave the catalogue before restore.
    m_original.append({profile->profileID(), profile->videoCodec});
    profile->videoCodec = codec;
}

void ProfileCodecOverride::restore()
{
    // Emptying the list first makes a second call, such as the destructor's, do nothing.
    const QList<QPair<int, QString>> lent = std::exchange(m_original, {});
    if (!m_catalogue)
        return;
    for (const auto& [id, codec] : lent) {
        if (PresetryItem* profile = m_catalogue->profileByID(id))
            profile->videoCodec = codec;
    }
}

QString ProfileCodecOverride::allowedVideoCodecs(const PresetryItem& profile)
{
    if (profile.audioOnly)
        return QString();
    QStringList codecs;
    if (!profile.videoCodec.isEmpty())
        codecs.append(profile.videoCodec);
    // An mp4 profile with "mpeg4" gives "mpeg4,libx264"; one already on "libx264" lists it once.
    if (carriesH264(profile.formatName) && !codecs.contains(kH264))
        codecs.append(kH264);
    return codecs.join(QLatin1Char(','));
}
