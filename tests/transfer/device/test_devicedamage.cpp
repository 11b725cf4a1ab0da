#include <QtTest>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "mediagen.h"
#include "taskfixture.h"
#include "transfer.h"
#include "transferlog.h"

namespace {

// The list type of photo albums.
constexpr int photoAlbumType = 3;

quint32 readLe32(const QByteArray& bytes, int at)
{
    return quint32(quint8(bytes.at(at))) | (quint32(quint8(bytes.at(at + 1))) << 8)
        | (quint32(quint8(bytes.at(at + 2))) << 16) | (quint32(quint8(bytes.at(at + 3))) << 24);
}

void writeLe32(QByteArray* bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = char((value >> (8 * i)) & 0xff);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Loads the database when a device is ready, as the application does, and keeps what it said.
class Opener : public IPodListener
{
public:
    void notify(int event, void* param) override
    {
        if (event != DeviceReady)
            return;
        auto* iPod = static_cast<IIPod*>(param);
        DeviceDBStatus_st status {9, 9, 9};
        const bool ok = iPod->loadDatabase(&status, nullptr, nullptr);
        QMutexLocker locker(&mutex);
        device = iPod;
        loaded = ok;
        lastStatus = status;
        reason = QString::fromUtf8(iPod->lastError());
    }
    IIPod* current()
    {
        QMutexLocker locker(&mutex);
        return device;
    }

    QMutex mutex;
    IIPod* device = nullptr;
    bool loaded = false;
    DeviceDBStatus_st lastStatus {};
    QString reason;
};

// Damages of the photo or artwork database alone, each made on the bytes libgpod wrote.
enum class Damage {
    PhotoMemberMissing,
    ArtworkTruncated,
    ArtworkRecordOverruns
};

void damage(const QString& folder, Damage kind)
{
    const QString photoPath = folder + QStringLiteral("/Photos/Photo Database");
    const QString artworkPath = folder + QStringLiteral("/iPod_Control/Artwork/ArtworkDB");
    QByteArray bytes = readAll(kind == Damage::PhotoMemberMissing ? photoPath : artworkPath);
    QVERIFY(bytes.size() > 64);
    switch (kind) {
    case Damage::PhotoMemberMissing: {
        // The last album entry (an "mhia" record) names a picture id the database lacks.
        const int entry = int(bytes.lastIndexOf("mhia"));
        QVERIFY(entry > 0);
        writeLe32(&bytes, entry + 16, 0xdead);
        QVERIFY(writeAll(photoPath, bytes));
        return;
    }
    case Damage::ArtworkTruncated:
        QVERIFY(writeAll(artworkPath, bytes.left(bytes.size() / 3)));
        return;
    case Damage::ArtworkRecordOverruns: {
        // The file's own header stays sound; its first section claims a header longer than itself.
        const int section = int(readLe32(bytes, 4));
        QCOMPARE(bytes.mid(section, 4), QByteArray("mhsd"));
        writeLe32(&bytes, section + 4, 0x7fffffff);
        QVERIFY(writeAll(artworkPath, bytes));
        return;
    }
    }
}

// Damages of one record of the music database, each made on the bytes libgpod wrote.
enum class RecordDamage {
    None,
    TruncatedRecord,
    LengthPastItsTrack,
    CountPastItsList,
    ZeroLength
};

void damageRecord(const QString& folder, RecordDamage kind)
{
    const QString path = folder + QStringLiteral("/iPod_Control/iTunes/iTunesDB");
    QByteArray bytes = readAll(path);
    const int list = int(bytes.indexOf("mhlt"));
    const int track = int(bytes.indexOf("mhit"));
    QVERIFY(list > 0 && track > list);
    const int firstMhod = track + int(readLe32(bytes, track + 4));
    QCOMPARE(bytes.mid(firstMhod, 4), QByteArray("mhod"));
    switch (kind) {
    case RecordDamage::None:
        return;
    case RecordDamage::TruncatedRecord:
        // The track's header claims fewer bytes than libgpod reads of it.
        writeLe32(&bytes, track + 4, 0x40);
        break;
    case RecordDamage::LengthPastItsTrack:
        writeLe32(&bytes, firstMhod + 8, readLe32(bytes, track + 8) * 4);
        break;
    case RecordDamage::CountPastItsList:
        writeLe32(&bytes, list + 8, readLe32(bytes, list + 8) + 1);
        break;
    case RecordDamage::ZeroLength:
        // A reader moving on by this length stays where it is.
        writeLe32(&bytes, firstMhod + 8, 0);
        break;
    }
    QVERIFY(writeAll(path, bytes));
}

// Damages of one playlist record of the music database, made on the bytes libgpod wrote.
enum class PlaylistDamage {
    HeaderPastItsRecord,
    LengthPastItsList,
    LengthShorterThanItsEntries
};

// Offsets of the playlist records ("mhyp") named `name`, in every playlist section.
QList<int> playlistRecords(const QByteArray& bytes, const QString& name)
{
    QList<int> records;
    QByteArray title;
    for (const QChar c : name) {
        title.append(char(c.unicode() & 0xff));
        title.append(char(c.unicode() >> 8));
    }
    for (int at = int(bytes.indexOf("mhyp")); at >= 0; at = int(bytes.indexOf("mhyp", at + 4))) {
        const int next = int(bytes.indexOf("mhyp", at + 4));
        const int end = next < 0 ? int(bytes.size()) : next;
        const int found = int(bytes.indexOf(title, at));
        if (found > at && found < end)
            records.append(at);
    }
    return records;
}

void damagePlaylist(const QString& folder, const QString& name, PlaylistDamage kind)
{
    const QString path = folder + QStringLiteral("/iPod_Control/iTunes/iTunesDB");
    QByteArray bytes = readAll(path);
    const QList<int> records = playlistRecords(bytes, name);
    QVERIFY(!records.isEmpty());
    for (int at : records) {
        switch (kind) {
        case PlaylistDamage::HeaderPastItsRecord:
            writeLe32(&bytes, at + 4, 0x7fffffff);
            break;
        case PlaylistDamage::LengthPastItsList:
            writeLe32(&bytes, at + 8, readLe32(bytes, at + 8) * 4);
            break;
        case PlaylistDamage::LengthShorterThanItsEntries:
            writeLe32(&bytes, at + 8, readLe32(bytes, at + 4));
            break;
        }
    }
    QVERIFY(writeAll(path, bytes));
}
}  // namespace

class DeviceDamageTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Opener m_opener;
    taskfixture::Listener m_starter;

