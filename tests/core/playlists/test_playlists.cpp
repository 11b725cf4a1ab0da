/*
 * Checks playlists and tracks against two devices that the fixture builds: a touch, used by nearly
 * all tests, and a classic that refuses title changes. Tests find a list through listOfKind, take
 * tracks from it, and compare texts, export names, task nodes and preview requests with the
 * fixture's known content. Track pointers last only until their list is reloaded with
 * tracks(true). The devices are shared and some tests change them, so the slots depend on running
 * in declaration order: the counts come first, while the retitled song and the renamed album come
 * last.
 */
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

#include "core/devices/appledevice.h"
#include "core/library/abstractplaylist.h"
#include "core/library/alltrackplaylist.h"
#include "core/library/mediaplaylist.h"
#include "core/library/mediatrackcache.h"
#include "core/library/mediatrackcamera.h"
#include "core/library/mediatrackmeta.h"
#include "core/library/photoplaylist.h"
#include "core/library/phototrack.h"
#include "core/library/trackselectmsgdata.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/preferencevalues.h"
#include "devicefixture.h"
#include "ipodcameraitem.h"
#include "ipodmediaitem.h"
#include "tasklist.h"
#include "tracks/model/mediatrackmodel.h"

namespace {

// A null pointer becomes an empty string, so a name missing from a task node shows up as a failed
// comparison and not as a crash.
QString wide(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

// Frees a task list when the test leaves, whatever the outcome.
struct TaskList
{
    // The track's build calls take the address of this pointer, so the first node added to an
    // empty list becomes the head.
    tasklist_st* head = nullptr;
    ~TaskList() { freeTaskList(head); }
};

// Restores the global preferences at the end of the scope. A failed QCOMPARE returns from the test
// function at once, so a plain assignment at the end would be skipped and later tests would run
// with changed rules.
struct PreferencesGuard
{
    PreferenceValues saved = currentPreferences;
    ~PreferencesGuard() { currentPreferences = saved; }
};

}  // namespace

class PlaylistsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void listsMapKindsNamesAndCounts();
    void bookVariantsCountOnlyTheirBooks();
    void tracksCarryTheirFields();
    void timeAndSizeTexts_data();
    void timeAndSizeTexts();
    void sizeTextsAsTheNumberConversionWritesThem();
    void exportNamesStayInsideTheFolder_data();
    void exportNamesStayInsideTheFolder();
    void suffixFromTheDevicePath();
    void mediaTaskNodesByKind();
    void cameraShotTrack();
    void photoTracksExportAndDelete();
    void cachedTracks();
    void previewRequests();
    void removeTracksReportsTheTaskResult();
    void retitleRefusedKeepsTheOldTitle();
    void retitleAcceptedSurvivesReparse();
    void albumRenameMovesTheExportFolder();

private:
    AbstractPlaylist* listOfKind(int kind, const QString& name = QString()) const;
    MediaTrackMeta* firstOfType(int mediaType) const;
    QString touchFile(int mediaType) const;

    QTemporaryDir m_dir;
    QString m_touchFolder;
    QString m_classicFolder;
    devicefixture::Catcher m_catcher;
    IIPod* m_touch = nullptr;
    IIPod* m_classic = nullptr;
    MediaTrackModel* m_model = nullptr;
    AppleDevice* m_touchDevice = nullptr;
    AppleDevice* m_classicDevice = nullptr;
};

void PlaylistsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_touchFolder = m_dir.filePath(QStringLiteral("touch"));
    m_classicFolder = m_dir.filePath(QStringLiteral("classic"));
    QVERIFY(devicefixture::makeDevice(m_touchFolder, {QStringLiteral("--model"), QStringLiteral("touch")}));
    QVERIFY(devicefixture::makeDevice(m_classicFolder, {QStringLiteral("--model"), QStringLiteral("classic")}));
    // Has to happen before the devices are opened. retitleRefusedKeepsTheOldTitle relies on this
    // device refusing to write a new title, while the touch keeps its file and accepts one.
    QVERIFY(devicefixture::removeGuid(m_classicFolder));
    QVERIFY(devicefixture::openDevices(&m_catcher, {m_touchFolder, m_classicFolder}));
    m_touch = m_catcher.deviceAt(m_touchFolder);
    m_classic = m_catcher.deviceAt(m_classicFolder);
    QVERIFY(m_touch && m_classic);
    // One model serves both device wrappers; it belongs to the test object and stays alive after
    // cleanupTestCase has deleted the wrappers.
    m_model = new MediaTrackModel(this);
    m_touchDevice = new AppleDevice(m_touch, m_model, nullptr, this);
    m_classicDevice = new AppleDevice(m_classic, m_model, nullptr, this);
}

void PlaylistsTest::cleanupTestCase()
{
    // The wrappers use devices that the library provides, so they go before the library is shut
    // down and not with the test object.
    delete m_touchDevice;
    delete m_classicDevice;
    m_touchDevice = m_classicDevice = nullptr;
    Uninitialize_IPodBase();
}

// Returns the first list of the kind, or null if there is none. An empty name matches any list;
// kind 12 exists twice on the touch (Evening Mix and Road Trip), so there the name is needed to
// pick one. The list belongs to the device wrapper and should be looked up again after a
// refresh().
AbstractPlaylist* PlaylistsTest::listOfKind(int kind, const QString& name) const
{
    for (AbstractPlaylist* list : m_touchDevice->playlists()) {
        if (list->type() == kind && (name.isEmpty() || list->name() == name))
            return list;
    }
    return nullptr;
}

