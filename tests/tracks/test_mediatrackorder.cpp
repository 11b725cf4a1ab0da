/*
 * Checks that the sorting, searching and browser lists of MediaTrackModel give what much simpler
 * code gives over the same rows. Tracks go from a DataPlaylist through loadTracks() into an item
 * model, then through the search, genre and artist filters to the view model. The tests sort,
 * search or edit, then compare the rows with a plain QSortFilterProxyModel or a direct scan.
 * Collation depends on the default QLocale, so tests that need a given one set it before loading
 * and restore it on leaving. Two smaller tests cover the retranslation of blank list values and
 * the text of durations.
 */
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTime>

#include <algorithm>
#include <vector>

#include "browserresets.h"
#include "core/library/trackitemroles.h"
#include "dataplaylist.h"
#include "datatrack.h"
#include "tracks/model/collationkeycache.h"
#include "tracks/model/mediatrackfilteritem.h"
#include "tracks/model/mediatrackfilteritemmodel.h"
#include "tracks/model/mediatrackfiltermodel.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/mediatracksearchmodel.h"
#include "tracks/model/mediatracktablemodel.h"

namespace {

// Texts that collations order differently: letter case, accents (composed and
// not), a letter some languages put after z, digits, blanks, empty texts and
// repeats whose rows must keep their order.
QList<TrackFields> trickyLibrary()
{
    // The first and last rows are the same in every field, so only the identity of the track shows
    // whether a tie kept its order. The two accented eclair titles render alike but are different
    // strings: one holds a single composed letter, the other an e followed by a combining accent.
    return {
        fields("apple", "Ann", "One", "Rock", 300, 5000),
        fields("Apple", "ann", "One", "Rock", 100, 5000),
        fields(QString::fromUtf8("\xc3\x84pple"), "Bob", "Two", "Jazz", 200, 7000),
        fields("Zebra", " Bob ", "Two", " Jazz", 300, 1000),
        fields(QString::fromUtf8("\xc3\xa9"
                                 "clair"),
               "", "", "", 50, 0),
        fields(QString::fromUtf8("e\xcc\x81"
                                 "clair"),
               "Cleo", "Three", "Pop", 50, 9000),
        fields("eclair", "Cleo", "Three", "Pop", 400, 9000),
        fields("", "Dee", "", "Pop", 10, 2000),
        fields("10 Songs", QString::fromUtf8("\xc3\x85sa"), "Four", "Rock", 20, 3000),
        fields("9 Songs", "Zoe", "Four", "rock", 30, 3000),
        fields("  lead", "Zoe", "Four", "Rock", 300, 4000),
        fields("apple", "Ann", "One", "Rock", 300, 5000),
    };
}

// Reads one column from top to bottom as strings. A value that QVariant cannot turn into a string
// comes out empty, so a comparison of two results is only as sharp as that conversion.
QStringList cells(const QAbstractItemModel* model, int column, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data(role).toString();
    return texts;
}

// The tracks of the rows in order, ties included.
QStringList rowTracks(const QAbstractItemModel* model)
{
    // Comparing tracks rather than titles lets a swap of two equal rows show up. This relies on
    // the ObjectRole value giving a different string for each track.
    return cells(model, MediaTrackModel::CheckColumn, ObjectRole);
}

// The order a plain locale-aware proxy gives the same rows.
QStringList referenceOrder(const MediaTrackModel& model, int column, Qt::SortOrder order)
{
    // The reference sits on artistFilter(), so it gets the rows after all filtering and checks
    // their order only, not which rows were let through. The proxy sorts stably in both
    // directions: ties stay in the order artistFilter() holds them at the moment of the call.
    QSortFilterProxyModel reference;
    reference.setSourceModel(model.artistFilter());
    reference.setSortRole(SortKeyRole);
    reference.setSortLocaleAware(true);
    reference.sort(column, order);
    return rowTracks(&reference);
}

// A browser list as read through the proxies: the distinct trimmed texts of
// the rows, sorted as the list sorts them, behind "All".
QStringList referenceList(const QAbstractItemModel* source, int column)
{
    QStringList values;
    for (int row = 0; row < source->rowCount(); ++row) {
        const QString text = source->index(row, column).data().toString().trimmed();
        // The check comes after trimming and is an exact match, so " Jazz" and "Jazz" give one
        // entry while "rock" and "Rock" give two. The first one met sets the place, which the
        // stable sort keeps among texts that collate alike.
        if (!values.contains(text))
            values << text;
    }
    std::stable_sort(values.begin(), values.end(), [](const QString& left, const QString& right) {
        // Empty text goes last whatever the locale says. The left side must be tested first: for
        // two empty texts the answer is then false, as a strict ordering needs.
        if (left.isEmpty())
            return false;
        if (right.isEmpty())
            return true;
        return QString::localeAwareCompare(left, right) < 0;
    });
    return values;
}

QStringList listValues(const MediaTrackFilterItemModel* list)
{
    // Row 0 is the "All" entry and is skipped, so position n here is row n + 1 of the list. The
    // value is read, not the shown text, so a blank entry comes back as blank and not as its
    // "Unknown ..." label.
    QStringList values;
    for (int row = 1; row < list->rowCount(); ++row)
        values << static_cast<MediaTrackFilterItem*>(list->item(row))->value();
    return values;
}

int rowOfTitle(const MediaTrackModel& model, const QString& title)
{
    // The match is exact, case and accents included. With a repeated title such as "apple" the
    // topmost row wins, and a title not shown gives -1.
    return int(cells(model.viewModel(), MediaTrackModel::TitleColumn).indexOf(title));
}

// Sets the default locale for one test and puts the previous one back.
class DefaultLocale
{
public:
    // The old default is copied in the initializer, before the body replaces it; the other way
    // round the destructor would put the new locale back.
    explicit DefaultLocale(const QString& name)
        : m_previous(QLocale())
    {
        QLocale::setDefault(QLocale(name));
    }
    // Runs on early exits too, which matters because a failed QCOMPARE or QVERIFY returns from the
    // test function at once.
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// The tricky library loaded in a model shown by a table view, under en_US.
struct LoadedView
{
    // Member order matters here. The locale is set before the playlist and model exist and is
    // restored after they are gone, and the view is destroyed before the model it shows, which in
    // turn goes before the playlist it was loaded from.
    DefaultLocale scope {"en_US"};
    DataPlaylist playlist {nullptr, trickyLibrary()};
    MediaTrackModel model;
    QTableView view;