    IIPod* open(const QString& folder)
    {
        {
            QMutexLocker locker(&m_opener.mutex);
            m_opener.device = nullptr;
        }
        qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder));
        Initialize_IPodBase(nullptr);
        GetIPodMedium()->addListener(&m_opener);
        if (!QTest::qWaitFor([this] { return m_opener.current() != nullptr; }, 10000))
            return nullptr;
        return m_opener.current();
    }

    QString makeSong(const QString& name, bool cover = true)
    {
        const QString path = m_dir.filePath(name);
        mediagen::Tags tags;
        tags.title = name;
        if (cover) {
            tags.cover = QImage(64, 64, QImage::Format_RGB888);
            tags.cover.fill(Qt::darkCyan);
        }
        QString error;
        if (!mediagen::writeTone(path, 400, 440, tags, &error))
            qWarning() << error;
        return path;
    }

    static QString filePath(IPodMediaItem* item)
    {
        wchar_t buffer[1024] = {};
        return item && item->filePath(buffer, 1024) ? QString::fromWCharArray(buffer) : QString();
    }

    static int trackCount(IIPod* iPod)
    {
        int count = 0;
        for (objlist_st* n = iPod->mediaItems(); n; n = n->next)
            ++count;
        return count;
    }

    static int withArtwork(IIPod* iPod)
    {
        int count = 0;
        for (objlist_st* n = iPod->mediaItems(); n; n = n->next) {
            auto* item = static_cast<IPodMediaItem*>(n->object);
            unsigned char* data = nullptr;
            int w = 0, h = 0;
            if (item->artwork(&data, &w, &h) && data) {
                ++count;
                item->freeArtwork(data);
            }
        }
        return count;
    }

    static QString listName(IPodPlaylist* list)
    {
        wchar_t buffer[256] = {};
        return list->name(buffer, 256) ? QString::fromWCharArray(buffer) : QString();
    }

    static int memberCount(IPodPlaylist* list)
    {
        int count = 0;
        for (objlist_st* m = list->mediaItems(); m; m = m->next)
            ++count;
        return count;
    }

    // The device's lists of that type, by name, with their member counts; a chain handed out is gone with
    // the next one, so each is read to its end first.
    static QMap<QString, int> listsOfType(IIPod* iPod, int type)
    {
        QList<IPodPlaylist*> lists;
        for (objlist_st* n = iPod->playlists(); n; n = n->next)
            lists.append(static_cast<IPodPlaylist*>(n->object));
        QMap<QString, int> members;
        for (IPodPlaylist* list : std::as_const(lists)) {
            if (list->type() == type)
                members.insert(listName(list), memberCount(list));
        }
        return members;
    }

    // Photos listed in the device's albums.
    static int photoCount(IIPod* iPod)
    {
        int count = 0;
        for (objlist_st* n = iPod->playlists(); n; n = n->next) {
            auto* list = static_cast<IPodPlaylist*>(n->object);
            if (list->type() == photoAlbumType) {
                for (objlist_st* p = list->photos(); p; p = p->next)
                    ++count;
            }
        }
        return count;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        qputenv("LOG_PATH_TRANSFER", QFile::encodeName(m_dir.filePath(QStringLiteral("log"))));
    }

    void cleanup() { Uninitialize_IPodBase(); }

    // A damaged photo or artwork database costs photos or artwork, never the music; the status and the
    // reason say what is damaged, and the music can still be written.
    void damageBesideTheMusicKeepsTheMusic_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("album member without a picture") << int(Damage::PhotoMemberMissing) << "photo database";
        QTest::newRow("artwork database truncated") << int(Damage::ArtworkTruncated) << "artwork database";
        QTest::newRow("artwork record overruns its file") << int(Damage::ArtworkRecordOverruns) << "artwork database";
    }

    void damageBesideTheMusicKeepsTheMusic()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        const Damage damageKind = Damage(kind);
        const QString folder = m_dir.filePath(QStringLiteral("device-%1").arg(kind));
        IIPod* iPod = taskfixture::startLayerWithDevice(folder, &m_starter);
        QVERIFY(iPod);
        for (int i = 1; i <= 2; ++i)
            QCOMPARE(iPod->importFile(makeSong(QStringLiteral("song%1-%2.m4a").arg(kind).arg(i)).toUtf8().constData(),
                                      1, nullptr, nullptr),
                     0);
        IPodPlaylist* album = nullptr;
        QCOMPARE(iPod->createPlaylist(L"Trip", &album, photoAlbumType, 0), 0);
        const QString picture = m_dir.filePath(QStringLiteral("p%1.jpg").arg(kind));
        QVERIFY(mediagen::writePicture(picture, QSize(64, 48), Qt::red, QString(), nullptr));
        QCOMPARE(iPod->addPhotoToAlbum(picture.toUtf8().constData(), album, nullptr), 0);
        QCOMPARE(iPod->commitChanges(), 0);
        QCOMPARE(withArtwork(iPod), 2);
        QCOMPARE(photoCount(iPod), 1);
        Uninitialize_IPodBase();

        damage(folder, damageKind);
        const QByteArray damagedPhotos = readAll(folder + QStringLiteral("/Photos/Photo Database"));
        iPod = open(folder);
        QVERIFY(iPod);
        QVERIFY(m_opener.loaded);
        QCOMPARE(m_opener.lastStatus.iTunesDB, 1);
        QCOMPARE(m_opener.lastStatus.deviceDB, 0);
        QCOMPARE(m_opener.lastStatus.fileCatalogue, 1);
        QVERIFY2(m_opener.reason.contains(reason + QStringLiteral(" is damaged")), qPrintable(m_opener.reason));
        QCOMPARE(trackCount(iPod), 2);
        const bool photoDamage = damageKind == Damage::PhotoMemberMissing;
        QCOMPARE(withArtwork(iPod), photoDamage ? 2 : 0);
        QCOMPARE(photoCount(iPod), photoDamage ? 0 : 1);

        // The music is still written; a damaged photo database is left as it is.
        QCOMPARE(iPod->importFile(makeSong(QStringLiteral("song%1-3.m4a").arg(kind)).toUtf8().constData(), 1, nullptr,
                                  nullptr),
                 0);
        QCOMPARE(iPod->commitChanges(), 0);
        DeviceDBStatus_st status {};
        QVERIFY(iPod->reloadDatabase(&status));
        QCOMPARE(trackCount(iPod), 3);
        QCOMPARE(status.fileCatalogue, 1);
        if (photoDamage)
            QCOMPARE(readAll(folder + QStringLiteral("/Photos/Photo Database")), damagedPhotos);
    }

    // A playlist record whose lengths do not fit costs that playlist alone: the music, its artwork and the
    // other playlists are read, the reason names the damaged one, and the next write leaves it out.
    void damagedPlaylistIsLeftOut_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("header past its record") << int(PlaylistDamage::HeaderPastItsRecord);
        QTest::newRow("length past its list") << int(PlaylistDamage::LengthPastItsList);
        QTest::newRow("length shorter than its entries") << int(PlaylistDamage::LengthShorterThanItsEntries);
    }

    void damagedPlaylistIsLeftOut()
    {
        QFETCH(int, kind);
        const QString folder = m_dir.filePath(QStringLiteral("playlist-%1").arg(kind));
        IIPod* iPod = taskfixture::startLayerWithDevice(folder, &m_starter);
        QVERIFY(iPod);
        QVector<IPodMediaItem*> songs;
        for (int i = 1; i <= 3; ++i) {
            IPodMediaItem* song = nullptr;
            QCOMPARE(iPod->importFile(makeSong(QStringLiteral("list%1-%2.m4a").arg(kind).arg(i)).toUtf8().constData(),
                                      1, nullptr, &song),
                     0);
            songs.append(song);
        }
        const QList<QPair<const wchar_t*, QVector<int>>> lists {
            {L"Morning", {0, 1}}, {L"Broken Mix", {2}}, {L"Evening", {0, 1, 2}}};
        for (const auto& list : lists) {
            QList<objlist_st> nodes(list.second.size());
            for (int i = 0; i < nodes.size(); ++i)
                nodes[i] = objlist_st {songs.at(list.second.at(i)), i + 1 < nodes.size() ? &nodes[i + 1] : nullptr};
            QCOMPARE(iPod->createPlaylistWithTracks(list.first, nodes.data(), nullptr, 16), 0);
        }
        QCOMPARE(iPod->commitChanges(), 0);
        Uninitialize_IPodBase();
        damagePlaylist(folder, QStringLiteral("Broken Mix"), PlaylistDamage(kind));

        iPod = open(folder);
        QVERIFY(iPod);
        QVERIFY2(m_opener.loaded, qPrintable(m_opener.reason));
        QCOMPARE(m_opener.lastStatus.iTunesDB, 1);
        QCOMPARE(m_opener.lastStatus.fileCatalogue, 1);
        QVERIFY2(m_opener.reason.contains(QStringLiteral("\"Broken Mix\" is damaged")), qPrintable(m_opener.reason));
        QCOMPARE(trackCount(iPod), 3);
        QCOMPARE(listsOfType(iPod, 1), (QMap<QString, int> {{QStringLiteral("Music"), 3}}));
        QCOMPARE(withArtwork(iPod), 3);
        QCOMPARE(listsOfType(iPod, 16),
                 (QMap<QString, int> {{QStringLiteral("Morning"), 2}, {QStringLiteral("Evening"), 3}}));

        QCOMPARE(iPod->importFile(makeSong(QStringLiteral("list%1-4.m4a").arg(kind)).toUtf8().constData(), 1, nullptr,
                                  nullptr),
                 0);
        QCOMPARE(iPod->commitChanges(), 0);
        Uninitialize_IPodBase();
        iPod = open(folder);
        QVERIFY(iPod);
        QVERIFY2(!m_opener.reason.contains(QStringLiteral("damaged")), qPrintable(m_opener.reason));
        QCOMPARE(trackCount(iPod), 4);
        QCOMPARE(withArtwork(iPod), 4);
        QCOMPARE(listsOfType(iPod, 16),
                 (QMap<QString, int> {{QStringLiteral("Morning"), 2}, {QStringLiteral("Evening"), 3}}));
    }

    // A first open of a database not on record walks its records in place of a probe; a record out of its
    // bounds, a count past its list or a length that moves nowhere leaves the decision to the probe.
    void firstOpenWalksTheRecords_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("probes");
        QTest::addColumn<int>("tracks");  // -1: whatever the probe lets through
        QTest::newRow("whole") << int(RecordDamage::None) << 0 << 2;
        QTest::newRow("truncated record") << int(RecordDamage::TruncatedRecord) << 1 << 0;
        QTest::newRow("length past its track") << int(RecordDamage::LengthPastItsTrack) << 1 << -1;
        QTest::newRow("count past its list") << int(RecordDamage::CountPastItsList) << 1 << 2;
        QTest::newRow("zero length") << int(RecordDamage::ZeroLength) << 1 << -1;
    }

    void firstOpenWalksTheRecords()
    {
        QFETCH(int, kind);
        QFETCH(int, probes);
        QFETCH(int, tracks);
        const QString folder = m_dir.filePath(QStringLiteral("walked-%1").arg(kind));
        IIPod* iPod = taskfixture::startLayerWithDevice(folder, &m_starter);
        QVERIFY(iPod);
        for (int i = 1; i <= 2; ++i)
            QCOMPARE(iPod->importFile(
                         makeSong(QStringLiteral("plain%1-%2.m4a").arg(kind).arg(i), false).toUtf8().constData(), 1,
                         nullptr, nullptr),
                     0);
        QCOMPARE(iPod->commitChanges(), 0);
        Uninitialize_IPodBase();
        damageRecord(folder, RecordDamage(kind));
        // What the layer wrote is on record; the walk is for databases that are not.
        const QString record = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                   .filePath(QStringLiteral("proven-databases"));
        QVERIFY(QFile::remove(record));

        const QString log = m_dir.filePath(QStringLiteral("log/transfer.log"));
        const QByteArray walk = QStringLiteral("walk %1: iTunesDB").arg(folder).toUtf8();
        const int walksBefore = int(readAll(log).count(walk));
        const int probesBefore = transferlog::probesOf(log, folder);
        iPod = open(folder);
        QVERIFY(iPod);
        QCOMPARE(transferlog::probesOf(log, folder) - probesBefore, probes);
        if (tracks >= 0) {
            QCOMPARE(m_opener.loaded, tracks > 0);
            QCOMPARE(trackCount(iPod), tracks);
        }
        QCOMPARE(int(readAll(log).count(walk)) - walksBefore, 1 - probes);
        if (probes == 0) {
            // Vouched for once, the database is on record: a reload neither walks nor probes.
            DeviceDBStatus_st status {};
            QVERIFY(iPod->reloadDatabase(&status));
            QCOMPARE(int(readAll(log).count(walk)) - walksBefore, 1);
            QCOMPARE(transferlog::probesOf(log, folder), probesBefore);
        }
    }

    // Copies of an import that ended before its database write are removed at the next open; files no
    // import of the layer listed (another program's) stay, and so do the songs the database names.
    void interruptedImportLeavesNoCopies()
    {
        const QString folder = m_dir.filePath(QStringLiteral("interrupted"));
        IIPod* iPod = taskfixture::startLayerWithDevice(folder, &m_starter);
        QVERIFY(iPod);
        IPodMediaItem* kept = nullptr;
        QCOMPARE(iPod->importFile(makeSong(QStringLiteral("kept.m4a")).toUtf8().constData(), 1, nullptr, &kept), 0);
        QCOMPARE(iPod->commitChanges(), 0);
        const QString keptFile = filePath(kept);
        QVERIFY(QFileInfo::exists(keptFile));

        // Two more copied, the second as if cut off mid-copy; then the run ends without a write.
        IPodMediaItem* orphan = nullptr;
        IPodMediaItem* cut = nullptr;
        QCOMPARE(iPod->importFile(makeSong(QStringLiteral("orphan.m4a")).toUtf8().constData(), 1, nullptr, &orphan), 0);
        QCOMPARE(iPod->importFile(makeSong(QStringLiteral("cut.m4a")).toUtf8().constData(), 1, nullptr, &cut), 0);
        const QString orphanFile = filePath(orphan);
        const QFileInfo cutFile(filePath(cut));
        const QString partial =
            cutFile.absoluteDir().filePath(QLatin1Char('.') + cutFile.fileName() + QStringLiteral(".part-Ab3dEf"));
        QVERIFY(QFile::rename(cutFile.absoluteFilePath(), partial));
        const QString foreign = QFileInfo(orphanFile).absoluteDir().filePath(QStringLiteral("FOREIGN.mp3"));
        QVERIFY(writeAll(foreign, "another program's file"));
        Uninitialize_IPodBase();
        QVERIFY(QFileInfo::exists(orphanFile));

        iPod = open(folder);
        QVERIFY(iPod);
        QCOMPARE(trackCount(iPod), 1);
        QVERIFY(!QFileInfo::exists(orphanFile));
        QVERIFY(!QFileInfo::exists(partial));
        QVERIFY(QFileInfo::exists(foreign));
        QVERIFY(QFileInfo::exists(keptFile));
    }
};

QTEST_MAIN(DeviceDamageTest)
#include "test_devicedamage.moc"