// Searches the existing track objects without a reload, so the result stays valid only until that
// list is next read with tracks(true). Returns null when no track has the media type.
MediaTrackMeta* PlaylistsTest::firstOfType(int mediaType) const
{
    // Recordings are kept as plain files, outside the library's "All".
    for (AbstractTrack* track : listOfKind(mediaType == 7 ? 18 : 2)->tracks(false)) {
        auto* meta = qobject_cast<MediaTrackMeta*>(track);
        if (meta && meta->mediaType() == mediaType)
            return meta;
    }
    return nullptr;
}

// Gives an empty path when there is no such track, which callers that copy the file notice through
// the failed copy.
QString PlaylistsTest::touchFile(int mediaType) const
{
    MediaTrackMeta* track = firstOfType(mediaType);
    return track ? track->sourcePath() : QString();
}

void PlaylistsTest::listsMapKindsNamesAndCounts()
{
    // One row per list. The number in the display text also serves as the expected track count, so
    // the two cannot drift apart in the table.
    struct Expected
    {
        int kind;
        QString name;
        QString display;
        int mediaType;  // of every track; 0 mixed
    };
    // The category counts add up: Music 10, Movies 1, TV Shows 1, Podcasts 2, Books 1 and
    // Ringtones 1 make the 16 of "All". The voice memo is not among them, and the user lists only
    // repeat tracks.
    const QList<Expected> expected = {
        {2, QString(), QStringLiteral("All (16)"), 0},
        {4, QStringLiteral("Music"), QStringLiteral("Music (10)"), 1},
        {6, QStringLiteral("Movies"), QStringLiteral("Movies (1)"), 2},
        {8, QStringLiteral("TV Shows"), QStringLiteral("TV Shows (1)"), 6},
        {3, QStringLiteral("Podcasts"), QStringLiteral("Podcasts (2)"), 5},
        {5, QStringLiteral("iTunes U"), QStringLiteral("iTunes U (0)"), 0},
        {7, QStringLiteral("Books"), QStringLiteral("Books (1)"), 10},
        {9, QStringLiteral("Ringtones"), QStringLiteral("Ringtones (1)"), 3},
        {18, QStringLiteral("Voice Memos"), QStringLiteral("Voice Memos (1)"), 7},
        {17, QStringLiteral("Camera Shot"), QStringLiteral("Camera Shot (0)"), 2},
        {12, QStringLiteral("Evening Mix"), QStringLiteral("Evening Mix (5)"), 0},
        {12, QStringLiteral("Road Trip"), QStringLiteral("Road Trip (5)"), 0},
        {11, QStringLiteral("Jazz Favourites"), QStringLiteral("Jazz Favourites (4)"), 1},
    };
    for (const Expected& row : expected) {
        AbstractPlaylist* list = listOfKind(row.kind, row.name);
        QVERIFY2(list, qPrintable(row.display));
        QCOMPARE(list->displayName(), row.display);
        // For "Podcasts (2)" the part after the bracket is "2)", and dropping the last character
        // leaves 2. This needs list names without an opening bracket.
        const int count = row.display.section(QLatin1Char('('), 1).chopped(1).toInt();
        // The reload here makes fresh track objects, which the loop below then reads without a
        // second reload.
        QCOMPARE(list->tracks(true).size(), count);
        for (AbstractTrack* track : list->tracks(false)) {
            QCOMPARE(track->trackKind(), row.kind == 17 ? 2 : 1);
            if (row.mediaType)
                QCOMPARE(track->mediaType(), row.mediaType);
        }
        QCOMPARE(list->isSmartPlaylist(), row.kind == 11);
    }

    // "All" counts the library's entries that hold an object, anew on each call.
    int withObject = 0;
    for (objlist_st* node = m_touch->mediaItems(); node; node = node->next)
        withObject += node->object ? 1 : 0;
    QCOMPARE(withObject, 16);
    // "All" has the id 0, whereas a list from the library has one of its own. The delete nodes
    // carry this id as their owner.
    QCOMPARE(listOfKind(2)->id(), 0);
    QVERIFY(listOfKind(4)->id() != 0);

    // The photo lists: the user album and the camera roll.
    PhotoPlaylist album(m_touchDevice, nullptr, devicefixture::libraryList(m_touch, 3));
    QCOMPARE(album.type(), 15);
    QCOMPARE(album.displayName(), QStringLiteral("Harbour Walk (5)"));
    QCOMPARE(album.tracks(true).size(), 5);
    PhotoPlaylist roll(m_touchDevice, nullptr, devicefixture::libraryList(m_touch, 9));
    QCOMPARE(roll.type(), 14);
    QCOMPARE(roll.displayName(), QStringLiteral("Camera Roll (3)"));
    QCOMPARE(roll.tracks(true).size(), 3);
    for (AbstractTrack* track : album.tracks(false))
        QCOMPARE(track->trackKind(), 3);
    for (AbstractTrack* track : roll.tracks(false))
        QCOMPARE(track->trackKind(), 2);

    // Library type 16 covers both user lists, and the flag decides between smart (11) and plain
    // (12). Types without a kind give 0.
    QCOMPARE(MediaPlaylist::kindOfLibraryType(16, true), 11);
    QCOMPARE(MediaPlaylist::kindOfLibraryType(16, false), 12);
    QCOMPARE(MediaPlaylist::kindOfLibraryType(99, false), 0);
    QCOMPARE(PhotoPlaylist::kindOfLibraryType(17), 37);
    QCOMPARE(PhotoPlaylist::kindOfLibraryType(1), 0);

    // A reload-false call keeps the objects; reload true makes new ones.
    AbstractPlaylist* music = listOfKind(4);
    AbstractTrack* first = music->tracks(true).first();
    QCOMPARE(music->tracks(false).first(), first);
}

