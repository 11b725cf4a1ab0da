/*
 * Writes edited tags to one track and takes them back if a step fails. run() reads the old values,
 * writes the fields, then the artwork, and finishes with a database commit for a device track or a
 * file save for a PC file. The steps are chained with &&, so the first failure skips the rest,
 * leaves its reason in m_error and leads to restore().
 */
#include "tracks/id3savejob.h"

#include <QImage>
#include <QTemporaryDir>

#include "iipod.h"
#include "ipodmediaitem.h"

namespace {

// The Info page's fields in the order they are written.
const ID3Text kInfoTexts[] = {ID3Text::Name,     ID3Text::Artist,   ID3Text::AlbumArtist, ID3Text::Album,
                              ID3Text::Grouping, ID3Text::Composer, ID3Text::Comments,    ID3Text::Genre};
// Paired by index with sortingTexts, not in ID3Text order: entry 2 is Album and entry 3
// AlbumArtist. Reordering this list alone would put texts into the wrong fields.
const ID3Text kSortingTwins[] = {ID3Text::Name, ID3Text::Artist, ID3Text::Album, ID3Text::AlbumArtist,
                                 ID3Text::Composer};
const ID3Text kSortingTexts[] = {ID3Text::SortName,        ID3Text::SortArtist,   ID3Text::SortAlbum,
                                 ID3Text::SortAlbumArtist, ID3Text::SortComposer, ID3Text::Lyrics};

}  // namespace

ID3SaveJob::ID3SaveJob(const ID3TagAccess& target, IIPod* device, const ID3FieldValues& values)
    : m_target(target)
    , m_device(device)
    , m_values(values)
{
}

bool ID3SaveJob::run()
{
    m_error.clear();
    m_wroteDatabase = false;
    // A target with neither item nor handle counts as success, with no error and no database
    // write.
    if (!m_target.isValid())
        return true;
    IPodMediaItem* item = m_target.mediaItem();
    // This read and the artwork read below must come before the first write, or the new values
    // would be restored as the old ones.
    const Snapshot old = read();
    const bool artworkChange = !m_values.newArtworkPath.isEmpty() || m_values.artworkDeleted;
    const QImage oldArtwork = artworkChange ? m_target.artwork() : QImage();
    QString reason;
    if (writeFields(m_values) && writeArtwork() && (item ? commitDevice() : m_target.saveFile(&reason) || fail(reason)))
        return true;
    // A handle writes what it holds when it is released; a media item goes
    // with the next database write of any edit.
    restore(old);
    if (artworkChange) {
        // setArtwork() takes a path, so the old pixels go back through a file. PNG keeps them
        // exact, and the directory is deleted at the end of this block.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("artwork.png"));
        if (oldArtwork.isNull())
            m_target.removeArtwork(nullptr);
        else if (oldArtwork.save(file))
            m_target.setArtwork(file, nullptr);
    }
    // restore() edits the item after commitDevice() may already have ended its changes, so they
    // are ended again here.
    if (item)
        item->endChanges();
    return false;
}

bool ID3SaveJob::writeFields(const ID3FieldValues& values)
{
    for (ID3Text field : kInfoTexts) {
        if (!writeText(field, values.texts[int(field)]))
            return false;
    }
    for (int i = 0; i < int(ID3Number::Count); ++i) {
        const auto field = static_cast<ID3Number>(i);
        if (!m_target.setNumber(field, values.numbers[i]))
            return fail(tr("the device did not take the %1").arg(ID3TagAccess::fieldName(field)));
    }
    // These go to main fields that kInfoTexts has already written, so the later value wins: with
    // "A" in texts for Name and "B" in sortingTexts[0], the track ends up with "B".
    if (values.sortingPageCurrent) {
        for (int i = 0; i < 5; ++i) {
            if (!writeText(kSortingTwins[i], values.sortingTexts[i]))
                return false;
        }
    }
    for (ID3Text field : kSortingTexts) {
        if (!writeText(field, values.texts[int(field)]))
            return false;
    }
    return true;
}

bool ID3SaveJob::writeText(ID3Text field, const QString& value)
{
    // An unchanged value is left alone: lyrics live in the track's file on
    // the device, which is rewritten for every lyrics write.
    if (m_target.mediaItem() && m_target.text(field) == value)
        return true;
    if (m_target.setText(field, value))
        return true;
    return fail(tr("the device did not take the %1").arg(ID3TagAccess::fieldName(field)));
}

bool ID3SaveJob::writeArtwork()
{
    // A chosen picture wins over a Delete pressed before it.
    QString reason;
    if (!m_values.newArtworkPath.isEmpty())
        return m_target.setArtwork(m_values.newArtworkPath, &reason) || fail(reason);
    if (m_values.artworkDeleted)
        return m_target.removeArtwork(&reason) || fail(reason);
    return true;
}

bool ID3SaveJob::commitDevice()
{
    IPodMediaItem* item = m_target.mediaItem();
    const int changed = item->commitChanges();
    item->endChanges();
    // With 0 changes the database write is skipped, and the save succeeds while wroteDatabase()
    // stays false.
    if (!changed)
        return true;
    if (!m_device)
        return fail(tr("the device is no longer connected"));
    // One write of the whole database under the device's lock: it is either
    // the old one or the new one, never a mix.
    if (m_device->commitChanges() != 0) {
        const QString reason = QString::fromUtf8(m_device->lastError());
        return fail(reason.isEmpty() ? tr("the device's database could not be written") : reason);
    }
    m_wroteDatabase = true;
    return true;
}

ID3SaveJob::Snapshot ID3SaveJob::read() const
{
    Snapshot old;
    for (int i = 0; i < int(ID3Text::Count); ++i)
        old.texts[i] = m_target.text(static_cast<ID3Text>(i));
    for (int i = 0; i < int(ID3Number::Count); ++i)
        old.numbers[i] = m_target.number(static_cast<ID3Number>(i));
    return old;
}

// Setter results are ignored because run() reports the failure anyway. Texts are compared first so
// that untouched lyrics do not cause another file rewrite.
void ID3SaveJob::restore(const Snapshot& old)
{
    for (int i = 0; i < int(ID3Text::Count); ++i) {
        const auto field = static_cast<ID3Text>(i);
        if (m_target.text(field) != old.texts[i])
            m_target.setText(field, old.texts[i]);
    }
    for (int i = 0; i < int(ID3Number::Count); ++i)
        m_target.setNumber(static_cast<ID3Number>(i), old.numbers[i]);
}

bool ID3SaveJob::fail(const QString& reason)
{
    // Keeps the first reason, the one that stopped the save.
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}