    LoadedView()
    {
        // The view is attached while the model is still empty, so loading reaches it as a change
        // to a model already on show.
        followBrowserResets(model);
        view.setModel(model.viewModel());
        model.loadTracks(&playlist);
    }
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table of rows for
// the slot of the same name. Each test builds its own model or list, so none depends on what
// another one left behind.
class TestMediaTrackOrder : public QObject
{
    Q_OBJECT

private slots:
    void keysOrderAsLocaleAwareCompare_data();
    void keysOrderAsLocaleAwareCompare();
    void sortMatchesPlainProxy_data();
    void sortMatchesPlainProxy();
    void sortFollowsEditsAndSearch();
    void searchStartsFromLoadedOrder();
    void cellsReadAtOnceAsRoleByRole();
    void searchesInTurnFindTheirOwnText();
    void browserListsFollowSearchAndEdits();
    void browserListsKeepAlikeTextsInOrderMet();
    void blankValuesRetranslated();
    void durationTextsAsTimeOfDay_data();
    void durationTextsAsTimeOfDay();
};

void TestMediaTrackOrder::keysOrderAsLocaleAwareCompare_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("English") << "en_US";
    QTest::newRow("Swedish") << "sv_SE";
    QTest::newRow("German") << "de_DE";
}

void TestMediaTrackOrder::keysOrderAsLocaleAwareCompare()
{
    QFETCH(QString, locale);
    DefaultLocale scope(locale);
    QStringList texts;
    for (const TrackFields& f : trickyLibrary())
        texts << f.title << f.artist << f.genre;
    // Texts made of blanks only are not in the library, and they have to be told apart from the
    // empty text.
    texts << " "
          << "\t";

    CollationKeyCache keys;
    keys.sync();
    // Every text meets every other in both directions, and itself. A cache that gave left < right
    // and also right < left would therefore fail, as would one that found a text unequal to
    // itself.
    for (const QString& left : std::as_const(texts)) {
        for (const QString& right : std::as_const(texts)) {
            const int expected = QString::localeAwareCompare(left, right);
            const int actual = keys.compare(left, right);
            // Only the signs have to agree, as the size of a comparison result means nothing. An
            // expected 0 demands an exact 0: with 0 against 1 the first test agrees, but the
            // second finds false != true and fails.
            if ((expected < 0) != (actual < 0) || (expected > 0) != (actual > 0))
                QFAIL(qPrintable(QStringLiteral("%1 vs %2: %3, keys %4").arg(left, right).arg(expected).arg(actual)));
        }
    }

    // The keys follow a change of the default locale.
    const QString aUmlaut = QString::fromUtf8("\xc3\x84pple");
    // Swedish places this letter after z, German sorts it with a, so the right answer changes sign
    // between the two locales. Both texts were already compared in the loops above, so a key kept
    // from the earlier locale would make one of the checks fail. Each change of locale is followed
    // by sync() before the next comparison.
    QLocale::setDefault(QLocale("sv_SE"));
    keys.sync();
    QVERIFY(keys.compare(aUmlaut, "Zebra") > 0);
    QLocale::setDefault(QLocale("de_DE"));
    keys.sync();
    QVERIFY(keys.compare(aUmlaut, "Zebra") < 0);
}

void TestMediaTrackOrder::sortMatchesPlainProxy_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    // Six columns in three locales and two directions make 36 rows, named like "en_US title up".
    // Text, number and check columns are all taken, as their sort keys need not be of the same
    // kind.
    const QList<QPair<const char*, int>> columns = {
        {"title", MediaTrackModel::TitleColumn},       {"artist", MediaTrackModel::ArtistColumn},
        {"genre", MediaTrackModel::GenreColumn},       {"size", MediaTrackModel::SizeColumn},
        {"duration", MediaTrackModel::DurationColumn}, {"check", MediaTrackModel::CheckColumn}};
    for (const char* locale : {"C", "en_US", "sv_SE"}) {
        for (const auto& column : columns) {
            // The direction is stored as an int to match the declared data column, and the test
            // casts it back to Qt::SortOrder.
            for (int order : {int(Qt::AscendingOrder), int(Qt::DescendingOrder)}) {
                QTest::addRow("%s %s %s", locale, column.first, order == Qt::AscendingOrder ? "up" : "down")
                    << QString(locale) << column.second << order;
            }
        }
    }
}

void TestMediaTrackOrder::sortMatchesPlainProxy()
{
    QFETCH(QString, locale);
    QFETCH(int, column);
    QFETCH(int, order);
    DefaultLocale scope(locale);

    DataPlaylist playlist(nullptr, trickyLibrary());
    MediaTrackModel model;
    model.loadTracks(&playlist);
    // The sort is asked of the view model directly, with no table view involved.
    model.viewModel()->sort(column, Qt::SortOrder(order));
    QCOMPARE(rowTracks(model.viewModel()), referenceOrder(model, column, Qt::SortOrder(order)));

    // Searching while sorted keeps the order, narrowing and widening.
    for (const QString text : {"e", "ec", "e", ""}) {
        model.onSearchValueChanged(FilterAny, text);
        QCOMPARE(rowTracks(model.viewModel()), referenceOrder(model, column, Qt::SortOrder(order)));
    }
}

void TestMediaTrackOrder::sortFollowsEditsAndSearch()
{
    LoadedView fixture;
    DataPlaylist& playlist = fixture.playlist;
    MediaTrackModel& model = fixture.model;
    QTableView& view = fixture.view;
    view.sortByColumn(MediaTrackModel::TitleColumn, Qt::AscendingOrder);
    QAbstractItemModel* rows = model.viewModel();
    // Holds only while the title column is sorted upwards. The reference is built anew on each
    // call, so it takes in whatever edits and searches came before.
    auto sameAsReference = [&model] {
        return rowTracks(model.viewModel()) == referenceOrder(model, MediaTrackModel::TitleColumn, Qt::AscendingOrder);
    };
    QVERIFY(sameAsReference());

    // A rename through the view changes the text; the sort key, and so the
    // place of the row, stay as loaded.
    int row = rowOfTitle(model, "Zebra");
    QVERIFY(rows->setData(rows->index(row, MediaTrackModel::TitleColumn), "Aardvark", Qt::EditRole));
    QCOMPARE(rowOfTitle(model, "Aardvark"), row);
    QVERIFY(sameAsReference());

    // Re-reading the tags replaces the cells: the row moves to its new place.
    auto* track = static_cast<DataTrack*>(model.trackAt(row));
    track->source = fields("aaa first", "Bob", "Two", "Jazz", 300, 1000);
    model.refreshTrackRow(rows->index(row, 0));
    // The row number has to be looked up again after the move. Digits come before letters and
    // "aaa" before "app", so the new place lies between "9 Songs" and "apple".
    row = rowOfTitle(model, "aaa first");
    QVERIFY(row > rowOfTitle(model, "9 Songs"));
    QVERIFY(row < rowOfTitle(model, "apple"));
    QVERIFY(sameAsReference());
    // In en_US this first letter sorts with y. The only title that would have come later, "Zebra",
    // was the one this very row used to have, so the row must now be at the bottom.
    track->source.title = QString::fromUtf8("\xc3\xbf last");
    model.refreshTrackRow(rows->index(row, 0));
    QCOMPARE(rowOfTitle(model, QString::fromUtf8("\xc3\xbf last")), rows->rowCount() - 1);
    QVERIFY(sameAsReference());

    // A sort key changed in place.
    auto* items = qobject_cast<MediaTrackTableModel*>(model.itemModel());
    QVERIFY(items);
    // Row 0 is counted in the item model, where the first loaded track stands, not in the sorted
    // view. Only the key changes: the row sinks below the one starting with y while its shown text
    // stays "apple", which the bottom row then proves.
    items->setData(items->index(0, MediaTrackModel::TitleColumn), "zzz", SortKeyRole);
    QVERIFY(sameAsReference());
    QCOMPARE(rows->index(rows->rowCount() - 1, MediaTrackModel::TitleColumn).data().toString(), QString("apple"));

    // Rows added and removed under the sort.
    items->removeRow(3);
    QVERIFY(sameAsReference());
    DataTrack extra(&playlist, 99, fields("Mango", "Max", "Fruit", "Pop", 1, 1000));
    items->appendRow(MediaTrackTableModel::rowOf(&extra, 2));
    QVERIFY(sameAsReference());

    // Searching and browsing under the sort, then another column and a reload.
    for (const QString text : {"a", "ap", "a", ""}) {
        model.onSearchValueChanged(FilterAny, text);
        QVERIFY(sameAsReference());
    }
    // A new sort column re-sorts the rows from their present order, so equal
    // sizes keep their title order there; a search then starts from the list's order.
    auto sizesAsReference = [&model, rows](Qt::SortOrder order) {
        QSortFilterProxyModel reference;
        reference.setSourceModel(model.artistFilter());
        reference.setSortRole(SortKeyRole);
        reference.setSortLocaleAware(true);
        reference.sort(MediaTrackModel::SizeColumn, order);
        return cells(rows, MediaTrackModel::SizeColumn, SortKeyRole)
            == cells(&reference, MediaTrackModel::SizeColumn, SortKeyRole);
    };
    view.sortByColumn(MediaTrackModel::SizeColumn, Qt::DescendingOrder);
    QVERIFY(sizesAsReference(Qt::DescendingOrder));
    // The search text is already empty, so no row comes or goes, but the rows are sorted afresh.
    // After that ties agree with the reference too, and whole tracks can be compared again.
    model.onSearchValueChanged(FilterAny, "");
    QCOMPARE(rowTracks(rows), referenceOrder(model, MediaTrackModel::SizeColumn, Qt::DescendingOrder));
    // A key of another number type among the sizes: the proxy compares those itself.
    items->setData(items->index(1, MediaTrackModel::SizeColumn), 250, SortKeyRole);
    QVERIFY(sizesAsReference(Qt::DescendingOrder));
    view.sortByColumn(MediaTrackModel::SizeColumn, Qt::AscendingOrder);
    QVERIFY(sizesAsReference(Qt::AscendingOrder));
    model.onSearchValueChanged(FilterAny, "");
    QCOMPARE(rowTracks(rows), referenceOrder(model, MediaTrackModel::SizeColumn, Qt::AscendingOrder));
    view.sortByColumn(MediaTrackModel::SizeColumn, Qt::DescendingOrder);
    model.loadTracks(&playlist);
    QCOMPARE(rowTracks(rows), referenceOrder(model, MediaTrackModel::SizeColumn, Qt::DescendingOrder));
    // The count is back to that of the library: the reload restores the row removed above and
    // drops the one appended, as rows come from the playlist alone.
    QCOMPARE(rows->rowCount(), int(trickyLibrary().size()));
}

void TestMediaTrackOrder::searchStartsFromLoadedOrder()
{
    LoadedView fixture;
    MediaTrackModel& model = fixture.model;
    QTableView& view = fixture.view;
    QAbstractItemModel* rows = model.viewModel();
    // Sorted by title, then by size: equal sizes keep their title order.
    view.sortByColumn(MediaTrackModel::TitleColumn, Qt::AscendingOrder);
    view.sortByColumn(MediaTrackModel::SizeColumn, Qt::DescendingOrder);
    QCOMPARE(rowTracks(rows), referenceOrder(model, MediaTrackModel::SizeColumn, Qt::DescendingOrder));
    // Kept to be set against the fresh order below. Here the order of ties comes from the earlier
    // title sort.
    const QStringList sortedFromTitles = rowTracks(rows);

    // A search sorts the rows afresh, equal sizes in the order of the loaded
    // rows, as a plain proxy over them sorts; the same on narrowing and widening.
    QSortFilterProxyModel loaded;
    // Built straight on the item model, below every filter, so one reference taken before the loop
    // serves for all the searches in it.
    loaded.setSourceModel(model.itemModel());
    loaded.setSortRole(SortKeyRole);
    loaded.setSortLocaleAware(true);
    loaded.sort(MediaTrackModel::SizeColumn, Qt::DescendingOrder);
    const QStringList fresh = rowTracks(&loaded);
    // Guards the test itself. If both orders were the same, the loop could not tell a fresh sort
    // from one that kept the title order among ties.
    QVERIFY(fresh != sortedFromTitles);
    // The title holds "p", "pp" and "ppl", so this row passes each search of the loop and its
    // selection has no reason to go.
    const QString selectedTitle = QString::fromUtf8("\xc3\x84pple");
    view.selectRow(rowOfTitle(model, selectedTitle));
    for (const QString text : {"p", "pp", "ppl", "p", ""}) {
        model.onSearchValueChanged(FilterAny, text);
        const QStringList shown = rowTracks(rows);
        QStringList expected;
        // Takes the hidden tracks out of the full order and leaves the rest as they stand, which
        // is what filtering a sorted list has to give.
        for (const QString& track : fresh) {
            if (shown.contains(track))
                expected << track;
        }
        QCOMPARE(shown, expected);
        // The selected row stays selected while it is shown.
        const QModelIndexList selected = view.selectionModel()->selectedRows(MediaTrackModel::TitleColumn);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().data().toString(), selectedTitle);
    }
    QCOMPARE(rowTracks(rows), fresh);