void PlaylistsTest::bookVariantsCountOnlyTheirBooks()
{
    IPodPlaylist* books = devicefixture::libraryList(m_touch, 6);
    QVERIFY(books);
    // The last argument selects the variant: 1 for ePub, 2 for PDF, 0 for the whole list. All
    // three share one library playlist and differ in their name and in the books they let through.
    MediaPlaylist epub(m_touchDevice, m_model, books, 1);
    MediaPlaylist pdf(m_touchDevice, m_model, books, 2);
    MediaPlaylist all(m_touchDevice, m_model, books, 0);
    QCOMPARE(epub.name(), QStringLiteral("ePub"));
    QCOMPARE(pdf.name(), QStringLiteral("PDF"));
    // The one book is an audio book: neither an ePub nor a PDF.
    QCOMPARE(epub.displayName(), QStringLiteral("ePub (0)"));
    QCOMPARE(epub.tracks(true).size(), 0);
    QCOMPARE(pdf.bookCount(), 0);
    QCOMPARE(all.displayName(), QStringLiteral("Books (1)"));
    QCOMPARE(all.tracks(true).size(), 1);
    // bookCount() leaves the audio book out even here, so it may differ from the number in the
    // display name and from the size of the track list.
    QCOMPARE(all.bookCount(), 0);
}

void PlaylistsTest::tracksCarryTheirFields()
{
    // Found by title and not by position, so the test does not depend on the order of the list.
    MediaTrackMeta* song = nullptr;
    for (AbstractTrack* track : listOfKind(4)->tracks(false)) {
        if (track->title() == QLatin1String("Gulls at Dawn"))
            song = qobject_cast<MediaTrackMeta*>(track);
    }
    QVERIFY(song);
    QCOMPARE(song->artist(), QStringLiteral("Mara Kestrel"));
    QCOMPARE(song->album(), QStringLiteral("Northern Ferry"));
    QCOMPARE(song->genre(), QStringLiteral("Folk"));
    QCOMPARE(song->duration(), 16000);
    QCOMPARE(song->durationText(), QStringLiteral("00:00:16"));
    QCOMPARE(song->sizeText(), AbstractTrack::formatSize(song->size()));
    QVERIFY(song->size() > 0);
    QVERIFY(QFile::exists(song->sourcePath()));
    QVERIFY(song->sourcePath().startsWith(m_touchFolder));
    QVERIFY(song->isTagEditable());
    QVERIFY(song->typeIcon().endsWith(QLatin1String("/device_ico/music_ico.png")));
    // The paths follow a change of the resource folder.
    const QString root = productResourceRoot();
    // The same track object is asked before and after the change, so an icon path stored at
    // construction would fail here. The old root is put back for the tests that follow.
    setProductResourceRoot(QStringLiteral("/elsewhere/skin"));
    QCOMPARE(song->typeIcon(), QStringLiteral("/elsewhere/skin/device_ico/music_ico.png"));
    setProductResourceRoot(root);
    QCOMPARE(song->typeIcon(), root + QStringLiteral("/device_ico/music_ico.png"));

    // A voice memo kept as a plain file has no database id; it gets one that
    // stays the same for that item across re-reads.
    MediaTrackMeta* memo = firstOfType(7);
    QVERIFY(memo);
    // A delete node identifies its track by this id, so 0 or a number that changes on a re-read
    // would make the node point at nothing or at another track.
    QVERIFY(memo->id() != 0);
    const qint64 memoId = memo->id();
    memo->reloadInfo();
    QCOMPARE(memo->id(), memoId);
    QVERIFY(memo->typeIcon().endsWith(QLatin1String("/device_ico/record_ico.png")));
}

void PlaylistsTest::timeAndSizeTexts_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("time");
    // 59500 ms plus the rounding half second is 60000 ms, a full minute; 59499 ms ends at 59999
    // and stays at 59 seconds.
    QTest::newRow("rounds up at 500 ms") << qint64(59500) << QStringLiteral("00:01:00");
    QTest::newRow("rounds down below") << qint64(59499) << QStringLiteral("00:00:59");
    QTest::newRow("hours") << qint64(3723000) << QStringLiteral("01:02:03");
    // Zero and negative lengths give an empty text and not "00:00:00", so an unknown duration
    // shows nothing.
    QTest::newRow("none") << qint64(0) << QString();
    QTest::newRow("negative") << qint64(-5) << QString();
}

void PlaylistsTest::timeAndSizeTexts()
{
    QFETCH(qint64, milliseconds);
    QFETCH(QString, time);
    QCOMPARE(AbstractTrack::formatDuration(milliseconds), time);
    // 3690988 / 1048576 is just above 3.52. The unit is 1048576 bytes, and zero still gets a text,
    // unlike a zero duration. These checks do not use the data row and simply repeat for each.
    QCOMPARE(AbstractTrack::formatSize(3690988), QStringLiteral("3.52M"));
    QCOMPARE(AbstractTrack::formatSize(1048576), QStringLiteral("1.00M"));
    QCOMPARE(AbstractTrack::formatSize(0), QStringLiteral("0.00M"));
}

void PlaylistsTest::sizeTextsAsTheNumberConversionWritesThem()
{
    // Halves of a hundredth (2^19 / 25 bytes apart), their neighbours, the
    // edges of the whole-number path, and a spread of ordinary sizes.
    QList<qint64> sizes {-1, 0, 1, 5242, 5243, 131072, 131071, 131073, 393216, 10485759, 10485760};
    // The term is 131072 * odd, an odd number of eighths of the unit. The first is 0.125, exactly
    // between 0.12 and 0.13, where a rounding rule shows; one byte to either side must go clearly
    // down or up.
    for (qint64 odd = 1; odd < 400; odd += 2) {
        const qint64 half = (qint64(1) << 19) * odd * 25 / 100;
        sizes << half - 1 << half << half + 1;
    }
    // The limit itself and both neighbours are included, so a comparison that is off by one at the
    // edge would be seen.
    const qint64 limit = qint64(1) << 44;
    sizes << limit - 1 << limit << limit + 1;
    // The fixed seed gives the same sizes on every run, so a failure can be repeated.
    QRandomGenerator random(20);
    for (int i = 0; i < 20000; ++i)
        sizes << qint64(random.bounded(quint64(1) << 36));
    // QString::number is the reference: whatever it does at a tie, formatSize has to do too.
    for (qint64 bytes : std::as_const(sizes))
        QCOMPARE(AbstractTrack::formatSize(bytes), QString::number(double(bytes) / 1048576.0, 'f', 2) + u'M');
}

