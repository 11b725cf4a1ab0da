/*
 * Checks a track table model from loading a playlist to what a view shows: cell texts and roles,
 * sorting, search, the genre, artist and album lists, check boxes, sums, selection and signals.
 * Rows enter through loadTracks into itemModel(), a search and then the three browser choices
 * narrow them, and viewModel() holds what is left, so the tests compare by displayed text and look
 * row numbers up by title. A search limits the genres offered, a genre the artists, an artist the
 * albums. Tests that need the lower lists reset after a change call followBrowserResets before the
 * first load. Signal spies are set up after the steps whose signals must not be counted.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "browserresets.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackitem.h"
#include "core/library/trackitemroles.h"
#include "datadevice.h"
#include "dataplaylist.h"
#include "datatrack.h"
#include "tracks/model/mediatrackfilteritem.h"
#include "tracks/model/mediatrackfilteritemmodel.h"
#include "tracks/model/mediatrackfiltermodel.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/mediatracksearchmodel.h"

namespace {

// Typed as qint64 so that products such as 21 * MiB are 64-bit and compare directly with the
// model's sums, since QCOMPARE wants the same type on both sides.
constexpr qint64 MiB = 1048576;

// A small library: two rock artists, a jazz artist, a track without tags.
QList<TrackFields> library()
{
    // Each entry gives title, artist, album, genre, size in bytes and duration in milliseconds.
    // Many tests count on these figures: six rows, 21 MiB, 920000 ms, three rows of "Rock", and
    // four genres and four artists when the empty one is counted. A changed or added entry shifts
    // those expectations throughout.
    return {
        fields("Blue Road", "Ann", "Roads", "Rock", 5 * MiB, 200000),
        fields("Red Sky", "Ann", "Skies", "Rock", 4 * MiB, 180000),
        fields("NIGHT TRAIN", "Bob", "Trains", "Rock", 6 * MiB, 240000),
        fields("Slow Walk", "Cleo", "Walks", "Jazz", 3 * MiB, 150000),
        fields("Old Tune", "Cleo", "Tunes", "Classic Rock", 2 * MiB, 120000),
        fields("Untagged", "", "", "", MiB, 30000),
    };
}

// Reads one column from top to bottom as the model stands at this moment, so the result follows
// its current order and filtering. An empty model gives an empty list. With ObjectRole it fetches
// the values behind a browser list's labels.
QStringList column(const QAbstractItemModel* model, int column, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data(role).toString();
    return texts;
}

QStringList titles(const MediaTrackModel& model)
{
    return column(model.viewModel(), MediaTrackModel::TitleColumn);
}

// For tests where it matters which rows are shown but not their order. QString sorting is by
// character code, capitals before small letters, so an expected list has to be written in that
// order.
QStringList sortedTitles(const MediaTrackModel& model)
{
    QStringList t = titles(model);
    t.sort();
    return t;
}

// Matches the whole label, so "Rock" does not land on "Classic Rock". A missing label gives an
// invalid index, which the model takes as no choice at all: a misspelt text leaves the earlier
// choice standing.
QModelIndex listRow(const MediaTrackFilterItemModel* list, const QString& text)
{
    for (int row = 0; row < list->rowCount(); ++row) {
        const QModelIndex index = list->index(row, 0);
        if (index.data().toString() == text)
            return index;
    }
    return QModelIndex();
}

// Gives -1 when the title is filtered out or absent, and the first row when a title occurs twice.
// The number holds only until the next sort, search, choice or reload.
int rowOfTitle(const MediaTrackModel& model, const QString& title)
{
    return int(titles(model).indexOf(title));
}

// The library loaded into a model, and the row of one title as the view shows it.
struct LoadedRow
{
    // The body runs after all members are built, so the pointers and the row are filled from a
    // loaded model. Use a title from library(): another one leaves row at -1.
    explicit LoadedRow(const QString& title)
        : playlist(nullptr, library())
    {
        model.loadTracks(&playlist);
        view = model.viewModel();
        row = rowOfTitle(model, title);
        track = static_cast<DataTrack*>(model.trackAt(row));
    }

    // Members are built in this order and destroyed in reverse, so the playlist is there before
    // the model loads it and is still there while the model is torn down. Keep it above the model.
    DataPlaylist playlist;
    MediaTrackModel model;
    QAbstractItemModel* view = nullptr;
    int row = -1;
    // The cast to DataTrack gives access to the test-side members, such as refuseRename,
    // renameCalls and source. It holds because the rows come from a DataPlaylist.
    DataTrack* track = nullptr;
};

}  // namespace

// Qt Test runs each private slot as a test of its own, in the order declared. A slot ending in
// _data is not a test but fills the table for the slot of the same name, which then runs once per
// table row.
class TestMediaTrackModel : public QObject
{
    Q_OBJECT

private slots:
    void textsOfSizeAndDuration_data();
    void textsOfSizeAndDuration();
    void headersAndCells();
    void loadSignalOrder();
    void loadSkipsNonMediaAndUsesRememberedStates();
    void sortsSizeAndDurationAsNumbers();
    void browserListOrderAndLabels();
    void browserNarrowsGenreThenArtist();
    void browserFilterMatching();
    void search_data();
    void search();
    void searchSurvivesReload();
    void checkCommandsKeepHiddenRows();
    void checkSelectedAndToggle();
    void headerCheckStateAndSums();
    void heldTotalsFollowTheShownRows();
    void browserResetsReportOneChange();
    void selectionOneIndexPerRow();
    void selectionFollowsFiltering();
    void currentIndexSeenByReceiver();
    void titleEdits();
    void titleEditsUnderASearch();
    void refreshTrackRow();
    void sumsFollowAReadAgainTrack();
    void foreignIndexes();
    void modelsStayConsistentThroughEveryChange();
    void cellItemsAndStoredValuesFollowTheRows();
    void cellRolesReadAtOnceMatchOneByOne();
    void searchKeysFoldAndReuseTexts();
};

void TestMediaTrackModel::textsOfSizeAndDuration_data()
{
    // The values streamed below must have exactly the column's type, which is why plain numbers
    // are wrapped in qint64(). The column names are the ones QFETCH asks for in the test.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<QString>("durationText");
    // 59500 ms is 59.5 seconds and is shown as a full minute, while 59499 ms in the next row stays
    // at 59 seconds. The pair pins the exact point where rounding turns.
    QTest::newRow("rounds up at 500 ms") << qint64(MiB) << qint64(59500) << "1.00M"
                                         << "00:01:00";
    QTest::newRow("rounds down below") << qint64(3690988) << qint64(59499) << "3.52M"
                                       << "00:00:59";
    // A duration of zero gives an empty text rather than "00:00:00", while a size of zero still
    // gets its number.
    QTest::newRow("no duration") << qint64(0) << qint64(0) << "0.00M"
                                 << "";
    // 9.5 * MiB is 9961472 exactly, so the cast loses nothing. 3723000 ms is 3600 + 120 + 3
    // seconds, one in each place of the text.
    QTest::newRow("hours") << qint64(9.5 * MiB) << qint64(3723000) << "9.50M"
                           << "01:02:03";
}

void TestMediaTrackModel::textsOfSizeAndDuration()
{
    QFETCH(qint64, size);
    QFETCH(qint64, duration);
    QFETCH(QString, sizeText);
    QFETCH(QString, durationText);
    QCOMPARE(AbstractTrack::formatSize(size), sizeText);
    QCOMPARE(AbstractTrack::formatDuration(duration), durationText);

    // The cells show the track's texts.
    DataPlaylist playlist(nullptr, {fields("T", "A", "B", "G", size, duration)});
    MediaTrackModel model;
    model.loadTracks(&playlist);
    QCOMPARE(model.viewModel()->index(0, MediaTrackModel::SizeColumn).data().toString(), sizeText);
    QCOMPARE(model.viewModel()->index(0, MediaTrackModel::DurationColumn).data().toString(), durationText);
}

void TestMediaTrackModel::headersAndCells()
{
    // The blanks around artist, album and genre are deliberate: the cell, the sort key and the
    // filter key are checked against them separately below.
    DataPlaylist playlist(nullptr, {fields("Title", "  Ann  ", " Roads", "Rock ", 5 * MiB, 200000)});
    MediaTrackModel model;
    // The headers are set by this call and are read before anything is loaded, so the nine columns
    // are there on an empty model too.
    model.setupHeader();
    QAbstractItemModel* view = model.viewModel();
    QCOMPARE(view->columnCount(), 9);
    QStringList headers;
    for (int c = 0; c < 9; ++c)
        headers << view->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"", "Type", "Title", "Artist", "Album", "Genre", "Size", "Duration", ""}));

    model.loadTracks(&playlist);
    QCOMPARE(model.rowCount(), 1);
    AbstractTrack* track = playlist.tracks(false).first();
    QCOMPARE(model.trackAt(0), track);

    // Column 0 carries the check box: it can be ticked but not edited as text. Its state is
    // compared as a number, where 2 is Qt::Checked, and its ObjectRole holds the address of the
    // row's track.
    const QModelIndex check = view->index(0, 0);
    QVERIFY(check.flags() & Qt::ItemIsUserCheckable);
    QVERIFY(!(check.flags() & Qt::ItemIsEditable));
    QCOMPARE(check.data(Qt::CheckStateRole).toInt(), 2);
    QCOMPARE(check.data(ObjectRole).toULongLong(), quint64(quintptr(track)));
    QVERIFY(view->index(0, MediaTrackModel::TitleColumn).flags() & Qt::ItemIsEditable);
    for (int c : {6, 7, 8})
        QVERIFY(!(view->index(0, c).flags() & Qt::ItemIsEditable));
    // 0x82 is Qt::AlignRight (0x02) together with Qt::AlignVCenter (0x80), so sizes and durations
    // line up on the right.
    for (int c : {6, 7})
        QCOMPARE(view->index(0, c).data(Qt::TextAlignmentRole).toInt(), 0x82);

    // Blanks stay in the cell; only the filter key is trimmed.
    QCOMPARE(view->index(0, MediaTrackModel::ArtistColumn).data().toString(), QString("  Ann  "));
    QCOMPARE(view->index(0, MediaTrackModel::ArtistColumn).data(FilterKeyRole).toString(), QString("Ann"));
    QCOMPARE(view->index(0, MediaTrackModel::AlbumColumn).data(FilterKeyRole).toString(), QString("Roads"));
    QCOMPARE(view->index(0, MediaTrackModel::GenreColumn).data(FilterKeyRole).toString(), QString("Rock"));
    QCOMPARE(view->index(0, MediaTrackModel::ArtistColumn).data(SortKeyRole).toString(), QString("  Ann  "));
    // The type matters as well as the value: a text as sort key would compare character by
    // character and put 10 before 9.
    QCOMPARE(view->index(0, MediaTrackModel::SizeColumn).data(SortKeyRole).metaType().id(), int(QMetaType::LongLong));
    QCOMPARE(view->index(0, MediaTrackModel::SizeColumn).data(SortKeyRole).toLongLong(), 5 * MiB);
    QCOMPARE(view->index(0, MediaTrackModel::DurationColumn).data(SortKeyRole).toLongLong(), qint64(200000));
    // A load on its own fills only the genre list. The artist list stays empty until a genre row
    // is chosen, as followBrowserResets is not used here. Row 0 of the genre list is "All", so the
    // first real value sits in row 1.
    QCOMPARE(model.artistListModel()->rowCount(), 0);
    QCOMPARE(model.genreListModel()->index(1, 0).data().toString(), QString("Rock"));

    // Every cell leads back to the row's track.
    for (int c = 0; c < 9; ++c) {
        AbstractTrackItem* item = model.itemFromIndex(view->index(0, c));
        QVERIFY(item);
        QCOMPARE(item->track(), track);
    }
}

void TestMediaTrackModel::loadSignalOrder()
{
    DataPlaylist first(nullptr, library());
    DataPlaylist second(nullptr, library());
    MediaTrackModel model;
    // All the handlers append to one list, which records the order across different signals.
    // Separate spies would give only a count for each.
    QStringList order;
    int rowsAtModelChanged = -1;
    connect(&model, &MediaTrackModel::modelSourcePreChanged, this, [&] { order << "pre"; });
    connect(&model, &MediaTrackModel::reLoadData, this, [&] { order << "reload"; });
    connect(&model, &MediaTrackModel::modelChanged, this, [&] {
        order << "changed";
        // The row count is taken inside the handler, to show that receivers of modelChanged
        // already find the new rows in place.
        rowsAtModelChanged = model.rowCount();
    });
    connect(&model, &MediaTrackModel::genreFilterModelUpdated, this, [&] { order << "genres"; });
    connect(&model, &MediaTrackModel::modelSourceChanged, this, [&] { order << "source"; });
    QSignalSpy trackSpy(&model, &MediaTrackModel::trackChanged);

    model.loadTracks(&first);
    QCOMPARE(order, QStringList({"pre", "changed", "genres", "source"}));
    QCOMPARE(rowsAtModelChanged, 6);

    // Loading the same playlist a second time adds "reload" between "pre" and "changed". Loading a
    // different one, further down, does not.
    order.clear();
    model.loadTracks(&first);
    QCOMPARE(order, QStringList({"pre", "reload", "changed", "genres", "source"}));
    QCOMPARE(first.loadCount(), 2);  // re-read from the playlist each time

    order.clear();
    model.loadTracks(&second);
    QCOMPARE(order, QStringList({"pre", "changed", "genres", "source"}));
    QCOMPARE(model.lastPlaylist(), &second);
    // Building rows is no user change.
    QCOMPARE(trackSpy.count(), 0);
    QCOMPARE(model.rowCount(), 6);
}

void TestMediaTrackModel::loadSkipsNonMediaAndUsesRememberedStates()
{
    DataDevice device;
    MediaTrackModel model;
    // The playlist gets a device and two extra entries: 6 + 2 = 8 tracks, of which the model shows
    // only the 6 media rows.
    DataPlaylist playlist(&device, library(), 2, &model);
    model.loadTracks(&playlist);
    QCOMPARE(playlist.tracks(false).size(), 8);
    QCOMPARE(model.rowCount(), 6);  // the two pictures are left out
    QCOMPARE(model.checkedIndexes().size(), 6);

    // Clear one row's box, save the states as the controller does before a
    // switch, go elsewhere and come back: the row stays cleared.
    const int row = rowOfTitle(model, "Red Sky");
    model.viewModel()->setData(model.viewModel()->index(row, 0), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(model.trackAt(row)->checkState(), 0);
    // The states have to be saved before the switch, because coming back builds new track objects
    // that can take their state only from the device.
    playlist.saveCheckStates();
    DataPlaylist other(&device, {fields("Else", "X", "Y", "Z")}, 0, &model);
    model.loadTracks(&other);
    QCOMPARE(model.rowCount(), 1);
    model.loadTracks(&playlist);  // new track objects, states from the device
    // The row is looked up again because the list was rebuilt. Both the cell and the track must
    // say unchecked, and five of the six boxes remain ticked.
    const int again = rowOfTitle(model, "Red Sky");
    QCOMPARE(model.viewModel()->index(again, 0).data(Qt::CheckStateRole).toInt(), 0);
    QCOMPARE(model.trackAt(again)->checkState(), 0);
    QCOMPARE(model.checkedIndexes().size(), 5);
}

void TestMediaTrackModel::sortsSizeAndDurationAsNumbers()
{
    // As text "10.00M" < "9.50M" and "01:00:00" (a 25-hour book) < "02:00:00".
    DataPlaylist playlist(nullptr,
                          {fields("ten", "", "", "", 10 * MiB, 7200000),
                           fields("nine and a half", "", "", "", qint64(9.5 * MiB), 90000000),
                           fields("small", "", "", "", 100000, 60000)});
    MediaTrackModel model;
    model.loadTracks(&playlist);
    model.viewModel()->sort(MediaTrackModel::SizeColumn, Qt::AscendingOrder);
    QCOMPARE(titles(model), QStringList({"small", "nine and a half", "ten"}));
    model.viewModel()->sort(MediaTrackModel::SizeColumn, Qt::DescendingOrder);
    QCOMPARE(titles(model), QStringList({"ten", "nine and a half", "small"}));
    model.viewModel()->sort(MediaTrackModel::DurationColumn, Qt::AscendingOrder);
    QCOMPARE(titles(model), QStringList({"small", "ten", "nine and a half"}));
    // The rows stay tied to their tracks after sorting.
    QCOMPARE(model.trackAt(2)->title(), QString("nine and a half"));
    QCOMPARE(model.itemAt(0)->track()->title(), QString("small"));
}

void TestMediaTrackModel::browserListOrderAndLabels()
{
    // Three tracks give three genres, one of them empty, but only two artists once the blanks are
    // cut. The third value in each record is the album, left empty.
    DataPlaylist playlist(nullptr,
                          {fields("1", " Zed ", "", "b"), fields("2", "Zed", "", ""), fields("3", "Amy", "", "a")});
    MediaTrackModel model;
    model.loadTracks(&playlist);
    MediaTrackFilterItemModel* genres = model.genreListModel();
    // The empty value counts as a value and sorts last.
    QCOMPARE(column(genres, 0), QStringList({"All (3 Genres)", "a", "b", "Unknown Genre"}));
    QCOMPARE(genres->headerData(0, Qt::Horizontal).toString(), QString("Genres"));
    QCOMPARE(genres->valueCount(), 3);
    QVERIFY(static_cast<MediaTrackFilterItem*>(genres->item(0))->isAllRow());
    // "Unknown Genre" is only the label; the value behind the row is the empty string, and that is
    // what the filter compares.
    QCOMPARE(static_cast<MediaTrackFilterItem*>(genres->item(3))->value(), QString());

    // Choosing "All" in the genre list is what fills the artist list here, since nothing else
    // passes the change down.
    model.onGenreItemSelected(genres->index(0, 0), QModelIndex());
    // " Zed " and "Zed" are one artist: the list holds trimmed texts.
    QCOMPARE(column(model.artistListModel(), 0), QStringList({"All (2 Artists)", "Amy", "Zed"}));
    // ObjectRole gives the plain value of a list row. mid(1) skips the "All" row, which stands for
    // no single value.
    QCOMPARE(column(model.artistListModel(), 0, ObjectRole).mid(1), QStringList({"Amy", "Zed"}));

    // No values: a single "All" row.
    DataPlaylist empty(nullptr, {});
    // The choices are made from the top down, since the album list is filled only after a genre
    // and then an artist row has been chosen.
    model.loadTracks(&empty);
    model.onGenreItemSelected(model.genreListModel()->index(0, 0), QModelIndex());
    model.onArtistItemSelected(model.artistListModel()->index(0, 0), QModelIndex());
    QCOMPARE(column(model.albumListModel(), 0), QStringList({"All (0 Albums)"}));

    // Re-labelling keeps the words and the count.
    model.loadTracks(&playlist);
    genres->retranslate("Styles", "Unknown Style");
    QCOMPARE(genres->index(0, 0).data().toString(), QString("All (3 Styles)"));
    QCOMPARE(genres->index(3, 0).data().toString(), QString("Unknown Style"));
    QCOMPARE(genres->headerData(0, Qt::Horizontal).toString(), QString("Styles"));
    // Puts the model's own words back, replacing "Styles" set just above. The count of 3 comes
    // through both changes.
    model.retranslateBrowserLists();
    QCOMPARE(genres->index(0, 0).data().toString(), QString("All (3 Genres)"));

    // Genres differing only in letter case are two entries.
    DataPlaylist cased(nullptr, {fields("1", "", "", "Pop"), fields("2", "", "", "pop"), fields("3", "", "", "Pop")});
    model.loadTracks(&cased);
    QStringList values = column(genres, 0, ObjectRole).mid(1);
    // Sorted before comparing so that the test does not depend on how the list orders two values
    // that differ only in case. In this sort "P" comes before "p".
    values.sort();
    QCOMPARE(values, QStringList({"Pop", "pop"}));
    QCOMPARE(genres->index(0, 0).data().toString(), QString("All (2 Genres)"));
}

void TestMediaTrackModel::browserNarrowsGenreThenArtist()
{
    DataPlaylist playlist(nullptr, library());
    MediaTrackModel model;
    // With this in place the load also brings the artist list to "All", so its four artists can be
    // checked at once below. Without it that list would still be empty.
    followBrowserResets(model);
    model.loadTracks(&playlist);
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(column(model.genreListModel(), 0),
             QStringList({"All (4 Genres)", "Classic Rock", "Jazz", "Rock", "Unknown Genre"}));
    QCOMPARE(column(model.artistListModel(), 0),
             QStringList({"All (4 Artists)", "Ann", "Bob", "Cleo", "Unknown Artist"}));

    // Only "at least one" is asked for here; how many changes a choice reports is pinned down in
    // browserResetsReportOneChange.
    QSignalSpy changed(&model, &MediaTrackModel::modelChanged);
    model.onGenreItemSelected(listRow(model.genreListModel(), "Jazz"), QModelIndex());
    QCOMPARE(titles(model), QStringList({"Slow Walk"}));
    QCOMPARE(column(model.artistListModel(), 0), QStringList({"All (1 Artists)", "Cleo"}));
    QCOMPARE(column(model.albumListModel(), 0), QStringList({"All (1 Albums)", "Walks"}));
    QVERIFY(changed.count() >= 1);

    // "Rock" keeps its own rows, not those of "Classic Rock".
    model.onGenreItemSelected(listRow(model.genreListModel(), "Rock"), QModelIndex());
    QCOMPARE(sortedTitles(model), QStringList({"Blue Road", "NIGHT TRAIN", "Red Sky"}));
    QCOMPARE(column(model.artistListModel(), 0), QStringList({"All (2 Artists)", "Ann", "Bob"}));
    model.onGenreItemSelected(listRow(model.genreListModel(), "Classic Rock"), QModelIndex());
    QCOMPARE(sortedTitles(model), QStringList({"Old Tune"}));
    model.onGenreItemSelected(listRow(model.genreListModel(), "Rock"), QModelIndex());

    // Two filters now act together: of the three "Rock" rows Ann has two, and the album list
    // shrinks to those two albums.
    model.onArtistItemSelected(listRow(model.artistListModel(), "Ann"), QModelIndex());
    QCOMPARE(sortedTitles(model), QStringList({"Blue Road", "Red Sky"}));
    QCOMPARE(column(model.albumListModel(), 0), QStringList({"All (2 Albums)", "Roads", "Skies"}));

    model.onAlbumItemSelected(listRow(model.albumListModel(), "Skies"), QModelIndex());
    QCOMPARE(titles(model), QStringList({"Red Sky"}));
    // The album's "All" resets only the album level.
    model.onAlbumItemSelected(model.albumListModel()->index(0, 0), QModelIndex());
    QCOMPARE(sortedTitles(model), QStringList({"Blue Road", "Red Sky"}));
    // The two rows alone do not prove which level is active, so the filters are asked directly:
    // the artist one still narrows, the album one lets everything through.
    QVERIFY(!model.artistFilter()->isAcceptAll());
    QVERIFY(model.albumFilter()->isAcceptAll());

    // The same genre again after "All" narrows again.
    model.onGenreItemSelected(model.genreListModel()->index(0, 0), QModelIndex());
    QCOMPARE(model.rowCount(), 6);
    model.onGenreItemSelected(listRow(model.genreListModel(), "Jazz"), QModelIndex());
    model.onGenreItemSelected(model.genreListModel()->index(0, 0), QModelIndex());
    model.onGenreItemSelected(listRow(model.genreListModel(), "Jazz"), QModelIndex());
    QCOMPARE(titles(model), QStringList({"Slow Walk"}));

    // An invalid choice changes nothing.
    changed.clear();
    model.onGenreItemSelected(QModelIndex(), QModelIndex());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(titles(model), QStringList({"Slow Walk"}));
}

void TestMediaTrackModel::browserFilterMatching()
{
    // Two genres differ only in case, and two are blank or empty. Trimming turns the three blanks
    // into an empty key, so the last two share one list row.
    DataPlaylist playlist(nullptr,
                          {fields("upper", "", "", "Rock"), fields("lower", "", "", "rock"),
                           fields("blank", "", "", "   "), fields("none", "", "", "")});
    MediaTrackModel model;
    model.loadTracks(&playlist);
    // Letter case counts for the browser.
    model.onGenreItemSelected(listRow(model.genreListModel(), "rock"), QModelIndex());
    QCOMPARE(titles(model), QStringList({"lower"}));
    // "Unknown Genre" keeps exactly the rows whose trimmed key is empty.
    model.onGenreItemSelected(listRow(model.genreListModel(), "Unknown Genre"), QModelIndex());
    QCOMPARE(sortedTitles(model), QStringList({"blank", "none"}));
    // An empty value is a real choice here and is not the same as "All": two of the four rows are
    // shown, not four.
    QCOMPARE(model.genreFilter()->value(), QString());
}

void TestMediaTrackModel::search_data()
{
    // The attribute is passed as a plain number and cast in the test, which allows one outside the
    // known range. By the rows below, 0 searches every field, 1 the title, 2 the genre, 3 the
    // artist and 4 the album.
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty text") << 0 << ""
                                << QStringList(
                                       {"Blue Road", "NIGHT TRAIN", "Old Tune", "Red Sky", "Slow Walk", "Untagged"});
    QTest::newRow("any: title, lower case finds capitals") << 0 << "train" << QStringList({"NIGHT TRAIN"});
    QTest::newRow("any: artist") << 0 << "cleo" << QStringList({"Old Tune", "Slow Walk"});
    QTest::newRow("any: genre") << 0 << "ROCK" << QStringList({"Blue Road", "NIGHT TRAIN", "Old Tune", "Red Sky"});
    // One letter is enough, and it may stand anywhere in the title: "Road", "Old" and "Slow" all
    // contain an "o". The titles "NIGHT TRAIN" and "Red Sky" do not.
    QTest::newRow("title only") << 1 << "o" << QStringList({"Blue Road", "Old Tune", "Slow Walk"});
    QTest::newRow("genre only") << 2 << "jazz" << QStringList({"Slow Walk"});
    QTest::newRow("artist only") << 3 << "an" << QStringList({"Blue Road", "Red Sky"});
    QTest::newRow("album only") << 4 << "roads" << QStringList({"Blue Road"});
    // "blue" occurs in a title but in no album, so a search limited to albums must come back
    // empty.
    QTest::newRow("album, title word") << 4 << "blue" << QStringList();
    // An empty text normally lets every row through. With an unknown attribute even that finds
    // nothing.
    QTest::newRow("attribute out of range") << 7 << "" << QStringList();
}

void TestMediaTrackModel::search()
{
    QFETCH(int, attribute);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    DataPlaylist playlist(nullptr, library());
    MediaTrackModel model;
    followBrowserResets(model);
    model.loadTracks(&playlist);
    // Attached after the load, whose own genre update would otherwise be counted. One search must
    // rebuild the genre list exactly once.
    QSignalSpy genres(&model, &MediaTrackModel::genreFilterModelUpdated);
    model.onSearchValueChanged(FilterAttribute(attribute), text);
    QCOMPARE(sortedTitles(model), expected);
    QCOMPARE(genres.count(), 1);
    // The genre list offers only genres of the rows the search lets through.
    const QStringList shown = column(model.viewModel(), MediaTrackModel::GenreColumn);
    QCOMPARE(model.genreListModel()->valueCount(), int(QSet<QString>(shown.begin(), shown.end()).size()));
}

void TestMediaTrackModel::searchSurvivesReload()
{
    DataPlaylist playlist(nullptr, library());
    MediaTrackModel model;
    followBrowserResets(model);
    model.loadTracks(&playlist);
    model.onSearchValueChanged(FilterArtist, "cleo");
    DataPlaylist other(nullptr, library());
    int rowsWhenChanged = -1;
    connect(&model, &MediaTrackModel::modelChanged, this, [&] {
        // Keeps only the first report, with -1 meaning none has come yet. The first one must
        // already see 2 rows: had the search been applied after the rows were announced, it would
        // see 6.
        if (rowsWhenChanged < 0)
            rowsWhenChanged = model.rowCount();
    });
    model.loadTracks(&other);
    QCOMPARE(rowsWhenChanged, 2);
    QCOMPARE(sortedTitles(model), QStringList({"Old Tune", "Slow Walk"}));
    QCOMPARE(column(model.genreListModel(), 0), QStringList({"All (2 Genres)", "Classic Rock", "Jazz"}));
    QCOMPARE(model.searchModel()->attribute(), FilterArtist);
    QCOMPARE(model.searchModel()->text(), QString("cleo"));
}

void TestMediaTrackModel::checkCommandsKeepHiddenRows()
{
    DataPlaylist playlist(nullptr, library());
    MediaTrackModel model;
    model.loadTracks(&playlist);
    model.onGenreItemSelected(listRow(model.genreListModel(), "Jazz"), QModelIndex());
    QCOMPARE(model.rowCount(), 1);

    QSignalSpy changed(&model, &MediaTrackModel::modelChanged);
    QSignalSpy tracks(&model, &MediaTrackModel::trackChanged);
    bool updatingSeen = false;
    // Reads the flag from inside a change of the source model, the only moment it should be set.
    // Once the command has returned it must be down again.
    connect(model.itemModel(), &QAbstractItemModel::dataChanged, this, [&] { updatingSeen = model.isUpdating(); });
    model.uncheckAll();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(tracks.count(), 0);
    QVERIFY(updatingSeen);
    QVERIFY(!model.isUpdating());
    // The playlist's tracks are checked rather than the rows, because the genre filter hides five
    // of them. Only the jazz track may have gone to 0.
    for (AbstractTrack* track : playlist.tracks(false))
        QCOMPARE(track->checkState(), track->genre() == "Jazz" ? 0 : 2);

    // Everything shown again: only the jazz row was touched.
    model.onGenreItemSelected(model.genreListModel()->index(0, 0), QModelIndex());
    QCOMPARE(model.checkedIndexes().size(), 5);
    changed.clear();
    model.uncheckAll();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.checkedIndexes().size(), 0);
    model.checkAll();
    // The spy was not cleared between the two commands, so this counts one modelChanged for
    // uncheckAll and one for checkAll. However many rows a command touches, it reports once and
    // sends no trackChanged.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(tracks.count(), 0);
    for (AbstractTrack* track : playlist.tracks(false))
        QCOMPARE(track->checkState(), 2);

    // An empty list: one modelChanged and nothing else.
    DataPlaylist empty(nullptr, {});
    model.loadTracks(&empty);
    changed.clear();
    model.checkAll();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(tracks.count(), 0);
}

void TestMediaTrackModel::checkSelectedAndToggle()
{
    DataPlaylist playlist(nullptr, library());
    MediaTrackModel model;
    model.loadTracks(&playlist);
    // The view is never shown; it supplies a selection model on the filtered rows. The model
    // learns of the selection only through this connection.
    QTableView view;
    view.setModel(model.viewModel());
    connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, &model,
            &AbstractTrackModel::onSelectionChanged);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.selectionModel()->select(model.viewModel()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.selectionModel()->select(model.viewModel()->index(3, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QSignalSpy changed(&model, &MediaTrackModel::modelChanged);
    QSignalSpy tracks(&model, &MediaTrackModel::trackChanged);
    model.uncheckSelected();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(tracks.count(), 0);
    QCOMPARE(model.trackAt(1)->checkState(), 0);
    QCOMPARE(model.trackAt(3)->checkState(), 0);
    QCOMPARE(model.checkedIndexes().size(), 4);
    model.checkSelected();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(model.checkedIndexes().size(), 6);

    // One box toggled by the user: one trackChanged with that row's track.
    AbstractTrack* track = model.trackAt(4);
    model.viewModel()->setData(model.viewModel()->index(4, 0), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(tracks.count(), 1);
    QCOMPARE(tracks.at(0).at(0).value<AbstractTrack*>(), track);
    QCOMPARE(track->checkState(), 0);
}

void TestMediaTrackModel::headerCheckStateAndSums()
{
    DataPlaylist empty(nullptr, {});
    MediaTrackModel model;
    model.loadTracks(&empty);
    // The numbers are those of Qt::CheckState: 2 when all shown rows are ticked, 1 when only some
    // are, 0 when none is. An empty list counts as fully ticked.
    QCOMPARE(model.headerCheckState(), 2);
    QCOMPARE(model.checkedSize(), qint64(0));
    QCOMPARE(model.totalDuration(), qint64(0));

    DataPlaylist playlist(nullptr, library());
    model.loadTracks(&playlist);
    QCOMPARE(model.headerCheckState(), 2);
    QCOMPARE(model.totalSize(), 21 * MiB);
    QCOMPARE(model.totalDuration(), qint64(920000));
    const int row = rowOfTitle(model, "NIGHT TRAIN");
    model.viewModel()->setData(model.viewModel()->index(row, 0), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(model.headerCheckState(), 1);
    QCOMPARE(model.fullyCheckedCount(), 5);
    // "NIGHT TRAIN" drops out of the checked sums: 21 - 6 = 15 MiB and 920000 - 240000 = 680000
    // ms. The total sums would still include it.
    QCOMPARE(model.checkedSize(), 15 * MiB);
    QCOMPARE(model.checkedDuration(), qint64(680000));
    model.uncheckAll();
    QCOMPARE(model.headerCheckState(), 0);
    QCOMPARE(model.checkedSize(), qint64(0));
    // The sums cover the rows shown.
    model.onSearchValueChanged(FilterGenre, "jazz");
    QCOMPARE(model.totalSize(), 3 * MiB);
}

void TestMediaTrackModel::heldTotalsFollowTheShownRows()
{
    DataPlaylist playlist(nullptr, library());
    MediaTrackModel model;
    model.loadTracks(&playlist);
    // While held, the totals must follow changes made through the model. Changes made on the
    // tracks directly are tried only after the hold is released, at the end.
    model.holdTotals(true);
    QCOMPARE(model.totals().checked, 6);
    QCOMPARE(model.totals().size, 21 * MiB);

    // A check box, a search and a check command each change what is kept.
    model.viewModel()->setData(model.viewModel()->index(rowOfTitle(model, "NIGHT TRAIN"), 0), Qt::Unchecked,
                               Qt::CheckStateRole);
    QCOMPARE(model.totals().checked, 5);
    QCOMPARE(model.totals().checkedSize, 15 * MiB);
    model.onSearchValueChanged(FilterGenre, "jazz");
    QCOMPARE(model.totals().size, 3 * MiB);
    // The jazz row is still ticked at this point; the box cleared before belongs to a row the
    // search now hides.
    QCOMPARE(model.totals().checked, 1);
    model.uncheckAll();
    QCOMPARE(model.totals().checked, 0);
    model.onSearchValueChanged(FilterAny, QString());
    QCOMPARE(model.totals().size, 21 * MiB);
    // Two of the six boxes are clear by now, "NIGHT TRAIN" by hand and "Slow Walk" by uncheckAll
    // under the search. The other four add up to 530000 ms.
    QCOMPARE(model.totals().checked, 4);
    QCOMPARE(model.totals().checkedDuration, qint64(200000 + 180000 + 120000 + 30000));
    model.holdTotals(false);

    // Unheld, a state set on the track itself counts at once, also after
    // the totals were counted and kept.
    QCOMPARE(model.totals().checked, 4);
    for (AbstractTrack* track : playlist.tracks(false))
        track->setCheckState(2);
    QCOMPARE(model.totals().checked, 6);
    QCOMPARE(model.checkedCount(), 6);
}

void TestMediaTrackModel::browserResetsReportOneChange()
{
    // After a search or a choice the lists below reset to "All" one by one:
    // whoever sums the shown rows hears once for the step itself and once
    // when the lists have settled.
    DataPlaylist playlist(nullptr, library());
    MediaTrackModel model;
    followBrowserResets(model);
    model.loadTracks(&playlist);
    model.onGenreItemSelected(listRow(model.genreListModel(), "Rock"), QModelIndex());
    QList<int> rowsAtChange;
    // Connected only after the first load and choice, so the list holds just the reports of the
    // steps that follow, each with the number of rows shown at that moment.
    connect(&model, &MediaTrackModel::modelChanged, this, [&] { rowsAtChange << model.rowCount(); });

    // Cleo has no "Rock" song: none are shown until the genre is back at "All".
    model.onSearchValueChanged(FilterArtist, "cleo");
    QCOMPARE(rowsAtChange, QList<int>({0, 2}));
    QCOMPARE(sortedTitles(model), QStringList({"Old Tune", "Slow Walk"}));

    rowsAtChange.clear();
    model.onGenreItemSelected(listRow(model.genreListModel(), "Jazz"), QModelIndex());
    // The search for "cleo" still stands, and under it the Jazz genre has one row. The count is 1
    // both for the choice itself and once the lists below have settled.
    QCOMPARE(rowsAtChange, QList<int>({1, 1}));
    QCOMPARE(titles(model), QStringList({"Slow Walk"}));
}

void TestMediaTrackModel::selectionOneIndexPerRow()
{
    DataPlaylist playlist(nullptr, library());
    MediaTrackModel model;
    model.loadTracks(&playlist);
    QTableView view;
    view.setModel(model.viewModel());
    connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, &model,
            &AbstractTrackModel::onSelectionChanged);
    QSignalSpy selection(&model, &MediaTrackModel::trackSelectionChanged);

    view.selectionModel()->select(model.viewModel()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The Rows flag selects all nine cells of the row, yet the model reports one change and keeps
    // one index, that of column 0.
    QCOMPARE(selection.count(), 1);
    QCOMPARE(model.selectedIndexes().size(), 1);
    QCOMPARE(model.selectedIndexes().first().row(), 2);
    QCOMPARE(model.selectedIndexes().first().column(), 0);

    // Selected through column 3 this time, which must make no difference: the kept index still
    // stands for the row.
    view.selectionModel()->select(model.viewModel()->index(4, 3),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(model.selectedIndexes().size(), 2);
    QList<AbstractTrack*> tracks;
    model.tracksFromIndexes(model.selectedIndexes(), tracks);
    QCOMPARE(tracks, QList<AbstractTrack*>({model.trackAt(2), model.trackAt(4)}));

    // Taking a row out of the selection must remove its index and leave the other one, not empty
    // the list.
    view.selectionModel()->select(model.viewModel()->index(2, 0),
                                  QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    QCOMPARE(model.selectedIndexes().size(), 1);
    QCOMPARE(model.selectedIndexes().first().row(), 4);
}

void TestMediaTrackModel::selectionFollowsFiltering()
{
    DataPlaylist playlist(nullptr, library());
    MediaTrackModel model;
    model.loadTracks(&playlist);
    QTableView view;
    view.setModel(model.viewModel());
    connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, &model,
            &AbstractTrackModel::onSelectionChanged);
    const int jazz = rowOfTitle(model, "Slow Walk");
    const int rock = rowOfTitle(model, "Red Sky");
    view.selectionModel()->select(model.viewModel()->index(jazz, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.selectionModel()->select(model.viewModel()->index(rock, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(model.selectedIndexes().size(), 2);

    // A search hides one selected row: the kept list holds only the row still shown.
    model.onSearchValueChanged(FilterAny, "red");
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.selectedIndexes().size(), 1);
    QCOMPARE(model.trackAt(model.selectedIndexes().first())->title(), QString("Red Sky"));
    // The command works on the kept indexes, so it would go wrong if one of them still pointed to
    // a row that has been filtered out.
    model.uncheckSelected();
    QCOMPARE(model.trackAt(0)->checkState(), 0);

    // A reload replaces every row: nothing stays selected.
    model.loadTracks(&playlist);
    QVERIFY(model.selectedIndexes().isEmpty());
    QVERIFY(!model.currentIndex().isValid());
    model.checkSelected();  // nothing to do, and no stale index touched
}

void TestMediaTrackModel::currentIndexSeenByReceiver()
{
    DataPlaylist playlist(nullptr, library());
    MediaTrackModel model;
    model.loadTracks(&playlist);
    const QModelIndex first = model.viewModel()->index(1, 0);
    const QModelIndex second = model.viewModel()->index(3, 0);
    // Starts with a valid index so that the check for an invalid one below can pass only if the
    // handler has really run.
    QModelIndex seen = first;
    QModelIndex carried;
    // While the signal is being sent, currentIndex() still gives the old index and the new one
    // comes as the argument. The model takes over the new index only afterwards, so a receiver can
    // compare both.
    connect(&model, &AbstractTrackModel::currentTrackChanged, this, [&](QModelIndex current) {
        seen = model.currentIndex();
        carried = current;
    });
    model.onCurrentChanged(first, QModelIndex());
    QVERIFY(!seen.isValid());
    QCOMPARE(model.currentIndex(), first);
    model.onCurrentChanged(second, first);
    QCOMPARE(seen, first);
    QCOMPARE(carried, second);
    QCOMPARE(model.currentIndex(), second);

    QSignalSpy next(&model, &AbstractTrackModel::selectNext2Play);
    QSignalSpy previous(&model, &AbstractTrackModel::selectPrevious2Play);
    model.playNext();
    model.playPrevious();
    QCOMPARE(next.count(), 1);
    QCOMPARE(previous.count(), 1);
}

void TestMediaTrackModel::titleEdits()
{
    LoadedRow loaded("Red Sky");
    MediaTrackModel& model = loaded.model;
    QAbstractItemModel* view = loaded.view;
    const int row = loaded.row;
    DataTrack* track = loaded.track;
    QSignalSpy items(model.itemModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy tracks(&model, &MediaTrackModel::trackChanged);

    // A refused rename must leave no trace: the track is asked once, the cell keeps its text and
    // no dataChanged is sent.
    track->refuseRename = true;
    view->setData(view->index(row, MediaTrackModel::TitleColumn), "Refused", Qt::EditRole);
    QCOMPARE(view->index(row, MediaTrackModel::TitleColumn).data().toString(), QString("Red Sky"));
    QCOMPARE(items.count(), 0);
    QCOMPARE(track->renameCalls, 1);

    track->refuseRename = false;
    view->setData(view->index(row, MediaTrackModel::TitleColumn), "Red Sea", Qt::EditRole);
    QCOMPARE(track->title(), QString("Red Sea"));
    QCOMPARE(view->index(row, MediaTrackModel::TitleColumn).data().toString(), QString("Red Sea"));
    QCOMPARE(tracks.count(), 1);
    // The search has to work on the new title, not on text kept from the load: "sea" would not
    // find "Red Sky".
    model.onSearchValueChanged(FilterTitle, "sea");
    QCOMPARE(titles(model), QStringList({"Red Sea"}));
    model.onSearchValueChanged(FilterTitle, "");
    QCOMPARE(model.rowCount(), 6);

    // An edit of another column is stored without renaming the track.
    view->setData(view->index(row, MediaTrackModel::ArtistColumn), "Someone", Qt::EditRole);
    // Two calls in all, the refused title edit and the accepted one. The artist edit changes only
    // what the cell shows, and the track keeps "Ann".
    QCOMPARE(track->renameCalls, 2);
    QCOMPARE(view->index(row, MediaTrackModel::ArtistColumn).data().toString(), QString("Someone"));
    QCOMPARE(track->artist(), QString("Ann"));
}

// A search typed into an empty box reads all the titles at once; a title
// renamed while it stands is searched again as it now reads.
void TestMediaTrackModel::titleEditsUnderASearch()
{
    LoadedRow loaded("Red Sky");
    MediaTrackModel& model = loaded.model;
    // Edits go through the source model because the row disappears from the view as soon as its
    // title stops matching. Its row number in the source stays usable all through the loop.
    QAbstractItemModel* rows = model.itemModel();
    const int row = int(column(rows, MediaTrackModel::TitleColumn).indexOf("Red Sky"));
    for (FilterAttribute attribute : {FilterAny, FilterTitle}) {
        model.onSearchValueChanged(attribute, "sky");
        QCOMPARE(titles(model), QStringList({"Red Sky"}));
        rows->setData(rows->index(row, MediaTrackModel::TitleColumn), "Red Sea", Qt::EditRole);
        // The row must vanish for both attributes. Its album "Skies" does not contain "sky", so
        // under FilterAny nothing but the title could have kept it.
        QVERIFY(titles(model).isEmpty());
        rows->setData(rows->index(row, MediaTrackModel::TitleColumn), "Skyline", Qt::EditRole);
        QCOMPARE(titles(model), QStringList({"Skyline"}));
        // Puts the title back and then empties the search box, so that the second attribute starts
        // from the same state as the first.
        rows->setData(rows->index(row, MediaTrackModel::TitleColumn), "Red Sky", Qt::EditRole);
        model.onSearchValueChanged(attribute, "");
    }
}

void TestMediaTrackModel::refreshTrackRow()
{
    DataPlaylist playlist(nullptr, library());
    MediaTrackModel model;
    followBrowserResets(model);
    model.loadTracks(&playlist);
    QSignalSpy genres(&model, &MediaTrackModel::genreFilterModelUpdated);

    int row = rowOfTitle(model, "Blue Road");
    auto* track = static_cast<DataTrack*>(model.trackAt(row));
    // Changes what the track will read, not the model. The row learns of it only when
    // refreshTrackRow reads the track again.
    track->source.title = "Blue Roads";
    model.refreshTrackRow(model.viewModel()->index(row, 0));
    QCOMPARE(genres.count(), 0);  // a title alone does not rebuild the lists
    // The row is looked up again because a new title can move it or hide it. -1 would mean that
    // the view still shows the old text.
    row = rowOfTitle(model, "Blue Roads");
    QVERIFY(row >= 0);
    QCOMPARE(model.viewModel()->index(row, MediaTrackModel::TitleColumn).data(SortKeyRole).toString(),
             QString("Blue Roads"));

    track->source.genre = " Blues ";
    model.refreshTrackRow(model.viewModel()->index(row, 0));
    // A changed genre does alter what the browser offers, so the lists are rebuilt, once. The new
    // entry is the trimmed "Blues", while the cell keeps " Blues ".
    QCOMPARE(genres.count(), 1);
    QVERIFY(listRow(model.genreListModel(), "Blues").isValid());
    row = rowOfTitle(model, "Blue Roads");
    QCOMPARE(model.viewModel()->index(row, MediaTrackModel::GenreColumn).data().toString(), QString(" Blues "));
    QCOMPARE(model.viewModel()->index(row, MediaTrackModel::GenreColumn).data(FilterKeyRole).toString(),
             QString("Blues"));
    QCOMPARE(model.itemFromIndex(model.viewModel()->index(row, MediaTrackModel::GenreColumn))->track(), track);

    // The search sees the new tags.
    model.onSearchValueChanged(FilterGenre, "blues");
    QCOMPARE(titles(model), QStringList({"Blue Roads"}));
    model.onSearchValueChanged(FilterTitle, "roads");
    QCOMPARE(titles(model), QStringList({"Blue Roads"}));
}

void TestMediaTrackModel::sumsFollowAReadAgainTrack()
{
    // The sums, once taken, follow a track whose size and duration change
    // when its file is read again, and one unchecked on the track itself.
    DataPlaylist playlist(nullptr, library());
    MediaTrackModel model;
    model.loadTracks(&playlist);
    // Asking for a sum before the track changes matters: the later checks then show that no figure
    // kept from this call is handed out again.
    QCOMPARE(model.totalSize(), 21 * MiB);
    const int row = rowOfTitle(model, "Blue Road");
    auto* track = static_cast<DataTrack*>(model.trackAt(row));
    const qint64 size = track->size();
    const qint64 duration = track->duration();
    const QString sizeText = model.viewModel()->index(row, MediaTrackModel::SizeColumn).data().toString();
    // The new record is built from the track's present tags before it replaces them. Only size and
    // duration differ: 5 MiB becomes 6 and 200000 ms becomes 201000.
    track->source = fields("Blue Road", track->artist(), track->album(), track->genre(), size + MiB, duration + 1000);
    model.refreshTrackRow(model.viewModel()->index(row, 0));
    QCOMPARE(model.totalSize(), 22 * MiB);
    // The row shows and sorts by the new size and duration too.
    const int shown = rowOfTitle(model, "Blue Road");
    QVERIFY(track->sizeText() != sizeText);
    QCOMPARE(model.viewModel()->index(shown, MediaTrackModel::SizeColumn).data().toString(), track->sizeText());
    QCOMPARE(model.viewModel()->index(shown, MediaTrackModel::DurationColumn).data().toString(), track->durationText());
    QCOMPARE(model.viewModel()->index(shown, MediaTrackModel::SizeColumn).data(SortKeyRole).value<qint64>(),
             size + MiB);
    QCOMPARE(model.totalDuration(), qint64(920000 + 1000));
    track->setCheckState(0);
    // The unchecked track now weighs size + MiB, which is 6 MiB, so 22 - 6 = 16 MiB stay checked.
    // The state is set on the track itself, without going through the model.
    QCOMPARE(model.checkedSize(), 22 * MiB - size - MiB);
    QCOMPARE(model.checkedCount(), 5);
}

void TestMediaTrackModel::foreignIndexes()
{
    DataPlaylist playlist(nullptr, library());
    MediaTrackModel model;
    model.loadTracks(&playlist);
    // Indexes of another model are refused, not mapped.
    QCOMPARE(model.itemFromIndex(model.itemModel()->index(0, 0)), nullptr);
    QCOMPARE(model.itemFromIndex(model.genreListModel()->index(0, 0)), nullptr);
    QCOMPARE(model.trackAt(QModelIndex()), nullptr);
    QCOMPARE(model.trackAt(99), nullptr);
    // Nothing is compared after this call; it only has to return without touching a row.
    model.refreshTrackRow(model.itemModel()->index(0, 0));
    // Clearing removes the rows but keeps the playlist on record as the last one.
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.lastPlaylist(), &playlist);
}

void TestMediaTrackModel::modelsStayConsistentThroughEveryChange()
{
    DataPlaylist playlist(nullptr, library());
    DataPlaylist other(nullptr, {fields("Solo", "Dee", "One", "Pop", MiB, 1000)});
    MediaTrackModel model;
    followBrowserResets(model);
    // The testers check the model's rules at every signal it sends, such as row counts and valid
    // parents, and report a breach as a test failure. They are attached before the first load so
    // that it is covered as well, one on the source and one on the filtered side.
    QAbstractItemModelTester rows(model.itemModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester shown(model.viewModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTableView view;
    view.setModel(model.viewModel());
    view.sortByColumn(MediaTrackModel::TitleColumn, Qt::AscendingOrder);

    model.loadTracks(&playlist);
    QCOMPARE(model.itemModel()->rowCount(), 6);
    QCOMPARE(model.itemModel()->columnCount(), int(MediaTrackModel::ColumnCount));
    // "r" leaves four rows, those of "Rock" and "Classic Rock", and the genre then leaves three.
    // So the steps below always find a row 0 to work on.
    model.onSearchValueChanged(FilterAny, "r");
    model.onGenreItemSelected(listRow(model.genreListModel(), "Rock"), QModelIndex());
    model.checkAll();
    model.uncheckAll();
    model.viewModel()->setData(model.viewModel()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    // The view is sorted by title, so a rename may move the row. Each step takes a new index for
    // row 0 instead of keeping one.
    model.viewModel()->setData(model.viewModel()->index(0, MediaTrackModel::TitleColumn), "Renamed", Qt::EditRole);
    model.refreshTrackRow(model.viewModel()->index(0, 0));
    model.onSearchValueChanged(FilterAny, "");
    model.loadTracks(&other);
    QCOMPARE(titles(model), QStringList({"Solo"}));
    model.loadTracks(&playlist);
    model.clear();
    QCOMPARE(model.itemModel()->rowCount(), 0);
    QCOMPARE(model.rowCount(), 0);
}

void TestMediaTrackModel::cellItemsAndStoredValuesFollowTheRows()
{
    LoadedRow loaded("Red Sky");
    MediaTrackModel& model = loaded.model;
    QAbstractItemModel* view = loaded.view;
    const int row = loaded.row;
    QSignalSpy tracks(&model, &MediaTrackModel::trackChanged);

    // An item of a cell reads and writes the cell itself.
    AbstractTrackItem* check = model.itemAt(row);
    QVERIFY(check->isCheckable());
    QVERIFY(!(check->flags() & Qt::ItemIsEditable));
    QCOMPARE(check->checkState(), Qt::Checked);
    check->setCheckState(Qt::Unchecked);
    QCOMPARE(view->index(row, 0).data(Qt::CheckStateRole).toInt(), 0);
    QCOMPARE(loaded.track->checkState(), 0);
    QCOMPARE(tracks.count(), 1);
    view->setData(view->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    QCOMPARE(check->checkState(), Qt::Checked);
    AbstractTrackItem* title = model.itemFromIndex(view->index(row, MediaTrackModel::TitleColumn));
    QCOMPARE(title->text(), QString("Red Sky"));
    QVERIFY(title->isEditable());

    // A stored text stays until the tags are read again; the sort key is the track's.
    view->setData(view->index(row, MediaTrackModel::ArtistColumn), "Someone", Qt::EditRole);
    QCOMPARE(view->index(row, MediaTrackModel::ArtistColumn).data().toString(), QString("Someone"));
    // The shown text and the sort key part ways here: the cell says "Someone", but the row is
    // still sorted under the track's "Ann".
    QCOMPARE(view->index(row, MediaTrackModel::ArtistColumn).data(SortKeyRole).toString(), QString("Ann"));
    model.refreshTrackRow(view->index(row, 0));
    QCOMPARE(view->index(row, MediaTrackModel::ArtistColumn).data().toString(), QString("Ann"));

    // Setting a cell to what it holds changes nothing.
    tracks.clear();
    QSignalSpy cells(model.itemModel(), &QAbstractItemModel::dataChanged);
    // The genre is already "Rock". Without this check in the model each such edit would send
    // signals and set off needless work in the views.
    view->setData(view->index(row, MediaTrackModel::GenreColumn), "Rock", Qt::EditRole);
    QCOMPARE(cells.count(), 0);
    QCOMPARE(tracks.count(), 0);

    // A reload makes new rows: stored values are gone.
    view->setData(view->index(row, MediaTrackModel::AlbumColumn), "Elsewhere", Qt::EditRole);
    model.loadTracks(&loaded.playlist);
    QCOMPARE(view->index(rowOfTitle(model, "Red Sky"), MediaTrackModel::AlbumColumn).data().toString(),
             QString("Skies"));
}

// A delegate reads a cell's roles in one call down the chain of proxies: what
// it gets is what each role read alone gives, stored values included.
void TestMediaTrackModel::cellRolesReadAtOnceMatchOneByOne()
{
    LoadedRow loaded("Red Sky");
    QAbstractItemModel* view = loaded.view;
    // Mixes roles that a cell can be expected to answer with others that may have no value, since
    // an empty answer must agree between the two ways of reading too.
    const QList<int> roles {Qt::DisplayRole,       Qt::EditRole,      Qt::DecorationRole, Qt::CheckStateRole,
                            Qt::TextAlignmentRole, Qt::FontRole,      Qt::ToolTipRole,    SortKeyRole,
                            FilterKeyRole,         Qt::UserRole + 500};
    auto compareCells = [&] {
        for (int row = 0; row < view->rowCount(); ++row) {
            for (int column = 0; column < view->columnCount(); ++column) {
                const QModelIndex index = view->index(row, column);
                // Built anew for each cell, so that no value read from the cell before can pass
                // for this one's.
                QVector<QModelRoleData> data;
                for (int role : roles)
                    data.append(QModelRoleData(role));
                view->multiData(index, data);
                for (const QModelRoleData& read : data)
                    QCOMPARE(read.data(), index.data(read.role()));
            }
        }
    };
    compareCells();
    view->setData(view->index(loaded.row, MediaTrackModel::ArtistColumn), "Someone", Qt::EditRole);
    // A stored value under a role other than the display text, on another column, so that the
    // second pass covers more than edited texts.
    view->setData(view->index(loaded.row, MediaTrackModel::TypeColumn), "typed", Qt::ToolTipRole);
    compareCells();

    // Qt reuses these holders from cell to cell, so reading an invalid index has to empty them. If
    // the old value stayed, a view would draw the text of another cell.
    QModelRoleData stale(Qt::DisplayRole);
    stale.setData(QStringLiteral("left over"));
    view->multiData(QModelIndex(), QModelRoleDataSpan(stale));
    QVERIFY(!stale.data().isValid());
}

// The search keys of a load fold as Qt folds, repeated texts shared from the
// row before or looked up, whatever order the texts come in.
void TestMediaTrackModel::searchKeysFoldAndReuseTexts()
{
    const QString shared = QStringLiteral(" Shared Artist ");
    // Each row gives title, genre, artist and album. The artist repeats, is broken by "Other" and
    // then returns, so reuse from the row before and by lookup both occur. "Shared ArtisT" and
    // "ALBUM" differ from earlier texts only in case or blanks and must not be taken for them.
    // Letters outside ASCII and null texts are included.
    const QList<QStringList> rows {
        {"NIGHT Train", "Rock", shared, "Album"}, {"Stra\u00DFe \u00C9T\u00C9", "Rock", shared, "Album"},
        {"\u0130stanbul", "", shared, QString()}, {QString(), "  ", "Other", "ALBUM"},
        {"plain lower", "Rock", shared, "Album"}, {"plain lower", "Rocks", "Shared ArtisT", "Album"},
        {"123 !?", QString(), QString(), ""},
    };
    // One object for all rows, since it carries the texts already folded. Declared inside the
    // loop, it would be empty each time and nothing would be reused.
    MediaTrackSearchModel::Folds folds;
    for (const QStringList& row : rows) {
        const MediaTrackSearchModel::RowKeys kept =
            MediaTrackSearchModel::keysOf(row[0], row[1], row[2], row[3], &folds);
        const MediaTrackSearchModel::RowKeys alone = MediaTrackSearchModel::keysOf(row[0], row[1], row[2], row[3]);
        for (int key = 0; key < 4; ++key) {
            // The two keys are prepared differently: field is folded but keeps its blanks and
            // serves the search, while shown is trimmed but keeps its case.
            QCOMPARE(kept.field[key], row[key].toCaseFolded());
            QCOMPARE(kept.shown[key], row[key].trimmed());
            // QString compares null and empty as equal, so the line above would not notice one
            // turned into the other. This one does.
            QCOMPARE(kept.shown[key].isNull(), row[key].trimmed().isNull());
            // The same texts without the shared folds must give the same keys, so reuse saves work
            // but never changes a result.
            QCOMPARE(alone.field[key], kept.field[key]);
            QCOMPARE(alone.shown[key], kept.shown[key]);
        }
    }
}

// Creates the application object that the QTableView tests need. The moc file is included after it
// because a class with Q_OBJECT declared in a source file needs its generated code in the same
// file.
QTEST_MAIN(TestMediaTrackModel)
#include "test_mediatrackmodel.moc"