    // A search none of the rows hold keeps the column titles.
    model.onSearchValueChanged(FilterAny, "no such text");
    QCOMPARE(rows->rowCount(), 0);
    QCOMPARE(rows->headerData(MediaTrackModel::TitleColumn, Qt::Horizontal).toString(), QString("Title"));
    QVERIFY(view.selectionModel()->selectedRows().isEmpty());
}

// A view reads all the roles of a cell at once: through every proxy of the
// chain, sorted and searched, it gets what it reads role by role.
void TestMediaTrackOrder::cellsReadAtOnceAsRoleByRole()
{
    LoadedView fixture;
    MediaTrackModel& model = fixture.model;
    fixture.view.sortByColumn(MediaTrackModel::TitleColumn, Qt::DescendingOrder);
    const QList<int> roles = {Qt::DisplayRole,    Qt::CheckStateRole, Qt::DecorationRole, Qt::TextAlignmentRole,
                              Qt::ForegroundRole, ObjectRole,         SortKeyRole,        FilterKeyRole};
    for (const QString text : {"", "e"}) {
        model.onSearchValueChanged(FilterAny, text);
        const QAbstractItemModel* rows = model.viewModel();
        // Without rows the loops below would check nothing and the test would pass.
        QVERIFY(rows->rowCount() > 0);
        for (int row = 0; row < rows->rowCount(); ++row) {
            for (int column = 0; column < rows->columnCount(); ++column) {
                const QModelIndex index = rows->index(row, column);
                // A new vector for each cell starts every role with an invalid value. A role that
                // a model leaves unset then reads as unset, just as data() reports it, and not as
                // the value of the cell before.
                std::vector<QModelRoleData> all;
                for (int role : roles)
                    all.emplace_back(role);
                index.multiData(all);
                for (const QModelRoleData& read : all)
                    QCOMPARE(read.data(), index.data(read.role()));
            }
        }
    }
}