void PlaylistsTest::exportNamesStayInsideTheFolder_data()
{
    QTest::addColumn<int>("mediaType");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("album");
    QTest::addColumn<QString>("genre");
    QTest::addColumn<int>("rule");  // -1 one folder, else bits 1 artist, 2 album, 4 genre
    QTest::addColumn<QString>("expected");

    QTest::newRow("one folder") << 1 << "Slack Water"
                                << "The Tidewater Trio"
                                << "Harbour Lights"
                                << "Jazz" << -1 << "/Music/Slack Water.mp3";
    // Colon and slash each become an underscore, so the artist "A/B" stays one folder and does not
    // turn into two.
    QTest::newRow("artist and album") << 1 << "Song: One"
                                      << "A/B"
                                      << "X"
                                      << "" << 3 << "/Music/A_B/X/Song_ One.mp3";
    // The folder order is genre, artist, album, whatever the order of the bits in the rule.
    QTest::newRow("genre first") << 1 << "Slack Water"
                                 << "Trio"
                                 << "Lights"
                                 << "Jazz" << 7 << "/Music/Jazz/Trio/Lights/Slack Water.mp3";
    // An album of blanks counts as empty too, so no folder is made from it although all three bits
    // are set.
    QTest::newRow("empty tags add nothing") << 1 << "Slack Water"
                                            << ""
                                            << "  "
                                            << "" << 7 << "/Music/Slack Water.mp3";
    QTest::newRow("empty title") << 1 << ""
                                 << ""
                                 << ""
                                 << "" << -1 << "/Music/Unknown.mp3";
    // A name made only of dots would mean the parent folder, so its dots become underscores.
    QTest::newRow("artist parent") << 1 << "Slack Water"
                                   << ".."
                                   << "X"
                                   << "" << 3 << "/Music/__/X/Slack Water.mp3";
    // Here the dots may stay: once the slash is replaced, ".._x" is an ordinary folder name.
    QTest::newRow("artist path") << 1 << "Slack Water"
                                 << "../x"
                                 << ""
                                 << "" << 1 << "/Music/.._x/Slack Water.mp3";
    QTest::newRow("title parent") << 1 << ".."
                                  << ""
                                  << ""
                                  << "" << -1 << "/Music/__.mp3";
    // The blanks are trimmed first, which leaves a single dot, and that is replaced like the
    // double one.
    QTest::newRow("album of dots and blanks") << 1 << "Slack Water"
                                              << ""
                                              << " . "
                                              << "" << 2 << "/Music/_/Slack Water.mp3";
    // Only the album bit is set, so the artist does not appear in the path. The first folder comes
    // from the kind of media.
    QTest::newRow("tv show by album") << 6 << "Pilot"
                                      << "Coastguard"
                                      << "Season 1"
                                      << "" << 2 << "/TV Shows/Season 1/Pilot.m4v";
    // A recording keeps its own texts (its genre is "Voice Memo").
    QTest::newRow("voice memo never sub folders") << 7 << ""
                                                  << ""
                                                  << ""
                                                  << "" << 7 << "/Voice Memos/20240312 093000.wav";
}

// Sets the preferences and the tags of a real device track for one data row, asks for the export
// name, and puts the tags back before anything is compared.
void PlaylistsTest::exportNamesStayInsideTheFolder()
{
    QFETCH(int, mediaType);
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(QString, album);
    QFETCH(QString, genre);
    QFETCH(int, rule);
    QFETCH(QString, expected);

    PreferencesGuard guard;
    currentPreferences.outputRule = rule < 0 ? 0 : 1;
    // The test for a positive rule is needed because -1 has all bits set and would otherwise
    // switch on all three folders. A rule of 3 gives artist and album without genre.
    currentPreferences.subFolderRule[0] = rule > 0 && (rule & 1);
    currentPreferences.subFolderRule[1] = rule > 0 && (rule & 2);
    currentPreferences.subFolderRule[2] = rule > 0 && (rule & 4);

    // A track of the device whose tags are changed in memory only.
    MediaTrackMeta* track = nullptr;
    AbstractPlaylist* source = listOfKind(mediaType == 7 ? 18 : 2);
    for (AbstractTrack* candidate : source->tracks(false)) {
        auto* meta = qobject_cast<MediaTrackMeta*>(candidate);
        // The suffix comes from the device file, so the track must have the one the row expects,
        // such as "mp3". The loop goes on after a match, so the last fitting track is used.
        if (meta && meta->mediaType() == mediaType && meta->sourcePath().endsWith(expected.section('.', -1)))
            track = meta;
    }
    QVERIFY(track);
    IPodMediaItem* item = track->mediaItem();
    // Taken before the setters run; the order title, artist, album, genre is the one used for
    // restoring below.
    const QStringList saved = {track->title(), track->artist(), track->album(), track->genre()};
    if (mediaType != 7) {
        QVERIFY(item->setTitle(title.toUtf8().constData()));
        QVERIFY(item->setArtist(artist.toUtf8().constData()));
        QVERIFY(item->setAlbum(album.toUtf8().constData()));
        QVERIFY(item->setGenre(genre.toUtf8().constData()));
        // The setters change the library's item, not the texts the track has read from it, so the
        // track has to read them again before it builds a name.
        track->reloadInfo();
    }
    // Kept in a variable and compared only at the end: a failed comparison here would leave the
    // function with the test's tags still in the item.
    const QString name = track->exportName();
    if (mediaType != 7) {
        // Back to what the database holds, so no later write stores the test's tags.
        item->setTitle(saved.at(0).toUtf8().constData());
        item->setArtist(saved.at(1).toUtf8().constData());
        item->setAlbum(saved.at(2).toUtf8().constData());
        item->setGenre(saved.at(3).toUtf8().constData());
    }
    item->endChanges();
    // Replaces the track objects, which still hold the test's texts. From here on the track
    // pointer must not be used.
    source->tracks(true);

    QCOMPARE(name, expected);
    const QString folder = m_dir.filePath(QStringLiteral("export"));
    // cleanPath resolves any ".." steps, so a name that climbs out loses the folder prefix. The
    // slash in the prefix keeps a sibling such as "export2" from passing.
    QVERIFY(QDir::cleanPath(folder + name).startsWith(folder + QLatin1Char('/')));
    QVERIFY(!name.split(QLatin1Char('/')).contains(QStringLiteral("..")));
}

