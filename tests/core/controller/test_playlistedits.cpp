/*
 * Drives the controller's playlist and photo album commands on generated devices and checks the
 * result in the controller's lists, on disk and in the dialogs. Commands open their dialogs
 * through a test seam, whose responder plays the user: it ticks rows in a picker or waits until a
 * worker has ended. Fields of the test object tell the responder what to answer and keep what it
 * saw; init() resets them for each test. A counter of finished writes shows how often a database
 * was saved, and a fresh parse with libgpod shows what was saved.
 */
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

#include <gpod/itdb.h>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "devicefixture.h"
#include "dialogprompts.h"
#include "iipod.h"
#include "mediagen.h"
#include "skeletonfixture.h"
#include "tasks/addvideofilelistdlg.h"
#include "tasks/singleselectlistdlg.h"
#include "tracks/id3saveprocessdialog.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/phototrackmodel.h"
#include "virtualdevice.h"
#include "zutestseam.h"

namespace {

// Finished writes of files in one folder, by name, as the kernel saw them:
// a file closed after writing or renamed into place counts once.
class WriteCounter
{
public:
    // The descriptor does not block, so drain() gets an error instead of hanging once there are no
    // more events. The folder is watched and not the file, because a file renamed into place is a
    // new one that a watch on the old file would not see. If the folder is missing, m_watch stays
    // negative and isValid() is false.
    explicit WriteCounter(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    // Closing the descriptor also removes its watch.
    ~WriteCounter()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool isValid() const { return m_fd >= 0 && m_watch >= 0; }

    // Writes of the file since the last call.
    int take(const QString& name)
    {
        // Events wait in the kernel until this call collects them. All counts are then dropped,
        // also those of other names, so two files of one folder cannot be asked for one after the
        // other.
        drain();
        const int count = m_counts.value(name);
        m_counts.clear();
        return count;
    }

private:
    void drain()
    {
        // Events are read in place through a cast pointer, so the buffer needs their alignment.
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t length = read(m_fd, buffer, sizeof buffer);
            // An empty queue gives -1 here, as the descriptor does not block. This is the normal
            // end of the loop.
            if (length <= 0)
                return;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An event without a name does not concern a file in the folder and is not
                // counted.
                if (event->len > 0)
                    ++m_counts[QFile::decodeName(event->name)];
                // An event has a fixed header followed by len bytes of name, padding included. The
                // name "iTunesDB" takes 9 bytes with its end mark and is padded to 16; after the
                // 16 bytes of header the next event starts 32 bytes further on.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    int m_fd;
    int m_watch = -1;
    QMap<QString, int> m_counts;
};

// The user playlists of the device's database as libgpod reads it afresh: name -> tracks.
QMap<QString, int> parsedPlaylists(const QString& folder, int* trackCount = nullptr)
{
    // A database that cannot be read gives an empty map and leaves trackCount untouched. Callers
    // start their count at 0 and compare it, which tells an unreadable database from one without
    // playlists. Two lists of the same name would become one entry.
    QMap<QString, int> lists;
    Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), nullptr);
    if (!db)
        return lists;
    for (GList* node = db->playlists; node; node = node->next) {
        auto* list = static_cast<Itdb_Playlist*>(node->data);
        // The master playlist, which holds the whole library, and the podcast list are not made by
        // the user and are left out.
        if (!itdb_playlist_is_mpl(list) && !itdb_playlist_is_podcasts(list))
            lists.insert(QString::fromUtf8(list->name), int(g_list_length(list->members)));
    }
    if (trackCount)
        *trackCount = int(g_list_length(db->tracks));
    // Names are copied into QStrings and members counted before this, because freeing the database
    // frees its lists too.
    itdb_free(db);
    return lists;
}

// The photo albums of the device's photo database read afresh, without the photo library: name -> pictures.
QMap<QString, int> parsedAlbums(const QString& folder)
{
    QMap<QString, int> albums;
    Itdb_PhotoDB* db = itdb_photodb_parse(QFile::encodeName(folder).constData(), nullptr);
    if (!db)
        return albums;
    for (GList* node = db->photoalbums; node; node = node->next) {
        auto* album = static_cast<Itdb_PhotoAlbum*>(node->data);
        // libgpod keeps the library of all pictures as the first album, so it is recognised by its
        // place and not by its name.
        if (node != db->photoalbums)
            albums.insert(QString::fromUtf8(album->name), int(g_list_length(album->members)));
    }
    itdb_photodb_free(db);
    return albums;
}

// Ticks the rows of a picker whose name is one of `names` and presses OK.
void pickRows(QTableView* table, QDialogButtonBox* buttons, const QStringList& names)
{
    // In the pickers' tables column 0 holds the tick and column 1 the name. With a model of
    // another type nothing is ticked, but OK is still pressed, so the picker closes either way.
    auto* model = qobject_cast<QStandardItemModel*>(table->model());
    for (int row = 0; model && row < model->rowCount(); ++row) {
        if (names.contains(model->item(row, 1)->text()))
            model->item(row, 0)->setCheckState(Qt::Checked);
    }
    buttons->button(QDialogButtonBox::Ok)->click();
}

// The names come in the order shown, so comparing the result also checks the order of the rows.
QStringList rowNames(QTableView* table)
{
    QStringList names;
    auto* model = qobject_cast<QStandardItemModel*>(table->model());
    for (int row = 0; model && row < model->rowCount(); ++row)
        names << model->item(row, 1)->text();
    return names;
}

}  // namespace

