#include <QtTest>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gpod/itdb.h>

#include "mediagen.h"
#include "repairfixture.h"
#include "transfer.h"

namespace {

struct Progress
{
    QList<int> codes;
    QStringList names;
    int stopAfterFiles = -1;
    int stop = 0;
};

void collect(restore_progress_st* progress, void* user)
{
    auto* seen = static_cast<Progress*>(user);
    seen->codes << progress->code;
    if (progress->name)
        seen->names << QString::fromUtf8(progress->name);
    if (progress->code == RestoreFoldersFound && seen->stopAfterFiles >= 0
        && seen->codes.count(RestoreFoldersFound) >= seen->stopAfterFiles)
        seen->stop = 1;
}

// The codes in the order they first came.
QList<int> firstCodes(const QList<int>& codes)
{
    QList<int> first;
    for (int code : codes) {
        if (!first.contains(code))
            first << code;
    }
    return first;
}

// The kind of a track as the layer numbers them (1 music, 5 podcast, 6 TV show).
int kindOf(const Itdb_Track* track)
{
    if (track->mediatype & ITDB_MEDIATYPE_PODCAST)
        return 5;
    if (track->mediatype & ITDB_MEDIATYPE_TVSHOW)
        return 6;
    if (track->mediatype & ITDB_MEDIATYPE_MOVIE)
        return 2;
    return 1;
}

}  // namespace

class TestDeviceRepair : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_folder;
    taskfixture::Listener m_listener;
    IIPod* m_device = nullptr;

    bool makeDevice(int tracks)
    {
        m_folder = QDir(m_dir.path()).filePath(QStringLiteral("device%1").arg(QTest::currentTestFunction()));
        const QString staging =
            QDir(m_dir.path()).filePath(QStringLiteral("staging%1").arg(QTest::currentTestFunction()));
        QDir().mkpath(staging);
        m_device = taskfixture::startLayerWithDevice(m_folder, &m_listener);
        return m_device && repairfixture::fill(m_device, staging, tracks);
    }