void PlaylistsTest::suffixFromTheDevicePath()
{
    MediaTrackMeta* song = firstOfType(1);
    const QString title = song->title();
    // Only the part after the last dot counts, so the colons in front of it do not matter.
    QCOMPARE(song->fileNameWithSuffix(QStringLiteral("/Music"), QStringLiteral(":iPod_Control:Music:F00:X.mp3")),
             QStringLiteral("/Music/%1.mp3").arg(title));
    QCOMPARE(song->fileNameWithSuffix(QStringLiteral("/Music"), QString()),
             QStringLiteral("/Music/%1.Unknown").arg(title));
    // Without a dot the whole path is the suffix, cleaned like any name part.
    QCOMPARE(song->fileNameWithSuffix(QStringLiteral("/Music"), QStringLiteral(":iPod_Control:F00:X")),
             QStringLiteral("/Music/%1._iPod_Control_F00_X").arg(title));
    // A suffix can never carry a separator out of the folder.
    QCOMPARE(song->fileNameWithSuffix(QStringLiteral("/Music"), QStringLiteral("X.mp3/up")),
             QStringLiteral("/Music/%1.mp3_up").arg(title));
    // The last dot is the second one of the final "..", so the suffix is "/evil", and its slash
    // becomes an underscore.
    QCOMPARE(song->fileNameWithSuffix(QStringLiteral("/Music"), QStringLiteral("X.mp3/../../evil")),
             QStringLiteral("/Music/%1._evil").arg(title));
}

void PlaylistsTest::mediaTaskNodesByKind()
{
    // media type -> copy-task media kind
    const QList<QPair<int, int>> kinds = {{1, 1}, {2, 2}, {5, 3}, {6, 4}, {10, 5}, {3, 7}, {7, 8}};
    // Builds an export node and a delete node for one track of each media type and reads back what
    // they carry.
    for (const auto& [mediaType, kind] : kinds) {
        // Recordings are not in "All", so for type 7 their own list has to act as the owner.
        AbstractPlaylist* all = listOfKind(mediaType == 7 ? 18 : 2);
        MediaTrackMeta* track = firstOfType(mediaType);
        QVERIFY2(track, qPrintable(QString::number(mediaType)));
        QCOMPARE(track->exportTaskKind(), kind);
        // A new list for each round, so the export node is the head and the delete node comes
        // right behind it.
        TaskList list;
        const QString target = QStringLiteral("/tmp/out/") + track->title();
        // Only the songs are sent to iTunes here, so both values of the flag are covered by the
        // loop.
        tasklist_st* node = track->buildExportTask(&list.head, target, mediaType == 1);
        QVERIFY(node);
        QCOMPARE(list.head, node);
        QCOMPARE(node->type, int(TaskTrackToPC));
        QCOMPARE(node->item->kind, kind);
        QCOMPARE(node->item->to_itunes, mediaType == 1 ? 1 : 0);
        QCOMPARE(node->item->media_object, static_cast<void*>(track->mediaItem()));
        QCOMPARE(QString::fromUtf8(node->item->target), target);
        QCOMPARE(wide(node->item->name), track->title());
        QCOMPARE(node->item->status, int(TaskItemPending));

        // The delete node names the device, the track and the list.
        tasklist_st* removal = track->buildDeleteTask(&list.head);
        QVERIFY(removal);
        // The list adds its part to the node that the track built, so the device and owner are
        // checked only after this call.
        all->fillTaskInfo(removal);
        QCOMPARE(removal->type, int(TaskDeleteTrack));
        QCOMPARE(removal->item->device, m_touch);
        QCOMPARE(removal->item->item_id, track->id());
        QCOMPARE(removal->item->owner_playlist_id, all->id());
        QCOMPARE(wide(removal->item->name), track->title());
        QCOMPARE(node->next, removal);
    }

    // In a category list the delete node carries that list's id.
    AbstractPlaylist* music = listOfKind(4);
    // "All" has the id 0, which could also be an unset field. The Music list has a nonzero id, so
    // this shows that the owner comes from the list.
    TaskList list;
    tasklist_st* removal = music->tracks(false).first()->buildDeleteTask(&list.head);
    music->fillTaskInfo(removal);
    QCOMPARE(removal->item->owner_playlist_id, music->id());
    QCOMPARE(removal->item->device, m_touch);
}

