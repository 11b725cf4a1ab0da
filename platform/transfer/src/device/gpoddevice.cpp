/*
 * Answers questions about one device folder and releases what its object gathered. The model, the
 * folder facts and the capacity are read at construction by readFacts(), and many getters answer
 * from those copies. Media sizes are summed afresh from the open database and the photo size from
 * the folders, both given in units of 1024 bytes. Text getters hand their value to fillWide() or
 * fillWideUtf8() while holding the context's mutex.
 */
#include "gpoddevice.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include "cameraitem.h"
#include "deviceplaylist.h"
#include "gpodmediaitem.h"
#include "gpodphoto.h"
#include "mediatypes.h"
#include "pcfiles/supportlistreader.h"
#include "recordingitem.h"
#include "widetext.h"

#include <cstring>

// The device's life and facts; the open, the lists, the edits, the imports and the photos are in the
// gpoddevice*.cpp files beside this one.

GpodDevice::GpodDevice(const QString& root)
    : m_context(root)
    , m_journal(root)
{
    readFacts();
}

GpodDevice::~GpodDevice()
{
    // The lock is released at the end of this body, before m_context and its mutex are destroyed.
    QMutexLocker locker(m_context.mutex());
    // Objects handed out go first, since the lists among them point at libgpod structures freed
    // below.
    m_ownedLists.clear();
    m_ownedItems.clear();
    m_ownedPhotos.clear();
    m_ownedCamera.clear();
    m_ownedRecordings.clear();
    closeDatabases();
    for (Itdb_iTunesDB* db : m_oldDbs)
        itdb_free(db);
    for (Itdb_PhotoDB* db : m_oldPhotoDbs)
        itdb_photodb_free(db);
    // Freeing a database releases what is still linked to it. Tracks, playlists, albums and
    // artwork taken out earlier belong to no database any more, so each is freed on its own.
    for (Itdb_Track* track : m_unlinkedTracks)
        itdb_track_free(track);
    for (Itdb_Playlist* playlist : m_unlinkedPlaylists)
        itdb_playlist_free(playlist);
    for (Itdb_PhotoAlbum* album : m_unlinkedAlbums)
        itdb_photodb_photoalbum_free(album);
    for (Itdb_Artwork* artwork : m_unlinkedPhotos)
        itdb_artwork_free(artwork);
}

void GpodDevice::readFacts()
{
    m_folder = DeviceFolderFacts::read(root());
    const Itdb_IpodInfo* info = nullptr;
    // The probe lets libgpod identify the model from the mount point without opening a database.
    // Everything needed from info is read before the probe is freed, and without info the capacity
    // is passed on as 0.
    Itdb_Device* probe = itdb_device_new();
    itdb_device_set_mountpoint(probe, QFile::encodeName(root()).constData());
    info = itdb_device_get_ipod_info(probe);
    m_model = DeviceModelTable::lookup(info, m_folder.productType);
    m_capacity = DeviceCapacity(root(), info ? info->capacity : 0);
    itdb_device_free(probe);
}

const char* GpodDevice::lastError()
{
    QMutexLocker locker(m_context.mutex());
    // The pointer leads into m_lastError, so a caller uses or copies it before another error
    // replaces the text.
    return m_lastError.constData();
}

bool GpodDevice::checkSupportData(const char* data, int length, int permissions[2])
{
    QByteArray generation, os;
    {
        // The strings are copied under the lock and evaluated without it; the local byte arrays
        // keep the pointers valid during the call.
        QMutexLocker locker(m_context.mutex());
        generation = m_model.generationName.toUtf8();
        os = m_folder.osVersion.toUtf8();
    }
    return SupportListReader::evaluate(data, length, generation.constData(), os.constData(), permissions);
}