void TestMediaTrackOrder::searchesInTurnFindTheirOwnText()
{
    DataPlaylist playlist(nullptr, trickyLibrary());
    MediaTrackModel model;
    model.loadTracks(&playlist);
    const QAbstractItemModel* items = model.itemModel();
    const QList<QPair<FilterAttribute, int>> fieldsOf = {{FilterTitle, MediaTrackModel::TitleColumn},
                                                         {FilterGenre, MediaTrackModel::GenreColumn},
                                                         {FilterArtist, MediaTrackModel::ArtistColumn},
                                                         {FilterAlbum, MediaTrackModel::AlbumColumn}};
    // Finds the expected tracks by scanning the item model itself: a row counts if the searched
    // field, or with FilterAny one of the four, contains the text in either letter case. An empty
    // text is contained in every string, so it finds all rows. The result is sorted because only
    // the set of tracks matters here.
    auto found = [&](FilterAttribute attribute, const QString& text) {
        QStringList tracks;
        for (int row = 0; row < items->rowCount(); ++row) {
            bool hit = false;
            for (const auto& field : fieldsOf) {
                if (attribute == FilterAny || attribute == field.first)
                    hit = hit || items->index(row, field.second).data().toString().contains(text, Qt::CaseInsensitive);
            }
            if (hit)
                tracks << items->index(row, MediaTrackModel::CheckColumn).data(ObjectRole).toString();
        }
        std::sort(tracks.begin(), tracks.end());
        return tracks;
    };
    // Typing on, deleting back, other texts in the same field and other fields.
    const QList<QPair<FilterAttribute, QString>> searches = {
        {FilterGenre, "rock"},  {FilterGenre, "jazz"}, {FilterGenre, "ja"}, {FilterArtist, "o"},  {FilterArtist, "ob"},
        {FilterArtist, "o"},    {FilterAny, "o"},      {FilterAny, "one"},  {FilterAlbum, "one"}, {FilterAlbum, "FOUR"},
        {FilterTitle, "APPLE"}, {FilterAny, " "},      {FilterAny, ""},     {FilterArtist, "zoe"}};
    for (const auto& search : searches) {
        model.onSearchValueChanged(search.first, search.second);
        QStringList shown = rowTracks(model.viewModel());
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, found(search.first, search.second));
    }
}