void PlaylistsTest::cameraShotTrack()
{
    // A camera-shot video put on the device the way the camera roll is filled.
    const QString movie = touchFile(2);
    QVERIFY(!movie.isEmpty());
    const QString shot = m_dir.filePath(QStringLiteral("IMG_0100.MOV"));
    QVERIFY(QFile::copy(movie, shot));
    IPodCameraItem* item = nullptr;
    // The call returns 0 on success and hands back the new camera item, which the track below is
    // made from directly.
    QCOMPARE(m_touch->addCameraFile(shot.toUtf8().constData(), &item), 0);
    QVERIFY(item);
    QVERIFY(item->isVideo());

    MediaTrackCamera track(listOfKind(17), item);
    QCOMPARE(track.trackKind(), 2);
    QCOMPARE(track.mediaType(), 2);
    QCOMPARE(track.title(), QStringLiteral("IMG_0100.MOV"));
    QCOMPARE(track.size(), QFileInfo(shot).size());
    // The title is already the full file name, and the suffix is added as for any track, so the
    // extension appears twice.
    QCOMPARE(track.exportName(), QStringLiteral("/Camera Shot/IMG_0100.MOV.MOV"));
    QVERIFY(QFile::exists(track.sourcePath()));
    QVERIFY(!track.isTagEditable());

    TaskList list;
    tasklist_st* node = track.buildExportTask(&list.head, QStringLiteral("/tmp/x.mov"), false);
    QVERIFY(node);
    QCOMPARE(node->type, int(TaskCameraShotToPC));
    QCOMPARE(node->item->kind, int(TaskKindCameraVideo));
    QCOMPARE(node->item->media_object, static_cast<void*>(item));
    QCOMPARE(track.buildDeleteTask(&list.head)->type, int(TaskDeleteTrack));

    // The caller owns the request that previewData() returns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<TrackSelectMsgData> request(track.previewData());
    QVERIFY(request);
    QCOMPARE(request->mediaType, 2);
    QCOMPARE(request->source, track.sourcePath());
    // The request names its device by the address of the device object, written as a number.
    QCOMPARE(request->deviceId, qint64(reinterpret_cast<intptr_t>(m_touch)));
    QCOMPARE(request->pictureWidth, 0);
}

void PlaylistsTest::photoTracksExportAndDelete()
{
    PhotoPlaylist album(m_touchDevice, nullptr, devicefixture::libraryList(m_touch, 3));
    PhotoPlaylist roll(m_touchDevice, nullptr, devicefixture::libraryList(m_touch, 9));
    auto* picture = qobject_cast<PhotoTrack*>(album.tracks(true).first());
    auto* shot = qobject_cast<PhotoTrack*>(roll.tracks(true).first());
    QVERIFY(picture && shot);

    // An album picture reports -1 for a size or duration it does not know, while a camera roll
    // shot has a real file and a size.
    QCOMPARE(picture->size(), -1);
    QCOMPARE(picture->duration(), -1);
    QCOMPARE(picture->mediaType(), 0);
    QCOMPARE(picture->albumName(), QStringLiteral("Harbour Walk"));
    QCOMPARE(picture->exportName(), QStringLiteral("/Picture/Harbour Walk/%1.jpg").arg(picture->title()));
    QVERIFY(shot->size() > 0);
    QCOMPARE(shot->exportName(), QStringLiteral("/Camera Roll/IMG_0001.JPG"));
    QVERIFY(QFile::exists(shot->sourcePath()));
    // A picture has no preview request, so callers have to expect null from previewData().
    QCOMPARE(picture->previewData(), nullptr);

    // Pictures never go to iTunes.
    TaskList list;
    QCOMPARE(picture->buildExportTask(&list.head, QStringLiteral("/tmp/a.jpg"), true), nullptr);
    QCOMPARE(shot->buildExportTask(&list.head, QStringLiteral("/tmp/b.jpg"), true), nullptr);
    // A refusal must not leave a half-built node behind: the list is as empty as before both
    // calls.
    QCOMPARE(list.head, nullptr);

    tasklist_st* node = picture->buildExportTask(&list.head, QStringLiteral("/tmp/a.jpg"), false);
    QVERIFY(node);
    QCOMPARE(node->type, int(TaskAlbumPhotoToPC));
    QCOMPARE(node->item->kind, int(TaskKindAlbumPicture));
    // The object in the node depends on the track: the photo for an album picture, the camera item
    // for a roll shot. The task type tells which of the two it is.
    QCOMPARE(node->item->media_object, static_cast<void*>(picture->photo()));
    QCOMPARE(node->item->to_itunes, 0);
    node = shot->buildExportTask(&list.head, QStringLiteral("/tmp/b.jpg"), false);
    QCOMPARE(node->type, int(TaskCameraRollToPC));
    QCOMPARE(node->item->kind, int(TaskKindCameraRollPicture));
    QCOMPARE(node->item->media_object, static_cast<void*>(shot->cameraItem()));

    TaskList removals;
    tasklist_st* removal = picture->buildDeleteTask(&removals.head);
    album.fillTaskInfo(removal);
    QCOMPARE(removal->type, int(TaskDeletePhoto));
    QCOMPARE(removal->item->device, m_touch);
    QCOMPARE(removal->item->item_id, picture->id());
    QCOMPARE(removal->item->owner_playlist_id, album.id());
    // Photo deletes carry the album's name as UTF-8 in addition to its id.
    QCOMPARE(QString::fromUtf8(removal->item->owner_album), QStringLiteral("Harbour Walk"));

    // Albums only take and move pictures between user albums.
    QVERIFY(!roll.addTracksToPlaylists({shot}, {&album}));
    QVERIFY(!roll.moveTracksToPlaylists({shot}, {&album}));
}