// Tests share the temporary folder, the tone and the touch template, but each one works on a
// device folder of its own. Everything from m_waits on is the script and the record of the dialogs
// for a single test.
class PlaylistEditsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // One short audio file, made once. fill() imports it as often as needed, and each import is a
    // track of its own.
    QString m_tone;
    // Built once in initTestCase() and afterwards only copied, so edits never reach it.
    QString m_touchTemplate;
    // Shared by makeClassic() and makeTouch() and raised for each folder, so that no path is used
    // twice.
    int m_count = 0;

    // What the dialogs saw and how they answer.
    int m_waits = 0;
    // Titles and prompts pile up over a test, so an empty list proves that no picker has opened so
    // far. The row names are those of the latest picker only.
    QStringList m_pickerTitles;
    QStringList m_pickerPrompts;
    QStringList m_pickerRows;
    // Names as the picker shows them, with the number of entries: "Road Songs (1)" matches, "Road
    // Songs" does not. If the list is empty, OK is pressed with nothing ticked.
    QStringList m_pick;
    QDialogButtonBox::StandardButton m_answer = QDialogButtonBox::Yes;
    // Runs once the wait dialog is up and before the responder starts waiting for its end, so a
    // test can interfere with a running edit.
    std::function<void()> m_duringWait;
    // Runs while a picker is open, before it is answered.
    std::function<void()> m_duringPicker;
    // Every item the controller asked to select, in order, null ones included. An item may be gone
    // after the tree was rebuilt, so these pointers are for counting and comparing.
    QList<QStandardItem*> m_selected;
    // The length of m_selected when the last wait dialog finished, or -1 if none has. A 1 after a
    // single selection shows that the row was selected before the dialog closed.
    qsizetype m_selectedAtWaitEnd = -1;

    DeviceModel* start(const QString& folder)
    {
        qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder));
        DeviceModel* model = DeviceModel::instance();
        // The spy is made before init(), so a check that ends quickly is not missed. Null is
        // returned if init() fails or the check has not ended once within 30 seconds; callers must
        // test for it.
        QSignalSpy checked(model, &DeviceModel::deviceCheckEnded);
        if (!model->init() || !QTest::qWaitFor([&checked] { return checked.count() == 1; }, 30000))
            return nullptr;
        // The tree view selects what the controller asks it to.
        connect(model, &DeviceModel::selectDeviceItem, this, [this, model](QStandardItem* item) {
            // The connection is made after the device check, so selections made while the device
            // arrives are not recorded. Passing the item back to the controller closes the loop
            // that the tree view forms in the program: without it the current list would not
            // follow.
            m_selected << item;
            if (item)
                model->onDeviceItemSelected(item->index());
        });
        return model;
    }

    // An empty classic iPod; without its FirewireGuid it refuses every write.
    QString makeClassic(bool withGuid = true)
    {
        // An empty string is returned if the guid could not be removed.
        const QString folder = skeletonfixture::makeSkeleton(m_dir.filePath(QStringLiteral("classic%1").arg(++m_count)),
                                                             vdevice::Model::IPodClassic);
        if (!withGuid && !devicefixture::removeGuid(folder))
            return QString();
        return folder;
    }

    // Needs a device that has already arrived. The first `songs` imports get media type 1 and the
    // rest type 3, the type that enableTests() looks for as a ringtone: fill(model, 3) makes three
    // songs. The import works below the controller, so the changes are committed first and the
    // tree is refreshed afterwards, or its lists would not show the new tracks.
    bool fill(DeviceModel* model, int songs, int ringtones = 0)
    {
        AppleDevice* device = model->appleDevices().value(0);
        for (int i = 0; i < songs + ringtones; ++i) {
            if (device->iPod()->importFile(m_tone.toUtf8().constData(), i < songs ? 1 : 3, nullptr, nullptr) != 0)
                return false;
        }
        if (device->iPod()->commitChanges() != 0)
            return false;
        model->treeModel()->refreshDevice(device);
        return true;
    }

    // A fresh copy of the touch demo: album "Harbour Walk" of 5 pictures, a camera roll of 3, 10 songs.
    QString makeTouch()
    {
        const QString folder = m_dir.filePath(QStringLiteral("touch%1").arg(++m_count));
        // If the target existed, cp would copy the template into it as a subfolder; the counter in
        // the name rules this out. Any exit code but 0 gives an empty string.
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), m_touchTemplate, folder}) != 0)
            return QString();
        return folder;
    }

    // Returns the first list of that kind and name, or null. Edits can replace the device's list
    // objects, so the tests look a list up again after an edit instead of keeping the old pointer.
    static AbstractPlaylist* listNamed(DeviceModel* model, int kind, const QString& name)
    {
        for (AbstractPlaylist* list : model->appleDevices().value(0)->playlistsOfType(kind)) {
            if (list->name() == name)
                return list;
        }
        return nullptr;
    }

    // Keeps the device's order, so comparing the result checks where a new list was placed as well
    // as its name.
    static QStringList namesOf(DeviceModel* model, int kind)
    {
        QStringList names;
        for (AbstractPlaylist* list : model->appleDevices().value(0)->playlistsOfType(kind))
            names << list->name();
        return names;
    }

    // Shows the list as the tree does and selects rows of its track list.
    static bool show(DeviceModel* model, AbstractPlaylist* list, const QList<int>& rows)
    {
        // A null list or one without a row in the tree gives false. Callers can therefore pass the
        // result of listNamed() straight in.
        QStandardItem* item = list ? list->treeItem() : nullptr;
        if (!item)
            return false;
        PhotoTrackModel* photos = model->photoTrackModel();
        // Selecting the row makes the list current and fills its track model, so this comes before
        // any row is selected.
        model->onDeviceItemSelected(item->index());
        // Pictures arrive from the photo loader.
        if (list->trackModel() == photos
            && !QTest::qWaitFor(
                [photos, list] { return !photos->isLoading() && photos->rowCount() == list->tracks(false).size(); },
                30000))
            return false;
        AbstractTrackModel* tracks = list->trackModel();
        QAbstractItemModel* view = tracks->viewModel();
        // Rows are those of the view model, in the order the user sees. Nothing is passed as
        // deselected, so each call adds one row to the selection.
        for (int row : rows) {
            if (row >= view->rowCount())
                return false;
            tracks->onSelectionChanged(QItemSelection(view->index(row, 0), view->index(row, 0)), QItemSelection());
        }
        // The number must match exactly, so rows left from an earlier selection make the call
        // fail. With an empty `rows` it checks that nothing is selected.
        return tracks->selectedIndexes().size() == rows.size();
    }

    static ZuMessageRequest lastMessage()
    {
        // Without a message an empty request is returned, so a comparison of its title fails in
        // the normal way and constLast() is never called on an empty list.
        const QList<ZuMessageRequest> messages = ZuTestSeam::messages();
        return messages.isEmpty() ? ZuMessageRequest() : messages.constLast();
    }

    static QString kindRow(DeviceModel* model, int kind)
    {
        // Looks below the first row of the tree, where the single device of these tests stands.
        // The text ends with the number of tracks, for example "(3)"; without such a row the
        // result is empty.
        QStandardItem* item = model->treeModel()->findKindItem(model->treeModel()->item(0), kind);
        return item ? item->text() : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        dialogprompts::install();
        m_tone = m_dir.filePath(QStringLiteral("tone.m4a"));
        mediagen::Tags tags;
        tags.title = QStringLiteral("Harbor Tone");
        QString error;
        QVERIFY2(mediagen::writeTone(m_tone, 400, 440, tags, &error), qPrintable(error));
        m_touchTemplate = m_dir.filePath(QStringLiteral("touch"));
        QVERIFY(devicefixture::makeDevice(m_touchTemplate, {QStringLiteral("--model"), QStringLiteral("touch")}));
    }

    void init()
    {
        ProductType = 0;
        // The product switches are globals that decide which lists exist and whether playlists may
        // be edited. All those used here are turned on before each test.
        isContainCategories = isContainAllmedia = isContainMusic = isContainRingtones = isContainCustomPlaylist = true;
        isContainPictures = isContainCameraRoll = true;
        isSupportOperatePlaylist = true;
        m_waits = 0;
        m_pickerTitles.clear();
        m_pickerPrompts.clear();
        m_pickerRows.clear();
        m_pick.clear();
        m_answer = QDialogButtonBox::Yes;
        m_duringWait = nullptr;
        m_duringPicker = nullptr;
        m_selected.clear();
        m_selectedAtWaitEnd = -1;
        ZuTestSeam::reset();
        // Answers every message box with m_answer, read at the time of the call, so a test can
        // change the answer between two commands.
        ZuTestSeam::setMessageResponder([this](const ZuMessageRequest&) { return m_answer; });
        // Called in place of running a dialog. A progress dialog is held until its worker ends;
        // anything else counts as a picker, which is logged and answered. A command that opens a
        // dialog gets control back only after this has returned, so the tests can check the result
        // right after the call.
        ZuTestSeam::setDialogResponder([this](QDialog* frame, QWidget* content) -> int {
            if (qobject_cast<ID3SaveProcessDialog*>(content)) {
                ++m_waits;
                bool ended = false;
                // The connection comes before the hook and the wait, since the worker may end
                // while the hook runs. The flag is then already set and the wait below returns at
                // once.
                connect(frame, &QDialog::finished, frame, [this, &ended] {
                    ended = true;
                    m_selectedAtWaitEnd = m_selected.size();
                });
                if (m_duringWait)
                    m_duringWait();
                // A real wait: only the worker's end closes it.
                if (!QTest::qWaitFor([&ended] { return ended; }, 20000))
                    qWarning("the edit did not end within 20 s");
                return QDialog::Rejected;
            }
            m_pickerTitles << content->windowTitle();
            // The hook runs before the rows are read and ticked, so the choice is made after
            // whatever the hook has changed.
            if (m_duringPicker)
                m_duringPicker();
            // The commands use two kinds of picker that share no interface for their table and
            // prompt, so each is handled in a branch of its own.
            if (auto* picker = qobject_cast<AddVideoFileListDlg*>(content)) {
                m_pickerPrompts << picker->tipLabel()->text();
                m_pickerRows = rowNames(picker->tableView());
                pickRows(picker->tableView(), picker->buttonBox(), m_pick);
            } else if (auto* picker = qobject_cast<SingleSelectListDlg*>(content)) {
                m_pickerPrompts << picker->promptText();
                m_pickerRows = rowNames(picker->tableView());
                pickRows(picker->tableView(), picker->buttonBox(), m_pick);
            }
            return QDialog::Rejected;
        });
    }

    void cleanup()
    {
        DeviceModel::release();
        ZuTestSeam::reset();
    }

    // New, renamed and filled playlists, tracks added and moved: each edit one
    // write of the database, and what libgpod reads back afterwards.
    void playlistsAreMadeFilledAndMoved()
    {
        const QString folder = makeClassic();
        DeviceModel* model = start(folder);
        QVERIFY(model);
        QVERIFY(fill(model, 3));
        // Created after fill(), whose commit also writes the database and would otherwise spoil
        // the first count.
        WriteCounter writes(folder + QStringLiteral("/iPod_Control/iTunes"));
        QVERIFY(writes.isValid());
        QSignalSpy editing(model, &DeviceModel::startEditing);

        // With the device row current, the new playlist is made from the command alone and not
        // from a list being shown. Clearing m_selected then leaves only the selections that the
        // command causes.
        model->onDeviceItemSelected(model->treeModel()->deviceRow(model->appleDevices().value(0))->index());
        m_selected.clear();
        model->onCreatePlaylist();
        QCOMPARE(writes.take(QStringLiteral("iTunesDB")), 1);
        QCOMPARE(m_waits, 1);
        QCOMPARE(namesOf(model, KindCustomPlaylist), QStringList {"New Playlist"});
        AbstractPlaylist* first = listNamed(model, KindCustomPlaylist, QStringLiteral("New Playlist"));
        // The new row is selected, before the wait ends, and opened for editing.
        QCOMPARE(m_selected.size(), 1);
        QCOMPARE(m_selectedAtWaitEnd, 1);
        QCOMPARE(model->currentPlaylist(), first);
        // The editor is opened once, on the row of the new list, so the user can type a name at
        // once.
        QCOMPARE(editing.count(), 1);
        QCOMPARE(editing.at(0).at(0).value<QStandardItem*>(), first->treeItem());

        // One other playlist: the tracks go there without asking.
        QVERIFY(show(model, model->playlistOfKind(model->currentDevice(), KindMusic), {0, 1, 2}));
        QVERIFY(model->canAddSelectedToPlaylist());
        // The database is written once for all three tracks and not once for each. The empty list
        // of titles shows that no picker came up.
        model->onAddSelected2Customplaylist();
        QCOMPARE(writes.take(QStringLiteral("iTunesDB")), 1);
        QVERIFY(m_pickerTitles.isEmpty());
        QCOMPARE(first->tracks(true).size(), 3);
        QVERIFY(kindRow(model, KindCustomPlaylist).endsWith(QStringLiteral("(3)")));

        model->onDeviceItemSelected(model->treeModel()->deviceRow(model->currentDevice())->index());
        model->onCreatePlaylist();
        QCOMPARE(writes.take(QStringLiteral("iTunesDB")), 1);
        // "New Playlist" is taken, so the second list gets the number 1.
        AbstractPlaylist* second = listNamed(model, KindCustomPlaylist, QStringLiteral("New Playlist 1"));
        QVERIFY(second);
        DeviceItemModel* tree = model->treeModel();
        // An item view hands over an edited name in this way, so this stands for the user typing
        // in the tree. The new name is saved at once, which is the one write counted below.
        tree->setData(second->treeItem()->index(), QStringLiteral("Road Songs"), Qt::EditRole);
        QCOMPARE(writes.take(QStringLiteral("iTunesDB")), 1);

        // Moving from the first playlist: the only other one is the target.
        first = listNamed(model, KindCustomPlaylist, QStringLiteral("New Playlist"));
        QVERIFY(show(model, first, {0}));
        model->onMoveSelected2Customplaylist();
        // Adding to the target and removing from the source are saved together. "New Playlist"
        // goes from 3 tracks to 2 and "Road Songs" from 0 to 1.
        QCOMPARE(writes.take(QStringLiteral("iTunesDB")), 1);
        QVERIFY(m_pickerTitles.isEmpty());
        // The list shown is re-read at once.
        QCOMPARE(model->mediaTrackModel()->rowCount(), 2);

        // Two playlists to add to: the user picks.
        QVERIFY(show(model, model->playlistOfKind(model->currentDevice(), KindMusic), {1, 2}));
        // The count in the name is the one left by the move above.
        m_pick = QStringList {"Road Songs (1)"};
        model->onAddSelected2Customplaylist();
        QCOMPARE(m_pickerTitles, QStringList {"Select Target Playlist"});
        QCOMPARE(m_pickerPrompts, QStringList {"Please select the target Playlist you want to add files to:"});
        QCOMPARE(m_pickerRows,
                 QStringList() << "New Playlist (2)"
                               << "Road Songs (1)");
        QCOMPARE(writes.take(QStringLiteral("iTunesDB")), 1);

        int tracks = 0;
        // "New Playlist" had 3 tracks and lost 1, which leaves 2. "Road Songs" got that one and
        // then the rows 1 and 2 of the music list, which makes 3. The device still holds 3 tracks,
        // as playlists only refer to them.
        QCOMPARE(parsedPlaylists(folder, &tracks), (QMap<QString, int> {{"New Playlist", 2}, {"Road Songs", 3}}));
        QCOMPARE(tracks, 3);
    }

    // While the user picks the target playlist the device's lists are made
    // anew: the tracks still go from and to the lists the user saw.
    void pickedTargetsOutliveThePicker_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("add") << false;
        QTest::newRow("move") << true;
    }

    void pickedTargetsOutliveThePicker()
    {
        QFETCH(bool, move);
        const QString folder = makeClassic();
        DeviceModel* model = start(folder);
        QVERIFY(model);
        QVERIFY(fill(model, 3));
        AppleDevice* device = model->appleDevices().value(0);
        const QList<AbstractTrack*> songs = model->playlistOfKind(device, KindMusic)->tracks(false);
        // The source takes two of the three songs, so that after moving one the list is not empty
        // and the counts for adding and moving differ.
        AbstractPlaylist* source = device->createPlaylistWithTracks(KindCustomPlaylist, songs.mid(0, 2));
        QVERIFY(source && device->renamePlaylistOnDevice(source, QStringLiteral("Source")));
        // Two possible targets are needed, or no picker would open. "Far" comes second, so an edit
        // that fell back to the first list would show up in "Near".
        for (const QString& name : {QStringLiteral("Near"), QStringLiteral("Far")}) {
            AbstractPlaylist* list = device->createPlaylist(KindCustomPlaylist);
            QVERIFY(list && device->renamePlaylistOnDevice(list, name));
        }
        // The lists were made directly on the device. The tree has to be refreshed before show()
        // can find their rows.
        model->treeModel()->refreshDevice(device);
        QVERIFY(show(model, listNamed(model, KindCustomPlaylist, QStringLiteral("Source")), {0}));
        m_pick = QStringList {"Far (0)"};
        // Does what a refresh of the device does while the picker is still open, so the list
        // objects known before the picker opened can no longer be relied on afterwards.
        m_duringPicker = [model, device] { model->onDeviceRefreshed(device); };
        if (move)
            model->onMoveSelected2Customplaylist();
        else
            model->onAddSelected2Customplaylist();
        QCOMPARE(m_pickerTitles, QStringList {"Select Target Playlist"});
        // One track is selected. Adding leaves "Source" at 2, moving brings it down to 1, and
        // "Far" goes from 0 to 1 in both cases. The database is read afresh, so the check does not
        // depend on the rebuilt objects.
        QCOMPARE(parsedPlaylists(folder), (QMap<QString, int> {{"Source", move ? 1 : 2}, {"Near", 0}, {"Far", 1}}));
    }

    // A list from the selected rows, then deletions with and without the
    // tracks; the neighbour row is selected afterwards.
    void playlistsFromSelectionAndDeleted()
    {
        const QString folder = makeClassic();
        DeviceModel* model = start(folder);
        QVERIFY(model);
        QVERIFY(fill(model, 3));
        WriteCounter writes(folder + QStringLiteral("/iPod_Control/iTunes"));
        AbstractPlaylist* music = model->playlistOfKind(model->appleDevices().value(0), KindMusic);

        QSignalSpy editing(model, &DeviceModel::startEditing);
        // The rows 0 and 2 are not neighbours, so a list made from a range of rows would get 3
        // tracks instead of 2.
        QVERIFY(show(model, music, {0, 2}));
        model->onCreatePlaylistWithSelected();
        QCOMPARE(writes.take(QStringLiteral("iTunesDB")), 1);
        AbstractPlaylist* picked = listNamed(model, KindCustomPlaylist, QStringLiteral("New Playlist"));
        QVERIFY(picked);
        QCOMPARE(picked->tracks(false).size(), 2);
        // Selected without opening the editor.
        QCOMPARE(model->currentPlaylist(), picked);
        QCOMPARE(editing.count(), 0);

        music = model->playlistOfKind(model->currentDevice(), KindMusic);
        // Row 1 is the one song that is in neither list so far. It goes into "New Playlist 1",
        // which matters for the count of tracks at the end.
        QVERIFY(show(model, music, {1}));
        model->onCreatePlaylistWithSelected();
        QCOMPARE(writes.take(QStringLiteral("iTunesDB")), 1);
        QCOMPARE(namesOf(model, KindCustomPlaylist),
                 QStringList() << "New Playlist"
                               << "New Playlist 1");

        // Answered No: nothing changes and no wait is shown.
        const int waits = m_waits;
        m_answer = QDialogButtonBox::No;
        // The command works on the current playlist, which is the one just made, "New Playlist 1".
        // The question must name it.
        model->onDeletePlaylist();
        QCOMPARE(m_waits, waits);
        QCOMPARE(writes.take(QStringLiteral("iTunesDB")), 0);
        QCOMPARE(namesOf(model, KindCustomPlaylist).size(), 2);
        const ZuMessageRequest asked = lastMessage();
        QCOMPARE(asked.title, QStringLiteral("Delete Playlist"));
        QCOMPARE(asked.text, QStringLiteral("Delete the \"New Playlist 1\". Are you sure?"));

        // Yes: the list above takes the selection.
        m_answer = QDialogButtonBox::Yes;
        model->onDeletePlaylist();
        // Deleting the list alone keeps its song on the device.
        QCOMPARE(writes.take(QStringLiteral("iTunesDB")), 1);
        QCOMPARE(namesOf(model, KindCustomPlaylist), QStringList {"New Playlist"});
        QCOMPARE(model->currentPlaylist(), listNamed(model, KindCustomPlaylist, QStringLiteral("New Playlist")));

        // With its tracks: the files go as well; the only list leaves the device row selected.
        model->onDeletePlaylistAndTracks();
        // The question differs from the plain deletion, because the files are lost too. The answer
        // is still Yes.
        QCOMPARE(lastMessage().text,
                 QStringLiteral("Delete the \"New Playlist\" and files in the Playlist. Are you sure?"));
        QCOMPARE(writes.take(QStringLiteral("iTunesDB")), 1);
        QVERIFY(namesOf(model, KindCustomPlaylist).isEmpty());
        QVERIFY(!model->currentPlaylist());

        int tracks = 0;
        // An empty map alone could also mean an unreadable database; the count of 1 rules that
        // out. Of 3 songs the 2 in "New Playlist" were deleted, and the one from "New Playlist 1"
        // is left.
        QVERIFY(parsedPlaylists(folder, &tracks).isEmpty());
        QCOMPARE(tracks, 1);
    }

    void photoAlbumsAreMadeFilledMovedAndDeleted()
    {
        const QString folder = makeTouch();
        QVERIFY(!folder.isEmpty());
        DeviceModel* model = start(folder);
        QVERIFY(model);
        // Albums are saved in a database of their own, in another folder than the playlists, so
        // this is the folder to watch.
        WriteCounter writes(folder + QStringLiteral("/Photos"));
        QVERIFY(writes.isValid());
        const QString photoDb = QStringLiteral("Photo Database");

        model->onDeviceItemSelected(model->treeModel()->deviceRow(model->appleDevices().value(0))->index());
        model->onCreateAlbum();
        QCOMPARE(writes.take(photoDb), 1);
        QCOMPARE(namesOf(model, KindPhotoAlbum),
                 QStringList() << "Harbour Walk"
                               << "New Album");

        // The only other user album takes the pictures without asking.
        QVERIFY(show(model, listNamed(model, KindPhotoAlbum, QStringLiteral("Harbour Walk")), {0, 1}));
        // Pictures are copied here: "Harbour Walk" keeps its 5 and "New Album" gets 2. The library
        // and the camera roll do not count as targets, or a picker would have opened.
        model->onAddSelected2Customplaylist();
        QCOMPARE(writes.take(photoDb), 1);
        QVERIFY(m_pickerTitles.isEmpty());

        QVERIFY(show(model, listNamed(model, KindPhotoAlbum, QStringLiteral("Harbour Walk")), {2, 3}));
        // The same command makes a playlist or an album, depending on the list shown. The new
        // album gets 2 pictures and becomes the current one.
        model->onCreatePlaylistWithSelected();
        QCOMPARE(writes.take(photoDb), 1);
        QCOMPARE(model->currentPlaylist(), listNamed(model, KindPhotoAlbum, QStringLiteral("New Album 1")));

        // Two albums to move to: the user picks one.
        QVERIFY(show(model, listNamed(model, KindPhotoAlbum, QStringLiteral("Harbour Walk")), {4}));
        m_pick = QStringList {"New Album 1 (2)"};
        // The last picture leaves "Harbour Walk", which goes from 5 to 4, while "New Album 1" goes
        // from 2 to 3.
        model->onMoveSelected2Customplaylist();
        QCOMPARE(m_pickerTitles, QStringList {"Select Target Photo Album"});
        QCOMPARE(m_pickerRows,
                 QStringList() << "New Album (2)"
                               << "New Album 1 (2)");
        QCOMPARE(m_pickerPrompts, QStringList {"Please select one target Photo Album you want to move files to:"});
        QCOMPARE(writes.take(photoDb), 1);

        // No rows are selected: the album only has to be the current one, as the deletion applies
        // to that.
        QVERIFY(show(model, listNamed(model, KindPhotoAlbum, QStringLiteral("New Album")), {}));
        model->onDeletePlaylist();
        QCOMPARE(lastMessage().title, QStringLiteral("Delete Photo Album"));
        QCOMPARE(writes.take(photoDb), 1);
        QCOMPARE(namesOf(model, KindPhotoAlbum),
                 QStringList() << "Harbour Walk"
                               << "New Album 1");
        // Deleting "New Album" takes nothing from the others: its 2 pictures were copies of
        // entries that are still in "Harbour Walk".
        QCOMPARE(parsedAlbums(folder), (QMap<QString, int> {{"Harbour Walk", 4}, {"New Album 1", 3}}));
    }

    // The library's ids are random; a negative one would read as "no list"
    // and the new list would not be selected.
    void newListIdsAreNeverNegative()
    {
        DeviceModel* model = start(makeClassic());
        QVERIFY(model);
        AppleDevice* device = model->appleDevices().value(0);
        // The ids are random, so one creation could pass by luck. If half of them were negative,
        // sixteen in a row would all be positive only once in 65536 runs. Zero is ruled out as
        // well.
        for (int i = 0; i < 16; ++i)
            QVERIFY(model->treeModel()->createPlaylistGetId(device, KindCustomPlaylist) > 0);
    }

    // Edits the device may not take start nothing and change nothing.
    void refusedEditsChangeNothing()
    {
        const QString folder = makeTouch();
        DeviceModel* model = start(folder);
        QVERIFY(model);
        AppleDevice* device = model->appleDevices().value(0);
        // Playlists and albums are saved in different folders, so each needs a counter to prove
        // that nothing was written.
        WriteCounter writes(folder + QStringLiteral("/iPod_Control/iTunes"));
        WriteCounter photoWrites(folder + QStringLiteral("/Photos"));

        // The camera roll is no target: moving out of the only user album does nothing.
        QVERIFY(show(model, listNamed(model, KindPhotoAlbum, QStringLiteral("Harbour Walk")), {0}));
        model->onMoveSelected2Customplaylist();
        // Without a target the command ends before any dialog: no wait, no picker and no write.
        QCOMPARE(m_waits, 0);
        QVERIFY(m_pickerTitles.isEmpty());
        QCOMPARE(photoWrites.take(QStringLiteral("Photo Database")), 0);

        // Without import permission playlists are refused, albums are not.
        device->setPermissions(0, 1);
        // The spy is made after the move above, so it counts only the refusals of the two commands
        // below.
        QSignalSpy refused(model, &DeviceModel::canNotInput);
        model->onCreatePlaylist();
        QCOMPARE(refused.count(), 1);
        QCOMPARE(m_waits, 0);
        QCOMPARE(writes.take(QStringLiteral("iTunesDB")), 0);
        model->onCreateAlbum();
        // The count stays at 1, so the album was not refused. The one wait and the one write
        // belong to it.
        QCOMPARE(refused.count(), 1);
        QCOMPARE(m_waits, 1);
        QCOMPARE(photoWrites.take(QStringLiteral("Photo Database")), 1);
        QVERIFY(!listNamed(model, KindCustomPlaylist, QStringLiteral("New Playlist")));
    }

    // A device that refuses the write: the user is told why, nothing is selected.
    void failedCreationIsExplained_data()
    {
        QTest::addColumn<bool>("onWorker");
        QTest::newRow("behind the wait") << true;
        QTest::newRow("at once") << false;
    }

    void failedCreationIsExplained()
    {
        QFETCH(bool, onWorker);
        const QString folder = makeClassic(false);
        DeviceModel* model = start(folder);
        QVERIFY(model);
        AppleDevice* device = model->appleDevices().value(0);
        // Without import permission the command would be refused before it tried anything.
        // Allowing it here makes the failure come from the write itself.
        device->setPermissions(1, 1);
        model->onDeviceItemSelected(model->treeModel()->deviceRow(device)->index());
        if (!onWorker) {
            // The direct command makes a list of the current list's sort.
            DeviceItem* all = new DeviceItem(model->playlistOfKind(device, KindAllMedia));
            // The tree takes ownership of the item, so it is not deleted here. The row must be
            // appended before its index is used, since an item outside a model has no valid one.
            model->treeModel()->deviceRow(device)->appendRow(all);
            model->onDeviceItemSelected(all->index());
        }
        QSignalSpy editing(model, &DeviceModel::startEditing);
        m_selected.clear();
        // Drops messages that came up while the device arrived, so the single one checked below
        // belongs to the command.
        ZuTestSeam::clearMessages();

        // Both ways of making a list must explain a failure alike. Only the first one opens a wait
        // dialog; the second works directly and leaves m_waits at 0.
        if (onWorker)
            model->onCreatePlaylist();
        else
            model->onCreatePlaylistWithSelectedAsync();
        QCOMPARE(m_waits, onWorker ? 1 : 0);
        QVERIFY(m_selected.isEmpty());
        QCOMPARE(editing.count(), 0);
        const QList<ZuMessageRequest> messages = ZuTestSeam::messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).kind, ZuMessageKind::Warning);
        QCOMPARE(messages.at(0).title, QStringLiteral("New Playlist"));
        // Only the word that names the cause is checked, not the whole sentence. If it is missing,
        // the real text is printed.
        QVERIFY2(messages.at(0).text.contains(QStringLiteral("FirewireGuid")), qPrintable(messages.at(0).text));
        QVERIFY(namesOf(model, KindCustomPlaylist).isEmpty());
    }

    // The device goes while its edit runs: the edit ends, its result is dropped.
    void deviceLeavingDuringAnEdit_data()
    {
        QTest::addColumn<bool>("folderGone");
        QTest::newRow("removed by the user") << false;
        QTest::newRow("folder gone") << true;
    }

    void deviceLeavingDuringAnEdit()
    {
        QFETCH(bool, folderGone);
        const QString folder = makeClassic();
        DeviceModel* model = start(folder);
        QVERIFY(model);
        QVERIFY(fill(model, 3));
        QVERIFY(show(model, model->playlistOfKind(model->appleDevices().value(0), KindMusic), {0, 1, 2}));
        // Runs inside the wait dialog of the edit, so the device goes while the command has not
        // returned yet. Model and folder are captured by value, as the hook is called later from
        // the responder.
        m_duringWait = [model, folder, folderGone] {
            if (folderGone) {
                // The controller is not told about this, so the hook waits until the layer notices
                // it by itself. In the other case the removal is a direct call and needs no wait.
                QDir(folder).removeRecursively();
                if (!QTest::qWaitFor([model] { return model->deviceCount() == 0; }, 30000))
                    qWarning("the device did not leave within 30 s");
            } else {
                model->onRemoveCurDevice();
            }
        };
        m_selected.clear();
        model->onCreatePlaylistWithSelected();
        QCOMPARE(model->deviceCount(), 0);
        // Something may still be current, such as the row that stays in the tree, but it must not
        // be an Apple device.
        QVERIFY(!qobject_cast<AppleDevice*>(model->currentDevice()));
        // The removal selects the row left; a result that came before the
        // layer saw the folder go may have been shown first, never after.
        QVERIFY(!m_selected.isEmpty());
        QCOMPARE(m_selected.constLast(), model->treeModel()->item(0));
        // When the user removes the device, the selection of the remaining row is the only one. A
        // second would mean that the result of the edit was still shown.
        if (!folderGone)
            QCOMPARE(m_selected.size(), 1);
        // The dialog must not stay open after the edit whose device has gone.
        QVERIFY(!model->isWaitDialogShown());
    }

    // Which commands the current list and its selected rows allow. The touch
    // holds songs, a ringtone, the playlist "Solo", the user album "Harbour
    // Walk" and the camera roll, plus the lists a row adds.
    void enableTests_data()
    {
        // "list" names the list shown and "pick" says which rows are selected. The two numbers are
        // playlists and albums made in addition to those described above, and "allowed" names the
        // commands that must be possible.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<int>("morePlaylists");
        QTest::addColumn<int>("moreAlbums");
        QTest::addColumn<QStringList>("allowed");
        // The names and their order come from the table at the end of enableTests(). The lists are
        // compared in order, so a new entry has to keep the same place in both.
        const QStringList songRules {"checked", "addToPlaylist", "createPlaylist"};
        const QStringList albumRules {"checked", "createAlbum", "removePhotos"};
        QTest::newRow("music, nothing selected") << "Music"
                                                 << "none" << 0 << 0 << QStringList();
        QTest::newRow("music, a song") << "Music"
                                       << "first" << 0 << 0 << songRules;
        QTest::newRow("music, an unticked song")
            << "Music"
            << "unticked" << 0 << 0 << QStringList {"unchecked", "addToPlaylist", "createPlaylist"};
        QTest::newRow("all, a song") << "All"
                                     << "first" << 0 << 0 << songRules;
        // One ringtone among the rows is enough to rule out adding to a playlist and making one,
        // although a song is selected too.
        QTest::newRow("all, a ringtone among the rows") << "All"
                                                        << "ringtone" << 0 << 0 << QStringList {"checked"};
        // The playlist shown is not a target for its own tracks, so with no other one only a new
        // playlist can be made. One more playlist, as in the next row, allows adding and moving.
        QTest::newRow("the only playlist") << "Solo"
                                           << "first" << 0 << 0 << QStringList {"checked", "createPlaylist"};
        QTest::newRow("one of two playlists")
            << "Solo"
            << "first" << 1 << 0 << QStringList {"checked", "addToPlaylist", "createPlaylist", "moveToPlaylist"};
        QTest::newRow("the only user album") << "Harbour Walk"
                                             << "first" << 0 << 0 << albumRules;
        // Two albums leave none to add to when the current one is a user album.
        QTest::newRow("one of two user albums") << "Harbour Walk"
                                                << "first" << 0 << 1 << albumRules;
        QTest::newRow("one of three user albums")
            << "Harbour Walk"
            << "first" << 0 << 2 << QStringList {"checked", "addToAlbum", "moveToAlbum", "createAlbum", "removePhotos"};
        QTest::newRow("album, nothing selected") << "Harbour Walk"
                                                 << "none" << 0 << 2 << QStringList();
        // Even with two more albums on the device, pictures of the camera roll can be neither
        // added, moved nor removed.
        QTest::newRow("camera roll") << "Camera Roll"
                                     << "first" << 0 << 2 << QStringList {"checked"};
    }

    void enableTests()
    {
        QFETCH(QString, list);
        QFETCH(QString, pick);
        QFETCH(int, morePlaylists);
        QFETCH(int, moreAlbums);
        QFETCH(QStringList, allowed);
        DeviceModel* model = start(makeTouch());
        QVERIFY(model);
        AppleDevice* device = model->appleDevices().value(0);
        // Each deletion makes the device's list objects anew.
        while (AbstractPlaylist* old = device->playlistsOfType(KindCustomPlaylist).value(0)) {
            // The demo's own playlists are cleared first, so that the number of lists depends on
            // the row alone. The loop takes the first one afresh each time and ends when none is
            // left.
            QVERIFY(device->removePlaylist(old, 0));
            device->deletePlaylist(old);
        }
        QList<AbstractTrack*> song {model->playlistOfKind(device, KindMusic)->tracks(false).value(0)};
        AbstractPlaylist* solo = device->createPlaylistWithTracks(KindCustomPlaylist, song);
        QVERIFY(solo && device->renamePlaylistOnDevice(solo, QStringLiteral("Solo")));
        for (int i = 0; i < morePlaylists; ++i)
            QVERIFY(device->createPlaylist(KindCustomPlaylist));
        for (int i = 0; i < moreAlbums; ++i)
            QVERIFY(device->createPlaylist(KindPhotoAlbum));
        // The lists were made on the device itself; the tree needs this refresh before show() can
        // use their rows.
        model->treeModel()->refreshDevice(device);

        AbstractPlaylist* shown = nullptr;
        for (AbstractPlaylist* candidate : device->playlists()) {
            // Names need not be unique. The first match is taken, but a later one of another type
            // than KindAllMedia replaces it, so "Music" does not end up as the list of all media.
            if (candidate->name() == list && (!shown || candidate->type() != KindAllMedia))
                shown = candidate;
        }
        // This list is found by the kind of its row and not by its name, and so replaces whatever
        // the search above found.
        if (list == QLatin1String("All")) {
            DeviceItemModel* tree = model->treeModel();
            auto* row = dynamic_cast<DeviceItem*>(tree->findKindItem(tree->deviceRow(device), KindAllMedia));
            shown = row ? row->playlist() : nullptr;
        }
        QVERIFY2(shown, qPrintable(list));
        // A ringtone with a song before it, or the first row.
        QList<int> rows;
        const QList<AbstractTrack*>& tracks = shown->tracks(false);
        // The loop does nothing unless a ringtone is wanted. With the first ringtone at row 10 it
        // selects the rows 0 and 10; one at row 0 is passed over, as no song would come before it.
        for (int row = 0; row < tracks.size() && pick == QLatin1String("ringtone"); ++row) {
            if (tracks.at(row)->mediaType() == 3 && row > 0) {
                rows << 0 << row;
                break;
            }
        }
        if (pick == QLatin1String("first") || pick == QLatin1String("unticked"))
            rows << 0;
        // Without this a row whose ringtone was not found would be tested with nothing selected
        // and could pass for the wrong reason.
        QVERIFY(pick == QLatin1String("none") || !rows.isEmpty());
        QVERIFY(show(model, shown, rows));
        // Done after the selection, on the same track as the selected row 0, so the selection has
        // an unticked track and no ticked one.
        if (pick == QLatin1String("unticked"))
            shown->trackModel()->trackAt(0)->setCheckState(Qt::Unchecked);

        QStringList found;
        // All the questions are asked here, at one moment and on one selection. The names of those
        // answered yes are collected in this order.
        const QList<QPair<QString, bool>> tests {
            {"checked", model->selectionHasChecked()},
            {"unchecked", model->selectionHasUnchecked()},
            {"addToPlaylist", model->canAddSelectedToPlaylist()},
            {"createPlaylist", model->canCreatePlaylistWithSelected()},
            {"moveToPlaylist", model->canMoveSelectedToPlaylist()},
            {"addToAlbum", model->canAddSelectedToAlbum()},
            {"moveToAlbum", model->canMoveSelectedToAlbum()},
            {"createAlbum", model->canCreateAlbumWithSelected()},
            {"removePhotos", model->canRemoveSelectedPhotos()},
        };
        for (const auto& test : tests) {
            if (test.second)
                found << test.first;
        }
        QCOMPARE(found, allowed);
        // Asked in every row, so the other rows also prove that a selection without a ringtone, or
        // no selection at all, gives false.
        QCOMPARE(model->selectionHasRingtoneInAll(), pick == QLatin1String("ringtone"));
    }
};

QTEST_MAIN(PlaylistEditsTest)
#include "test_playlistedits.moc"