void TestMediaTrackOrder::browserListsFollowSearchAndEdits()
{
    DefaultLocale scope("sv_SE");
    DataPlaylist playlist(nullptr, trickyLibrary());
    MediaTrackModel model;
    followBrowserResets(model);
    model.loadTracks(&playlist);
    // Each list is compared with the stage above its own filter: genres with the searched rows,
    // artists with those that also pass the genre, albums with those that also pass the artist. A
    // failed QCOMPARE is recorded but leaves only the lambda, so the test goes on.
    auto listsAsRead = [&model] {
        QCOMPARE(listValues(model.genreListModel()), referenceList(model.searchModel(), MediaTrackModel::GenreColumn));
        QCOMPARE(listValues(model.artistListModel()),
                 referenceList(model.genreFilter(), MediaTrackModel::ArtistColumn));
        QCOMPARE(listValues(model.albumListModel()), referenceList(model.artistFilter(), MediaTrackModel::AlbumColumn));
    };
    listsAsRead();
    // In Swedish order the name starting with the ringed A follows "Zoe". " Bob " and "Bob" have
    // become one entry by trimming, "ann" and "Ann" stay two, and the empty artist closes the
    // list.
    QCOMPARE(listValues(model.artistListModel()),
             QStringList({"ann", "Ann", "Bob", "Cleo", "Dee", "Zoe", QString::fromUtf8("\xc3\x85sa"), ""}));

    // Narrowing, widening, and two searches that show as many rows, other ones.
    const QList<QPair<FilterAttribute, QString>> searches = {{FilterAny, "o"},       {FilterAny, "oe"},
                                                             {FilterAny, "o"},       {FilterArtist, "zoe"},
                                                             {FilterArtist, "cleo"}, {FilterAny, ""}};
    for (const auto& search : searches) {
        model.onSearchValueChanged(search.first, search.second);
        listsAsRead();
    }
    model.onSearchValueChanged(FilterArtist, "cleo");
    QCOMPARE(listValues(model.albumListModel()), QStringList({"Three"}));
    model.onSearchValueChanged(FilterAny, "");

    // An artist picked, then an edit in place and a re-read of the tags.
    model.onGenreItemSelected(model.genreListModel()->index(0, 0), QModelIndex());
    QAbstractItemModel* rows = model.viewModel();
    const int row = rowOfTitle(model, "Zebra");
    // The blanks around the name check that the list trims an edited text as it does a loaded one.
    // The lists are read after another search here, but straight after the refresh further down.
    QVERIFY(rows->setData(rows->index(row, MediaTrackModel::ArtistColumn), "  Zed  ", Qt::EditRole));
    model.onSearchValueChanged(FilterAny, "");
    listsAsRead();
    QVERIFY(listValues(model.artistListModel()).contains("Zed"));

    auto* track = static_cast<DataTrack*>(model.trackAt(rowOfTitle(model, "eclair")));
    track->source = fields("eclair", "Cleo", "Three", " Blues ", 400, 9000);
    model.refreshTrackRow(rows->index(rowOfTitle(model, "eclair"), 0));
    listsAsRead();
    QVERIFY(listValues(model.genreListModel()).contains("Blues"));

    // With a genre picked, the artist list holds that genre's artists only.
    const QModelIndex pop =
        model.genreListModel()->index(int(listValues(model.genreListModel()).indexOf("Pop")) + 1, 0);
    model.onGenreItemSelected(pop, QModelIndex());
    listsAsRead();
    // The track just moved to "Blues" was by Cleo, who stays in the list through the other track,
    // the one with the decomposed accent, still under "Pop".
    QCOMPARE(listValues(model.artistListModel()), QStringList({"Cleo", "Dee"}));
}