void PlaylistsTest::cachedTracks()
{
    const QString song = touchFile(1);
    const QString movie = touchFile(2);
    const QString upper = m_dir.filePath(QStringLiteral("cache/tone.M4R"));
    const QString lower = m_dir.filePath(QStringLiteral("cache/tone.m4r"));
    const QString video = m_dir.filePath(QStringLiteral("cache/clip.m4v"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("cache"))));
    QVERIFY(QFile::copy(touchFile(3), upper));
    // The two names differ only in case, and QFile::copy does not overwrite. The test therefore
    // needs a file system that keeps them apart.
    QVERIFY(QFile::copy(touchFile(3), lower));
    QVERIFY(QFile::copy(movie, video));
    Q_UNUSED(song);

    // These tracks belong to no list and no device, only to a file, which is why the preview
    // request at the end has the device id 0.
    MediaTrackCache tone(nullptr, 7, lower);
    MediaTrackCache toneUpper(nullptr, 8, upper);
    MediaTrackCache clip(nullptr, 9, video);
    for (MediaTrackCache* track : {&tone, &toneUpper, &clip}) {
        // Creating the track does not read the file. The type, title and duration checked below
        // are there only after loadInfoInBackground().
        QVERIFY(!track->isInfoLoaded());
        track->loadInfoInBackground();
        QVERIFY(track->isInfoLoaded());
    }
    QCOMPARE(tone.mediaType(), 3);
    // The suffix is compared with its case: ".m4r" makes a ringtone (3), while ".M4R" falls
    // through to plain audio (1).
    QCOMPARE(toneUpper.mediaType(), 1);
    QCOMPARE(clip.mediaType(), 2);
    // The title comes from the tags in the file, not from its name "tone".
    QCOMPARE(tone.title(), QStringLiteral("Foghorn"));
    QCOMPARE(tone.artist(), QStringLiteral("Harborline"));
    QCOMPARE(tone.size(), QFileInfo(lower).size());
    QCOMPARE(tone.duration(), 5000);
    QCOMPARE(tone.trackKind(), 4);
    // No media folder in front, unlike a device track, and the suffix keeps the case of the file.
    QCOMPARE(tone.exportName(), QStringLiteral("/Foghorn.m4r"));
    QCOMPARE(toneUpper.exportName(), QStringLiteral("/Foghorn.M4R"));
    QCOMPARE(tone.sourcePath(), lower);

    // To the PC there is nothing to copy; to iTunes one type 9 node.
    TaskList list;
    QCOMPARE(tone.buildExportTask(&list.head, QStringLiteral("/pc/Foghorn.m4r"), false), nullptr);
    QCOMPARE(tone.buildDeleteTask(&list.head), nullptr);
    QCOMPARE(list.head, nullptr);
    tasklist_st* node = tone.buildExportTask(&list.head, QStringLiteral("/itunes/Foghorn.m4r"), true);
    QVERIFY(node);
    QCOMPARE(node->type, int(TaskCacheToITunes));
    QCOMPARE(wide(node->item->cache_path), lower);
    QCOMPARE(wide(node->item->cache_target), QStringLiteral("/itunes/Foghorn.m4r"));
    QCOMPARE(wide(node->item->cache_title), QStringLiteral("Foghorn"));
    QCOMPARE(wide(node->item->cache_name), QStringLiteral("Foghorn"));
    QCOMPARE(node->item->cache_duration_ms, 5000);
    QCOMPARE(node->item->cache_media_class, int(TaskCacheRingtone));
    QCOMPARE(node->item->cache_file_size, tone.size());
    // The class follows the media type found above: 3 gives ringtone, 2 gives video, and the
    // upper-case file, taken as type 1, gives other.
    QCOMPARE(clip.buildExportTask(&list.head, QString(), true)->item->cache_media_class, int(TaskCacheVideo));
    QCOMPARE(toneUpper.buildExportTask(&list.head, QString(), true)->item->cache_media_class, int(TaskCacheOther));

    std::unique_ptr<TrackSelectMsgData> request(tone.previewData());
    QVERIFY(request);
    // A cached file is marked with this prefix, while a device track passes its bare path.
    QCOMPARE(request->source, QStringLiteral("ufile:") + lower);
    QCOMPARE(request->deviceId, qint64(0));
    QCOMPARE(request->mediaType, 3);
}

void PlaylistsTest::previewRequests()
{
    MediaTrackMeta* song = firstOfType(1);
    std::unique_ptr<TrackSelectMsgData> request(song->previewData());
    QVERIFY(request);
    QCOMPARE(request->mediaType, 1);
    QCOMPARE(request->source, song->sourcePath());
    QCOMPARE(request->deviceId, qint64(reinterpret_cast<intptr_t>(m_touch)));
    // The picture object is there even if the track has no cover art; its size is compared only
    // when a width was given.
    QVERIFY(request->picture);
    QVERIFY(!request->fromVideoList);
    QCOMPARE(request->hasNext, 0);

    // The songs carry cover art: the picture has the size the device gave.
    if (request->pictureWidth > 0)
        QCOMPARE(request->picture->width(), request->pictureWidth);

    // A request that nobody has filled must read as empty, with false flags and null pointers, so
    // that a receiver can test its fields.
    const TrackSelectMsgData blank;
    QVERIFY(!blank.fromVideoList && !blank.fromMemory);
    QCOMPARE(blank.deviceId, qint64(0));
    QVERIFY(!blank.picture && !blank.videoItem && blank.source.isEmpty());
}