private slots:
    void cleanup() { Uninitialize_IPodBase(); }

    void truncatedDatabaseIsRebuiltFromTheFiles()
    {
        QVERIFY(makeDevice(30));
        const QByteArray damaged = repairfixture::truncateMusicDatabase(m_folder);
        QVERIFY(!damaged.isEmpty());

        Progress scan;
        RestoreItemList* list = nullptr;
        QCOMPARE(getMediaFromDevice(m_device, &list, collect, &scan), 1);
        const QList<RestoreItem*> items = repairfixture::records(list);
        QCOMPARE(items.size(), 30);
        // The records written before the cut name their files; the files after it are read on their own.
        QHash<QString, qint64> found;
        int named = 0;
        for (const RestoreItem* item : items) {
            QVERIFY(item->size > 0);
            named += item->inITunesDatabase ? 1 : 0;
            QCOMPARE(item->inDeviceDatabase, item->inITunesDatabase);
            QCOMPARE(QString::fromUtf8(item->artist), QStringLiteral("Harbor Band"));
            QCOMPARE(getMediaType(const_cast<RestoreItem*>(item)), 1);
            QVERIFY(QFileInfo(QString::fromUtf8(item->path)).isFile());
            found.insert(QString::fromUtf8(item->title), item->duration);
        }
        for (int i = 0; i < 30; ++i) {
            QVERIFY2(found.contains(repairfixture::title(i)), qPrintable(repairfixture::title(i)));
            QVERIFY(qAbs(found.value(repairfixture::title(i)) - repairfixture::durationOf(i)) < 60);
        }
        QVERIFY2(named > 0 && named < 30, qPrintable(QString::number(named)));
        QCOMPARE(firstCodes(scan.codes), (QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(scan.codes.count(RestoreFoldersFound), 30);

        Progress rebuild;
        QCOMPARE(restoreDatebase(m_device, list, collect, &rebuild), 1);
        QCOMPARE(firstCodes(rebuild.codes), (QList<int> {9, 10, 11, 12, 13}));
        const QHash<QString, int> written = repairfixture::parsedTracks(m_folder);
        QCOMPARE(written.size(), 30);
        for (const RestoreItem* item : items)
            QCOMPARE(qint64(written.value(QString::fromUtf8(item->title), -1)), item->duration);
        QCOMPARE(taskfixture::readAll(repairfixture::musicDatabase(m_folder) + QStringLiteral(".harborline-damaged")),
                 damaged);
        QVERIFY(!QFileInfo::exists(repairfixture::musicDatabase(m_folder) + QStringLiteral(".harborline-rebuild")));
        freeRestoreItemList(list);

        // The layer opens what it wrote as sound.
        DeviceDBStatus_st status {};
        QVERIFY(m_device->reloadDatabase(&status));
        QCOMPARE(status.iTunesDB, 1);
        QCOMPARE(status.fileCatalogue, 1);
    }

    // A database cut short keeps what was written before the cut: titles (an untagged song's is its source's
    // name, not its device file's), kinds, play counts and playlists; the result names what the cut took.
    void cutDatabaseKeepsWhatCameBeforeTheCut_data()
    {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<int>("into");
        QTest::addColumn<bool>("episodeKept");
        QTest::addColumn<QStringList>("playlists");
        QTest::addColumn<QString>("firstLost");
        const auto utf16 = [](const QString& text) {
            return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        };
        // The cut lies `into` bytes after where the marker first stands: past a playlist's whole name, inside
        // the master playlist's record (the first of its magic), inside the last track's title.
        QTest::newRow("among the playlists") << utf16(QStringLiteral("Late Night")) << 20 << true
                                             << QStringList {QStringLiteral("Morning"), QStringLiteral("Evening")}
                                             << QStringLiteral("The playlist \"Late Night\"");
        QTest::newRow("inside the master playlist") << QByteArray("mhyp") << 8 << true << QStringList()
                                                    << QStringLiteral("4 playlists whose names could not be read");
        QTest::newRow("among the tracks")
            << utf16(QStringLiteral("Harbor Episode")) << 24 << false << QStringList()
            << QStringLiteral("Any playlists besides the list of all songs: the database was cut before them");
    }

    void cutDatabaseKeepsWhatCameBeforeTheCut()
    {
        QFETCH(QByteArray, marker);
        QFETCH(int, into);
        QFETCH(bool, episodeKept);
        QFETCH(QStringList, playlists);
        QFETCH(QString, firstLost);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        m_folder = QDir(m_dir.path()).filePath(QStringLiteral("cut-device-") + tag);
        const QString staging = QDir(m_dir.path()).filePath(QStringLiteral("cut-staging-") + tag);
        QVERIFY(QDir().mkpath(staging));
        m_device = taskfixture::startLayerWithDevice(m_folder, &m_listener);
        QVERIFY(m_device);
        QString error;
        const QString untagged = QDir(staging).filePath(QStringLiteral("untitled-walk.m4a"));
        QVERIFY2(mediagen::writeTone(untagged, 700, 330, {}, &error), qPrintable(error));
        mediagen::Tags episodeTags;
        episodeTags.title = QStringLiteral("Harbor Episode");
        const QString episode = QDir(staging).filePath(QStringLiteral("episode.mp4"));
        QVERIFY2(mediagen::writeVideo(episode, 600, QSize(64, 48), 10, episodeTags, &error), qPrintable(error));
        const QList<std::pair<QString, int>> imports {
            {taskfixture::makeTone(staging, QStringLiteral("a.m4a"), QStringLiteral("Song A")), 1},
            {taskfixture::makeTone(staging, QStringLiteral("b.m4a"), QStringLiteral("Song B")), 1},
            {untagged, 1},
            {taskfixture::makeTone(staging, QStringLiteral("cast.m4a"), QStringLiteral("Harbor Cast")), 5},
            {episode, 6}};
        for (const auto& [file, kind] : imports)
            QCOMPARE(m_device->importFile(file.toUtf8().constData(), kind, nullptr, nullptr), 0);
        QCOMPARE(m_device->commitChanges(), 0);

        // The playlists and a play count, written by libgpod as a sync leaves them.
        Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(m_folder).constData(), nullptr);
        QVERIFY(db);
        QHash<QString, Itdb_Track*> byTitle;
        for (GList* l = db->tracks; l; l = l->next)
            byTitle.insert(QString::fromUtf8(static_cast<Itdb_Track*>(l->data)->title),
                           static_cast<Itdb_Track*>(l->data));
        QVERIFY(byTitle.contains(QStringLiteral("untitled-walk")));
        byTitle.value(QStringLiteral("Song B"))->playcount = 7;
        const QList<std::pair<const char*, QStringList>> made {
            {"Morning", {QStringLiteral("Song A"), QStringLiteral("untitled-walk")}},
            {"Evening", {QStringLiteral("Song B"), QStringLiteral("Harbor Cast")}},
            {"Late Night", {QStringLiteral("Song A")}}};
        for (const auto& [name, members] : made) {
            Itdb_Playlist* playlist = itdb_playlist_new(name, FALSE);
            itdb_playlist_add(db, playlist, -1);
            for (const QString& member : members)
                itdb_playlist_add_track(playlist, byTitle.value(member), -1);
        }
        QVERIFY(itdb_write(db, nullptr));
        itdb_free(db);

        QFile file(repairfixture::musicDatabase(m_folder));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qsizetype cut = file.readAll().indexOf(marker);
        QVERIFY(cut > 0);
        QVERIFY(file.resize(cut + into));
        file.close();

        RestoreItemList* list = nullptr;
        QCOMPARE(getMediaFromDevice(m_device, &list, nullptr, nullptr), 1);
        QCOMPARE(repairfixture::records(list).size(), 5);
        QCOMPARE(restoreDatebase(m_device, list, nullptr, nullptr), 1);
        freeRestoreItemList(list);
        char* losses = getRestoreLosses(m_device);
        const QStringList lost = losses ? QString::fromUtf8(losses).split(QLatin1Char('\n')) : QStringList();
        freeRestoreLosses(losses);

        db = itdb_parse(QFile::encodeName(m_folder).constData(), nullptr);
        QVERIFY(db);
        QHash<QString, const Itdb_Track*> rebuilt;
        for (GList* l = db->tracks; l; l = l->next)
            rebuilt.insert(QString::fromUtf8(static_cast<Itdb_Track*>(l->data)->title),
                           static_cast<Itdb_Track*>(l->data));
        QStringList titles = rebuilt.keys();
        titles.sort();
        QCOMPARE(titles,
                 (QStringList {QStringLiteral("Harbor Cast"), QStringLiteral("Harbor Episode"),
                               QStringLiteral("Song A"), QStringLiteral("Song B"), QStringLiteral("untitled-walk")}));
        QCOMPARE(kindOf(rebuilt.value(QStringLiteral("Harbor Cast"))), 5);
        QCOMPARE(kindOf(rebuilt.value(QStringLiteral("Harbor Episode"))), episodeKept ? 6 : 2);
        QCOMPARE(rebuilt.value(QStringLiteral("Song B"))->playcount, 7u);
        QStringList names;
        QHash<QString, QStringList> members;
        for (GList* l = db->playlists; l; l = l->next) {
            const auto* playlist = static_cast<Itdb_Playlist*>(l->data);
            if (itdb_playlist_is_mpl(const_cast<Itdb_Playlist*>(playlist))
                || itdb_playlist_is_podcasts(const_cast<Itdb_Playlist*>(playlist)))
                continue;
            names << QString::fromUtf8(playlist->name);
            for (GList* m = playlist->members; m; m = m->next)
                members[names.last()] << QString::fromUtf8(static_cast<Itdb_Track*>(m->data)->title);
        }
        itdb_free(db);
        QCOMPARE(names, playlists);
        for (const QString& name : playlists)
            QCOMPARE(members.value(name), made.at(playlists.indexOf(name)).second);

        QCOMPARE(lost.value(0), firstLost);
        QCOMPARE(lost.size(), episodeKept ? 1 : 2);
        if (!episodeKept)
            QVERIFY2(
                lost.last().startsWith(QStringLiteral("The details of iPod_Control/Music/"))
                    && lost.last().endsWith(QStringLiteral(", now titled \"Harbor Episode\" from the file itself")),
                qPrintable(lost.last()));
    }

    void lostEntriesAreAddedAndGoneFilesDropped()
    {
        QVERIFY(makeDevice(30));
        QVERIFY(repairfixture::damageEntries(m_folder, {3, 7, 11, 19, 25}, {5, 8}));

        RestoreItemList* list = nullptr;
        QCOMPARE(getMediaFromDevice(m_device, &list, nullptr, nullptr), 1);
        QHash<QString, RestoreItem*> byTitle;
        for (RestoreItem* item : repairfixture::records(list))
            byTitle.insert(QString::fromUtf8(item->title), item);
        QCOMPARE(byTitle.size(), 30);
        for (int i = 0; i < 30; ++i) {
            const RestoreItem* item = byTitle.value(repairfixture::title(i));
            QVERIFY(item);
            const bool lost = QList<int> {3, 7, 11, 19, 25}.contains(i);
            const bool gone = i == 5 || i == 8;
            QCOMPARE(item->inITunesDatabase != 0, !lost);
            QCOMPARE(item->inDeviceDatabase != 0, !lost);
            QCOMPARE(item->size > 0, !gone);
        }

        // Records the caller took out of the list are passed over.
        const RestoreItem* untouched = byTitle.value(repairfixture::title(0));
        for (RestoreItemList* node = list; node; node = node->next) {
            if (node->item && node->item->size <= 0) {
                freeRestoreItem(node->item);
                node->item = nullptr;
            }
        }
        QVERIFY(untouched);
        QCOMPARE(restoreDatebase(m_device, list, nullptr, nullptr), 1);
        freeRestoreItemList(list);
        QStringList playlist;
        const QHash<QString, int> written = repairfixture::parsedTracks(m_folder, nullptr, &playlist);
        QCOMPARE(written.size(), 28);
        QVERIFY(written.contains(repairfixture::title(3)) && written.contains(repairfixture::title(25)));
        QVERIFY(!written.contains(repairfixture::title(5)) && !written.contains(repairfixture::title(8)));
        // The playlist survives with the tracks it still can name: not the lost 3 and 7, not the gone 5 and 8.
        QStringList expected {QStringLiteral("Kept")};
        for (int i : {0, 1, 2, 4, 6, 9})
            expected << repairfixture::title(i);
        QCOMPARE(playlist, expected);
    }

    void scanStopsBetweenFiles()
    {
        QVERIFY(makeDevice(12));
        Progress scan;
        scan.stopAfterFiles = 3;
        RestoreItemList* list = nullptr;
        QCOMPARE(getMediaFromDeviceUntil(m_device, &list, collect, &scan, &scan.stop), 0);
        QCOMPARE(scan.codes.count(RestoreFoldersFound), 3);
        QVERIFY(!scan.codes.contains(RestoreFoldersDone));
        QCOMPARE(repairfixture::records(list).size(), 12);
        freeRestoreItemList(list);
    }

    void artworkComesInTheFormatOfItsSource_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("format");
        QTest::newRow("cover picture") << QStringLiteral("cover.m4a") << int(RestoreArtworkEncoded);
        QTest::newRow("transparent cover") << QStringLiteral("clear.m4a") << int(RestoreArtworkRgb32);
        QTest::newRow("video frame") << QStringLiteral("clip.mp4") << int(RestoreArtworkRgb24);
        QTest::newRow("no picture") << QStringLiteral("plain.m4a") << 0;
    }

    void artworkComesInTheFormatOfItsSource()
    {
        QFETCH(QString, file);
        QFETCH(int, format);
        const QString path = QDir(m_dir.path()).filePath(file);
        mediagen::Tags tags;
        tags.title = file;
        QString error;
        if (file == QLatin1String("cover.m4a")) {
            tags.cover = QImage(40, 30, QImage::Format_RGB32);
            tags.cover.fill(Qt::red);
        }
        const bool made = file.endsWith(QLatin1String(".mp4"))
            ? mediagen::writeVideo(path, 600, QSize(64, 48), 10, tags, &error)
            : mediagen::writeTone(path, 600, 440, tags, &error);
        QVERIFY2(made, qPrintable(error));
        if (file == QLatin1String("clear.m4a")) {
            // A PNG with transparency, stored in the file as it is.
            QImage clear(40, 30, QImage::Format_ARGB32);
            clear.fill(QColor(0, 0, 255, 128));
            const QString png = path + QStringLiteral(".png");
            QVERIFY(clear.save(png));
            ID3Handle handle = loadID3Info(path.toUtf8().constData());
            QVERIFY(handle);
            QCOMPARE(setartwork(handle, png.toUtf8().constData()), 1);
            QCOMPARE(freeID3Info(handle), 1);
        }

        RestoreItem* item = static_cast<RestoreItem*>(calloc(1, sizeof(RestoreItem)));
        item->path = strdup(path.toUtf8().constData());
        item->size = QFileInfo(path).size();
        item->mediaType = file.endsWith(QLatin1String(".mp4")) ? 2 : 1;
        unsigned char* data = nullptr;
        int width = 0, height = 0, length = 0, given = 0;
        QCOMPARE(getRestoreItemArtwork(nullptr, item, &data, &width, &height, &length, &given), format ? 1 : 0);
        QCOMPARE(given, format);
        if (format == RestoreArtworkEncoded) {
            QCOMPARE(QImage::fromData(data, length).size(), QSize(40, 30));
        } else if (format == RestoreArtworkRgb32) {
            QCOMPARE(QSize(width, height), QSize(40, 30));
            QCOMPARE(length, 40 * 30 * 4);
        } else if (format == RestoreArtworkRgb24) {
            QVERIFY(width > 0 && height > 0);
            QCOMPARE(length, width * height * 3);
        } else {
            QVERIFY(!data);
        }
        freeRestoreItemArtwork(data);

        // Setters keep copies of their own; null clears.
        QByteArray text("Edited");
        QCOMPARE(setAlbumartist(item, text.constData()), 1);
        text[0] = 'X';
        QCOMPARE(QByteArray(item->albumArtist), QByteArray("Edited"));
        QCOMPARE(setTitle(item, nullptr), 1);
        QVERIFY(!item->title);
        freeRestoreItem(item);
    }
};

QTEST_GUILESS_MAIN(TestDeviceRepair)
#include "test_devicerepair.moc"