void TestMediaTrackOrder::browserListsKeepAlikeTextsInOrderMet()
{
    // The composed and the decomposed spelling are distinct texts that
    // collate alike: the list shows them in the order the rows above it meet
    // them, which the sort of the table turns round.
    DefaultLocale scope("en_US");
    const QString composed = QString::fromUtf8("\xc3\x89va");
    const QString decomposed = QString::fromUtf8("E\xcc\x81va");
    // The rest of the test makes sense only if the two spellings tie. If they collated
    // differently, their order would not depend on the rows at all.
    QCOMPARE(QString::localeAwareCompare(composed, decomposed), 0);
    // The composed spelling is loaded first but has title "b", the decomposed one has title "a".
    // Sorting titles upwards therefore meets the decomposed one first, while the loaded order and
    // the downward sort meet the composed one first.
    DataPlaylist playlist(nullptr,
                          {fields("b", composed, "One", "Rock", 10, 100),
                           fields("a", decomposed, "Two", "Rock", 10, 100), fields("c", "Eva", "", "Rock", 10, 100),
                           fields("d", "", "One", "", 10, 100), fields("e", "Dan", "Two", "Pop", 10, 100)});
    MediaTrackModel model;
    followBrowserResets(model);
    QTableView view;
    view.setModel(model.viewModel());
    model.loadTracks(&playlist);

    // The steps share one model and run in turn, and a column of -1 leaves the rows in loaded
    // order. Searching "v" keeps only the three artists with that letter, and "r" the three tracks
    // of genre "Rock"; both drop "Dan" and the track without an artist.
    const struct
    {
        int column;
        Qt::SortOrder order;
        QString search;
        QStringList artists;
    } cases[] = {
        {-1, Qt::AscendingOrder, "", {"Dan", "Eva", composed, decomposed, ""}},
        {MediaTrackModel::TitleColumn, Qt::AscendingOrder, "", {"Dan", "Eva", decomposed, composed, ""}},
        {MediaTrackModel::TitleColumn, Qt::DescendingOrder, "", {"Dan", "Eva", composed, decomposed, ""}},
        {MediaTrackModel::TitleColumn, Qt::AscendingOrder, "v", {"Eva", decomposed, composed}},
        {MediaTrackModel::TitleColumn, Qt::DescendingOrder, "r", {"Eva", composed, decomposed}},
    };
    for (const auto& step : cases) {
        if (step.column >= 0)
            view.sortByColumn(step.column, step.order);
        model.onSearchValueChanged(FilterAny, step.search);
        QCOMPARE(listValues(model.artistListModel()), step.artists);
        QCOMPARE(listValues(model.artistListModel()),
                 referenceList(model.genreFilter(), MediaTrackModel::ArtistColumn));
        QCOMPARE(listValues(model.genreListModel()), referenceList(model.searchModel(), MediaTrackModel::GenreColumn));
        QCOMPARE(listValues(model.albumListModel()), referenceList(model.artistFilter(), MediaTrackModel::AlbumColumn));
    }
}