void PlaylistsTest::removeTracksReportsTheTaskResult()
{
    AbstractPlaylist* music = listOfKind(4);
    // Without a task runner nothing is deleted and nothing reported as deleted.
    AbstractPlaylist::setTaskRunner(AbstractPlaylist::TaskRunner());
    // Without a runner the call has to return false; reporting success would make the tracks look
    // deleted while all ten are still there.
    QVERIFY(!music->removeTracks(music->tracks(true).mid(0, 2), nullptr));
    QCOMPARE(music->tracks(true).size(), 10);
    // Taken after the last reload in this test, so the pointers stay good for all the calls below.
    const QList<AbstractTrack*> two = music->tracks(false).mid(0, 2);

    int runs = 0;
    QList<int> types;
    // Index of the node that the runner marks as failed; -1 matches no node.
    int failAt = -1;
    // Stands in for the real task run: it checks what removeTracks put into the nodes and sets a
    // status on each. It captures local variables by reference, so it has to be taken out again
    // before the function ends.
    AbstractPlaylist::setTaskRunner([&](tasklist_st* list, bool toiTunes, QWidget*) {
        ++runs;
        types.clear();
        int i = 0;
        for (tasklist_st* node = list; node; node = node->next, ++i) {
            types.append(node->type);
            if (node->item->device != m_touch || node->item->owner_playlist_id != music->id() || toiTunes)
                return false;
            node->item->status = i == failAt ? TaskItemFailed : TaskItemSucceeded;
        }
        return true;
    });
    // The null entry is skipped and does not end the list: three entries make two nodes.
    const QList<AbstractTrack*> withNull = {two.at(0), nullptr, two.at(1)};
    QVERIFY(music->removeTracks(withNull, nullptr));
    QCOMPARE(runs, 1);
    QCOMPARE(types, QList<int>({7, 7}));

    failAt = 1;
    // The runner itself returns true here. The failure is only in the status of the second node,
    // so removeTracks has to look at each node's result.
    QVERIFY(!music->removeTracks(two, nullptr));

    // An empty selection still runs the (empty) task.
    QVERIFY(music->removeTracks({}, nullptr));
    // One run for the list with the null entry, one with the failing node and one for the empty
    // selection.
    QCOMPARE(runs, 3);
    QVERIFY(types.isEmpty());

    // A list of a device that is not connected never runs a task.
    PhotoPlaylist detached(nullptr, nullptr, nullptr);
    // The result is false and the run count stays at 3, so the missing device is noticed before
    // the runner is called.
    QVERIFY(!detached.removeTracks(two, nullptr));
    QCOMPARE(runs, 3);
    AbstractPlaylist::setTaskRunner(AbstractPlaylist::TaskRunner());
}

void PlaylistsTest::retitleRefusedKeepsTheOldTitle()
{
    AllTrackPlaylist all(m_classicDevice, m_model);
    auto* track = qobject_cast<MediaTrackMeta*>(all.tracks(true).first());
    QVERIFY(track);
    const QString old = track->title();
    // The same title is accepted without a write (this device would refuse one).
    QVERIFY(track->setTitle(old));
    // An empty title is refused as such, before the question whether the device can be written.
    QVERIFY(!track->setTitle(QString()));
    QVERIFY(!track->setTitle(QStringLiteral("Renamed")));
    QCOMPARE(track->title(), old);
    // Reads the texts from the library's item again, which shows that the refused title did not
    // stay there either.
    track->reloadInfo();
    QCOMPARE(track->title(), old);
}

void PlaylistsTest::retitleAcceptedSurvivesReparse()
{
    AbstractPlaylist* music = listOfKind(4);
    auto* track = qobject_cast<MediaTrackMeta*>(music->tracks(true).first());
    QVERIFY(track);
    // The id is what links the track to its successor: the reload and refresh below replace the
    // track objects, so the pointer is no use afterwards.
    const qint64 id = track->id();
    QVERIFY(track->setTitle(QStringLiteral("Slack Water (Live)")));
    QCOMPARE(track->title(), QStringLiteral("Slack Water (Live)"));

    DeviceDBStatus_st status {};
    QVERIFY(m_touch->reloadDatabase(&status));
    // The reload renews the library's data, and the wrapper has to build its lists from that. The
    // loop below therefore looks the list up again and does not use the earlier pointers.
    m_touchDevice->refresh();
    // Without this flag the loop would pass even if no track had the id any more.
    bool found = false;
    for (AbstractTrack* reread : listOfKind(2)->tracks(true)) {
        if (reread->id() == id) {
            QCOMPARE(reread->title(), QStringLiteral("Slack Water (Live)"));
            found = true;
        }
    }
    QVERIFY(found);
}

void PlaylistsTest::albumRenameMovesTheExportFolder()
{
    PhotoPlaylist album(m_touchDevice, nullptr, devicefixture::libraryList(m_touch, 3));
    auto* picture = qobject_cast<PhotoTrack*>(album.tracks(true).first());
    // An album may keep its own name; the check for duplicates must not count the album itself.
    QVERIFY(album.setName(QStringLiteral("Harbour Walk")));
    // A second album of the same name is refused.
    wchar_t* other = dupWideString(QStringLiteral("Pier"));
    IPodPlaylist* pier = nullptr;
    QCOMPARE(m_touch->createPlaylist(other, &pier, 3, 0), 0);
    // The copy belongs to the caller and is no longer needed once the playlist exists.
    free(other);
    QVERIFY(!album.setName(QStringLiteral("Pier")));
    QCOMPARE(album.name(), QStringLiteral("Harbour Walk"));

    QVERIFY(album.setName(QStringLiteral("Quay")));
    QCOMPARE(album.name(), QStringLiteral("Quay"));
    QCOMPARE(album.displayName(), QStringLiteral("Quay (5)"));
    // The picture was made before the rename, so its export folder has to be taken from the album
    // at the time of the call.
    QCOMPARE(picture->exportName(), QStringLiteral("/Picture/Quay/%1.jpg").arg(picture->title()));

    // The camera roll is not a user album: no rename.
    PhotoPlaylist roll(m_touchDevice, nullptr, devicefixture::libraryList(m_touch, 9));
    QVERIFY(!roll.setName(QStringLiteral("Roll")));
}

QTEST_MAIN(PlaylistsTest)
#include "test_playlists.moc"