bool GpodDevice::deviceName(wchar_t* buffer, int capacity)
{
    QMutexLocker locker(m_context.mutex());
    // The master playlist carries the device's name. Without a database, or with an empty name,
    // the folder name stands in: /media/IPOD gives IPOD.
    Itdb_Playlist* master = m_db ? itdb_playlist_mpl(m_db) : nullptr;
    if (master && master->name && *master->name)
        return fillWideUtf8(buffer, capacity, master->name);
    return fillWide(buffer, capacity, QFileInfo(root()).fileName());
}

bool GpodDevice::osVersion(wchar_t* buffer, int capacity)
{
    QMutexLocker locker(m_context.mutex());
    // An empty text also passes false as the last argument, as in the other fact getters below.
    return fillWide(buffer, capacity, m_folder.osVersion, !m_folder.osVersion.isEmpty());
}

bool GpodDevice::generation(wchar_t* buffer, int capacity)
{
    QMutexLocker locker(m_context.mutex());
    return fillWide(buffer, capacity, m_model.generationName, !m_model.generationName.isEmpty());
}

bool GpodDevice::deviceType(wchar_t* buffer, int capacity)
{
    QMutexLocker locker(m_context.mutex());
    QString text;
    Itdb_Device* probe = itdb_device_new();
    itdb_device_set_mountpoint(probe, QFile::encodeName(root()).constData());
    const Itdb_IpodInfo* info = itdb_device_get_ipod_info(probe);
    // The product type is used only when libgpod does not know the generation. A known generation
    // with capacity 80 gives a text ending in "80GB"; with neither, the text stays empty.
    if (!m_folder.productType.isEmpty() && (!info || info->ipod_generation == ITDB_IPOD_GENERATION_UNKNOWN))
        text = m_folder.productType;
    else if (info && info->ipod_generation != ITDB_IPOD_GENERATION_UNKNOWN)
        text = QStringLiteral("iPod %1 %2GB")
                   .arg(QString::fromUtf8(itdb_info_get_ipod_generation_string(info->ipod_generation)))
                   .arg(info->capacity);
    itdb_device_free(probe);
    return fillWide(buffer, capacity, text, !text.isEmpty());
}

bool GpodDevice::deviceTypeText(wchar_t* buffer, int capacity)
{
    return deviceType(buffer, capacity);
}

bool GpodDevice::serialNumber(wchar_t* buffer, int capacity)
{
    QMutexLocker locker(m_context.mutex());
    return fillWide(buffer, capacity, m_folder.serialNumber, !m_folder.serialNumber.isEmpty());
}

bool GpodDevice::diskFormat(wchar_t* buffer, int capacity)
{
    QMutexLocker locker(m_context.mutex());
    return fillWide(buffer, capacity, m_folder.diskFormat, !m_folder.diskFormat.isEmpty());
}

bool GpodDevice::devicePath(char* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return false;
    const QByteArray path = root().toUtf8();
    // The capacity counts bytes and includes the closing zero. With capacity 8, /media/ipod is cut
    // to /media/ and the result is still true.
    const int n = qMin(int(path.size()), capacity - 1);
    std::memcpy(buffer, path.constData(), size_t(n));
    buffer[n] = 0;
    return true;
}

int GpodDevice::modelCode()
{
    QMutexLocker l(m_context.mutex());
    return m_model.modelCode;
}
int GpodDevice::colorCode()
{
    QMutexLocker l(m_context.mutex());
    return m_model.colorCode;
}
double GpodDevice::totalCapacity()
{
    QMutexLocker l(m_context.mutex());
    return m_capacity.totalKB();
}