void TestMediaTrackOrder::blankValuesRetranslated()
{
    MediaTrackModel model;
    MediaTrackFilterItemModel* list = model.genreListModel();
    // A blank value shows as it is until the list is retranslated.
    list->setValues({"Rock", "", "  "});
    QCOMPARE(list->item(1)->text(), QString("  "));
    QCOMPARE(list->item(2)->text(), QString("Rock"));
    QCOMPARE(list->item(3)->text(), QString("Unknown Genre"));
    // These texts are markers: if retranslate() skipped one of the items, "x" or "y" would still
    // be there.
    list->item(1)->setText("x");
    list->item(3)->setText("y");
    list->retranslate("Styles", "Unknown Style");
    // The count covers the values without the "All" row itself. From here on both the empty value
    // and the one made of blanks carry the new label.
    QCOMPARE(list->item(0)->text(), QString("All (3 Styles)"));
    QCOMPARE(list->item(1)->text(), QString("Unknown Style"));
    QCOMPARE(list->item(3)->text(), QString("Unknown Style"));

    // Rows added behind the list's back are still looked at.
    auto* added = new MediaTrackFilterItem;
    // A null string has to count as blank just like an empty one, and the text "z" has to give way
    // to the label.
    added->setValue(QString());
    added->setText("z");
    list->appendRow(added);
    list->retranslate("Genres", "Unknown Genre");
    QCOMPARE(list->item(4)->text(), QString("Unknown Genre"));
    QCOMPARE(list->item(2)->text(), QString("Rock"));
}

void TestMediaTrackOrder::durationTextsAsTimeOfDay_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::newRow("just under half a second") << qint64(499);
    // The rows sit at the edges of rounding and wrapping. 499 gives 00:00:00 and 500 gives
    // 00:00:01. The hours row is 10:59:59.5 and carries all the way to 11:00:00. 86399500 rounds
    // up past midnight to 00:00:00, and a day plus 61 seconds gives 00:01:01.
    QTest::newRow("half a second") << qint64(500);
    QTest::newRow("minutes") << qint64(754321);
    QTest::newRow("hours") << qint64(36000000 + 59 * 60000 + 59500);
    QTest::newRow("last half second of a day") << qint64(86399500);
    QTest::newRow("a day and a bit") << qint64(86400000 + 61000);
    QTest::newRow("top bit of 32") << qint64(0x80000000LL + 1500);
    QTest::newRow("above 32 bits") << qint64(0x100000000LL * 3 + 3723000);
}

void TestMediaTrackOrder::durationTextsAsTimeOfDay()
{
    // The texts are those of a time of day made from the low 32 bits.
    QFETCH(qint64, milliseconds);
    // The first cast drops everything above 32 bits, so the last row keeps 3723000 and reads
    // 01:02:03. The second makes a value with the top bit set negative, and addMSecs() then counts
    // back from midnight, wrapping round the day: 0x80000000 + 1500 becomes -2147482148 and ends
    // at 03:28:38.
    QTime time = QTime(0, 0).addMSecs(int(quint32(milliseconds)));
    // Rounds half a second upwards. The milliseconds left in the time do no harm, as the format
    // does not print them.
    if (time.msec() >= 500)
        time = time.addSecs(1);
    QCOMPARE(AbstractTrack::formatDuration(milliseconds), time.toString(QStringLiteral("hh:mm:ss")));
}

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestMediaTrackOrder)
#include "test_mediatrackorder.moc"