// Callers hold the mutex while the track list is walked. The sums are in bytes and stay zero
// without a database.
GpodDevice::TrackSizes GpodDevice::sumTrackSizes() const
{
    TrackSizes sizes;
    for (GList* l = m_db ? m_db->tracks : nullptr; l; l = l->next) {
        auto* track = static_cast<Itdb_Track*>(l->data);
        if (!track)
            continue;
        // A track has one code, so it counts in at most one sum: a podcast is audio, an audiobook
        // is books. Other codes are left out of all three.
        switch (mediaTypeCode(track->mediatype)) {
        case MusicMedia:
        case RingtoneMedia:
        case ITunesUMedia:
        case PodcastMedia:
        case VoiceMemoMedia:
            sizes.audio += track->size;
            break;
        case MovieMedia:
        case TVShowMedia:
        case MusicVideoMedia:
            sizes.video += track->size;
            break;
        case EPubBookMedia:
        case PdfBookMedia:
        case AudioBookMedia:
            sizes.books += track->size;
            break;
        default:
            break;
        }
    }
    return sizes;
}

double GpodDevice::audioSize()
{
    QMutexLocker l(m_context.mutex());
    // A sum of 5,242,880 bytes comes out as 5120.
    return double(sumTrackSizes().audio) / 1024.0;
}

double GpodDevice::videoSize()
{
    QMutexLocker l(m_context.mutex());
    return double(sumTrackSizes().video) / 1024.0;
}

double GpodDevice::bookSize()
{
    QMutexLocker l(m_context.mutex());
    return double(sumTrackSizes().books) / 1024.0;
}

void GpodDevice::mediaSizes(double* audio, double* video, double* books)
{
    QMutexLocker l(m_context.mutex());
    // One walk serves all three results, so they describe the same state of the database. The
    // pointers are written unchecked and must not be null.
    const TrackSizes sizes = sumTrackSizes();
    *audio = double(sizes.audio) / 1024.0;
    *video = double(sizes.video) / 1024.0;
    *books = double(sizes.books) / 1024.0;
}

double GpodDevice::photoSize()
{
    QMutexLocker l(m_context.mutex());
    qint64 total = 0;
    for (const QString& folder : {QStringLiteral("Photos"), QStringLiteral("DCIM")}) {
        // A missing folder yields no files and adds nothing. Files count whatever their type, and
        // the mutex is held for the whole walk.
        QDirIterator it(QDir(root()).filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            total += it.fileInfo().size();
        }
    }
    return double(total) / 1024.0;
}

double GpodDevice::freeSpace()
{
    DeviceCapacity capacity;
    {
        QMutexLocker l(m_context.mutex());
        capacity = m_capacity;
    }
    // A virtual device's folder is walked, without holding up the device meanwhile.
    return capacity.freeKB();
}
bool GpodDevice::canCreateAlbum()
{
    // Albums hang on the same model flag as supportsPhotos().
    QMutexLocker l(m_context.mutex());
    return m_model.photos;
}
bool GpodDevice::supportsRingtones()
{
    QMutexLocker l(m_context.mutex());
    return m_model.ringtones;
}
bool GpodDevice::supportsBooks()
{
    QMutexLocker l(m_context.mutex());
    return m_model.books;
}
bool GpodDevice::supportsContacts()
{
    QMutexLocker l(m_context.mutex());
    return m_model.contacts;
}
bool GpodDevice::supportsVideo()
{
    QMutexLocker l(m_context.mutex());
    return m_model.video;
}
bool GpodDevice::supportsPhotos()
{
    QMutexLocker l(m_context.mutex());
    return m_model.photos;
}

bool GpodDevice::smsUnavailable()
{
    // Messages need both a model flagged for contacts and the database file under the device
    // folder; lacking either gives true. The two methods below follow the same pattern with their
    // own files.
    return !m_model.contacts || !QFileInfo::exists(QDir(root()).filePath(QStringLiteral("Library/SMS/sms.db")));
}

bool GpodDevice::contactsUnavailable()
{
    return !m_model.contacts
        || !QFileInfo::exists(QDir(root()).filePath(QStringLiteral("Library/AddressBook/AddressBook.sqlitedb")));
}

bool GpodDevice::callListUnavailable()
{
    return !m_model.contacts
        || !QFileInfo::exists(QDir(root()).filePath(QStringLiteral("Library/CallHistory/call_history.db")));
}
