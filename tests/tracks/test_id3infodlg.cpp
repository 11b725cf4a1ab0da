/*
 * Runs the tag editor on copies of a virtual iPod and checks the outcome in the track table, in
 * the messages shown and in the database as libgpod reads it from the folder. initTestCase()
 * builds a template device with the tracks Alpha, Beta and Gamma. A test copies it, opens the copy
 * with showMusic() and edits a row, mostly through runEditor(). ZuTestSeam passes dialogs and
 * messages to responders that the tests set, so nobody has to click. init() and cleanup() reset
 * the product switches, the seam and the controller, which tests share.
 */
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <gpod/itdb.h>

#include "id3info.h"
#include "iipod.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/mediatrackmeta.h"
#include "core/settings/productswitches.h"
#include "devicefixture.h"
#include "dialogprompts.h"
#include "mediagen.h"
#include "tracks/id3infodlg.h"
#include "tracks/id3saveprocessdialog.h"
#include "tracks/id3tagaccess.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/trackmetaform.h"
#include "tracks/trackmetatableview.h"
#include "virtualdevice.h"

namespace {

// Picks a fixed file where the editor asks for a picture.
class PicturePrompter : public DialogPrompter
{
public:
    QString chooseFile(QWidget*, const QString&, const QString&, const QString&) override { return picture; }
    // Filled in initTestCase(), before an editor can ask for it.
    QString picture;
};

// Shows the genres in another language, as a loaded translation would.
class GenreTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Both the context and the text must match, so the rest of the genre list keeps its source
        // text.
        if (QByteArray(context) == "ID3InfoDlg" && QByteArray(source) == "Jazz")
            return QStringLiteral("Jazz (übersetzt)");
        return QString();
    }
    // A translator without a loaded file counts as empty, and Qt sends no language change event
    // for an empty one; the open editor would not hear of it.
    bool isEmpty() const override { return false; }
};

// Holds copies of the values, because libgpod's own strings are gone after itdb_free().
struct DbTrack
{
    QString title, artist, album, genre;
    int year = 0, trackNumber = 0;
    bool hasArtwork = false;
    QString file;
};

// The device's tracks as libgpod reads the database from the folder, by title.
QMap<QString, DbTrack> parseDevice(const QString& folder)
{
    // An unreadable database gives an empty map. Asking that map for a title with value() yields a
    // blank DbTrack, whose hasArtwork is false.
    QMap<QString, DbTrack> out;
    Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), nullptr);
    if (!db)
        return out;
    for (GList* node = db->tracks; node; node = node->next) {
        auto* t = static_cast<Itdb_Track*>(node->data);
        DbTrack track;
        track.title = QString::fromUtf8(t->title);
        track.artist = QString::fromUtf8(t->artist);
        track.album = QString::fromUtf8(t->album);
        track.genre = QString::fromUtf8(t->genre);
        track.year = t->year;
        track.trackNumber = t->track_nr;
        track.hasArtwork = itdb_track_has_thumbnails(t);
        // An allocated full path, or null when the track has no file on the device; null becomes
        // an empty string here.
        gchar* file = itdb_filename_on_ipod(t);
        track.file = QString::fromUtf8(file);
        g_free(file);
        // A second track with the same title would replace the first, so titles in the test device
        // have to differ.
        out.insert(track.title, track);
    }
    itdb_free(db);
    return out;
}

// Finds a widget by its object name and type. The result is null when either does not match, and
// callers use it directly, so the names must be spelled exactly as in the editor's form.
template <class T> T* child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// As typed (textEdited is raised); keyClicks takes Latin-1 only.
void typeInto(QLineEdit* edit, const QString& text)
{
    // The selection makes insert() replace the old text instead of adding to it.
    edit->selectAll();
    edit->insert(text);
}

// In the order in which the messages were shown, so a test can compare the whole sequence.
QStringList messageTitles()
{
    QStringList titles;
    for (const ZuMessageRequest& request : ZuTestSeam::messages())
        titles << request.title;
    return titles;
}

}  // namespace

// The tag editor opened from the track table of a virtual device: what it
// shows, what a save writes into the device's database, and what happens
// when the write is refused or the user moves on with unsaved edits.
class TestID3InfoDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedEditsReachTheDatabaseAndTheTable();
    void sortingEditsMirrorAndPromptsGuardUnsavedEdits();
    void aSaveKeepsTheSortAndTheRow();
    void refusedWriteIsReportedAndTheEditsStay();
    void summaryShowsTheTrack();
    void deviceWithoutEditPermissionRefuses();
    void deviceLeavingDuringSaveEndsWithAMessage();

private:
    bool showMusic(const QString& folder);
    QString copyTemplate();
    // Opens the editor on the row through the menu entry; step runs while
    // it is shown and the editor's exec() result is returned.
    int runEditor(int row, const std::function<void(ID3InfoDlg*)>& step);
    MediaTrackMeta* trackAt(int row) const;
    QString titleAt(int row) const;

    QTemporaryDir m_dir;
    QString m_template;
    // Numbers the device copies, so each call to copyTemplate() gets a folder of its own.
    int m_copies = 0;
    QString m_picture;
    PicturePrompter m_prompter;
    // Not owned: obtained from DeviceModel::instance() and given up through
    // DeviceModel::release(). Null while no device is open.
    DeviceModel* m_controller = nullptr;
    TrackMetaform* m_form = nullptr;
};

void TestID3InfoDlg::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Comes before the dialogs and the controller are set up, so that they work with settings in
    // the temporary folder.
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
    dialogprompts::install();
    // Installed second, so that requests for a picture reach m_prompter; its other answers are
    // inherited from DialogPrompter.
    UserPrompter::install(&m_prompter);
    QString error;
    m_picture = m_dir.filePath(QStringLiteral("cover.png"));
    QVERIFY2(mediagen::writePicture(m_picture, QSize(64, 64), Qt::red, QString(), &error), qPrintable(error));
    m_prompter.picture = m_picture;

    m_template = m_dir.filePath(QStringLiteral("template"));
    QVERIFY2(vdevice::createSkeleton(m_template, vdevice::Options(), &error), qPrintable(error));
    // Has to be set before init(), because the controller finds the device folder through it.
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(m_template));
    m_controller = DeviceModel::instance();
    QVERIFY(m_controller->init());
    // The device turns up asynchronously, so the count is polled for up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->deviceCount(), 1, 10000);
    IIPod* iPod = m_controller->appleDevices().value(0)->iPod();
    const char* titles[] = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i) {
        mediagen::Tags tags;
        tags.title = QString::fromLatin1(titles[i]);
        tags.artist = QStringLiteral("Ann");
        tags.album = QStringLiteral("Roads");
        // A genre outside the list on the later two.
        tags.genre = i == 0 ? QStringLiteral("Rock") : QStringLiteral("Chiptune");
        const QString file = m_dir.filePath(QStringLiteral("tone%1.m4a").arg(i));
        // The lengths are 2000, 3000 and 4000 ms; summaryShowsTheTrack() relies on Beta lasting
        // three seconds.
        QVERIFY2(mediagen::writeTone(file, 2000 + i * 1000, 440, tags, &error), qPrintable(error));
        QCOMPARE(iPod->importFile(file.toUtf8().constData(), 1, nullptr, nullptr), 0);
    }
    // The imports reach the database on disk only with this commit, and the copies are made from
    // the disk.
    QCOMPARE(iPod->commitChanges(), 0);
    // Lets go of the template before it is copied, so that showMusic() starts with a controller of
    // its own.
    DeviceModel::release();
    m_controller = nullptr;
}

void TestID3InfoDlg::init()
{
    // Set again for each test, since cleanup() puts ProductType back to 0.
    ProductType = 3;
    isSupportID3Edit = true;
    isContainCategories = isContainAllmedia = isContainMusic = true;
    ZuTestSeam::reset();
    // The default answer to a message is Ok; tests that need another one replace this responder.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
}

void TestID3InfoDlg::cleanup()
{
    // The form goes first, as it still shows the controller's device. After a test that failed
    // before the form was made, the pointer is null and delete does nothing.
    delete m_form;
    m_form = nullptr;
    DeviceModel::release();
    m_controller = nullptr;
    ZuTestSeam::reset();
    ProductType = 0;
}

QString TestID3InfoDlg::copyTemplate()
{
    const QString folder = m_dir.filePath(QStringLiteral("dev%1").arg(++m_copies));
    // The target does not exist yet, so cp creates it as the copy itself instead of placing the
    // template inside it. An empty string reports a failed copy.
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), m_template, folder}) != 0)
        return QString();
    return folder;
}

// Opens the device in a new controller and form and selects its music list. True means that three
// rows are loaded and sorted by title with Alpha in row 0. Device, tree entry and rows each arrive
// asynchronously, so each is waited for in turn.
bool TestID3InfoDlg::showMusic(const QString& folder)
{
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder));
    m_controller = DeviceModel::instance();
    if (!m_controller->init() || !QTest::qWaitFor([this] { return m_controller->deviceCount() == 1; }, 10000))
        return false;
    m_form = new TrackMetaform;
    m_form->resize(800, 400);
    m_form->show();
    AppleDevice* device = m_controller->appleDevices().value(0);
    DeviceItemModel* tree = m_controller->treeModel();
    QStandardItem* music = nullptr;
    // The entry can appear later than the device itself; the lambda looks it up again on each try
    // and leaves it in music.
    if (!QTest::qWaitFor([&] { return (music = tree->findKindItem(tree->deviceRow(device), 4)) != nullptr; }, 10000))
        return false;
    m_controller->onDeviceItemSelected(music->index());
    // After the device's support check, which sets its permissions.
    m_controller->waitForVersionCheck();
    if (!QTest::qWaitFor([this] { return m_form->tableView()->model()->rowCount() == 3; }, 10000))
        return false;
    // The tests address tracks by row number, so the order has to be Alpha, Beta, Gamma.
    m_form->tableView()->sortByColumn(MediaTrackModel::TitleColumn);
    return titleAt(0) == QStringLiteral("Alpha");
}

// Null when the row does not hold a media track.
MediaTrackMeta* TestID3InfoDlg::trackAt(int row) const
{
    return qobject_cast<MediaTrackMeta*>(m_form->trackModel()->trackAt(row));
}

// What the table shows, in its current sort order; parseDevice() tells what is stored.
QString TestID3InfoDlg::titleAt(int row) const
{
    return m_form->tableView()->model()->index(row, MediaTrackModel::TitleColumn).data().toString();
}

// Returns -1 when the editor never came up. A check that fails inside step leaves only the lambda,
// so the rest of the calling test still runs.
int TestID3InfoDlg::runEditor(int row, const std::function<void(ID3InfoDlg*)>& step)
{
    trackmetatableview* table = m_form->tableView();
    // The menu entry works on the table's selection, so the row is selected before it is
    // triggered.
    table->setCurrentIndex(table->model()->index(row, 0));
    table->selectRow(row);
    int result = -1;
    ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget* content) {
        // The wait dialog of a save is answered with 1 straight away; dialogs that are neither
        // this nor the editor get 0.
        if (qobject_cast<ID3SaveProcessDialog*>(content))
            return 1;
        auto* editor = qobject_cast<ID3InfoDlg*>(content);
        if (!editor)
            return 0;
        Q_UNUSED(frame);
        step(editor);
        // Read while the editor still exists; step may have closed it by a click on one of its
        // buttons.
        result = editor->result();
        return result;
    });
    m_form->onModifyID3Info();
    // The responder refers to local variables of this function, so it must not outlive the call.
    ZuTestSeam::setDialogResponder(nullptr);
    return result;
}

void TestID3InfoDlg::savedEditsReachTheDatabaseAndTheTable()
{
    const QString folder = copyTemplate();
    QVERIFY(showMusic(folder));
    // Declared outside the lambda, so that it stays alive as long as the editor can ask for a
    // translation.
    GenreTranslator translator;

    const int result = runEditor(0, [&](ID3InfoDlg* editor) {
        QCOMPARE(child<QTabWidget>(editor, "ID3tabWidget")->currentIndex(), 1);
        QCOMPARE(child<QLineEdit>(editor, "lineEditName")->text(), QStringLiteral("Alpha"));
        QCOMPARE(child<QLineEdit>(editor, "lineEditYear")->text(), QString());  // no year stored
        // The spaces around the name are expected to be trimmed: further down the table and the
        // database both show Aurora.
        typeInto(child<QLineEdit>(editor, "lineEditName"), QStringLiteral("  Aurora  "));
        typeInto(child<QLineEdit>(editor, "lineEditArtist"), QStringLiteral("Björk"));
        typeInto(child<QLineEdit>(editor, "lineEditAlbum"), QStringLiteral("Dawn"));
        // Letters never enter a number field, so they are never written as 0.
        child<QLineEdit>(editor, "lineEditYear")->setFocus();
        // Sent as single key events, so the x is turned away on its own and the digits after it
        // still arrive.
        QTest::keyClicks(child<QLineEdit>(editor, "lineEditYear"), QStringLiteral("19x99"));
        QCOMPARE(child<QLineEdit>(editor, "lineEditYear")->text(), QStringLiteral("1999"));
        typeInto(child<QLineEdit>(editor, "lineEditTrackNumber"), QStringLiteral("7"));
        auto* genre = child<QComboBox>(editor, "cmbGenre");
        // Rock belongs to the built-in list, so nothing is appended to the 29 entries.
        QCOMPARE(genre->count(), 29);
        // The item data holds the name as stored, while the item text may be translated.
        QCOMPARE(genre->currentData().toString(), QStringLiteral("Rock"));
        // A language change while the editor is open keeps the chosen genre.
        QCoreApplication::installTranslator(&translator);
        // Found only after the editor has handled the language change and relabelled its list.
        QTRY_VERIFY(genre->findText(QStringLiteral("Jazz (übersetzt)")) >= 0);
        QCOMPARE(genre->count(), 29);
        QCOMPARE(genre->currentText(), QStringLiteral("Rock"));
        // Picks the translated entry, to show later that the database receives the plain name
        // Jazz.
        genre->setCurrentIndex(genre->findText(QStringLiteral("Jazz (übersetzt)")));
        QVERIFY(genre->currentIndex() >= 0);
        child<QPlainTextEdit>(editor, "lyricstextEdit")->setPlainText(QStringLiteral("la la la"));
        // Asks for a file, which PicturePrompter answers with the red test picture.
        child<QToolButton>(editor, "btnAddImage")->click();
        QVERIFY(child<QToolButton>(editor, "btnDeleteImage")->isEnabled());
        QVERIFY(editor->isModified());
        child<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    QCoreApplication::removeTranslator(&translator);
    // 1 is QDialog::Accepted.
    QCOMPARE(result, 1);
    QCOMPARE(ZuTestSeam::messages().size(), 0);

    QCOMPARE(titleAt(0), QStringLiteral("Aurora"));
    const QMap<QString, DbTrack> tracks = parseDevice(folder);
    QVERIFY(tracks.contains(QStringLiteral("Aurora")));
    const DbTrack saved = tracks.value(QStringLiteral("Aurora"));
    QCOMPARE(saved.artist, QStringLiteral("Björk"));
    QCOMPARE(saved.album, QStringLiteral("Dawn"));
    QCOMPARE(saved.genre, QStringLiteral("Jazz"));  // the stored name, not the shown one
    QCOMPARE(saved.year, 1999);
    QCOMPARE(saved.trackNumber, 7);
    QVERIFY(saved.hasArtwork);
    // A neighbouring track must not receive the picture.
    QVERIFY(!tracks.value(QStringLiteral("Beta")).hasArtwork);
    // Lyrics live in the track's own file on the device.
    ID3Handle handle = loadID3Info(saved.file.toUtf8().constData());
    QVERIFY(handle);
    // The text is copied into a QString before the handle is freed.
    QCOMPARE(QString::fromUtf8(getlyrics(handle)), QStringLiteral("la la la"));
    freeID3Info(handle);

    // The artwork shown again, then deleted.
    QCOMPARE(runEditor(0,
                       [&](ID3InfoDlg* editor) {
                           auto* remove = child<QToolButton>(editor, "btnDeleteImage");
                           // Enabled from the start, which shows that the second editor loaded the
                           // artwork saved by the first.
                           QVERIFY(remove->isEnabled());
                           remove->click();
                           QVERIFY(!remove->isEnabled());
                           child<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Ok)->click();
                       }),
             1);
    QVERIFY(!parseDevice(folder).value(QStringLiteral("Aurora")).hasArtwork);
}

void TestID3InfoDlg::aSaveKeepsTheSortAndTheRow()
{
    const QString folder = copyTemplate();
    QVERIFY(showMusic(folder));
    trackmetatableview* table = m_form->tableView();
    // Gives Gamma, Beta, Alpha, so the row edited below is the last one.
    table->restoreSort(MediaTrackModel::TitleColumn, Qt::DescendingOrder);
    const QStringList before {titleAt(0), titleAt(1), titleAt(2)};
    QCOMPARE(before.last(), QStringLiteral("Alpha"));

    // The last row, renamed so that it sorts first.
    QCOMPARE(runEditor(2,
                       [](ID3InfoDlg* editor) {
                           typeInto(child<QLineEdit>(editor, "lineEditName"), QStringLiteral("Zulu"));
                           child<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Ok)->click();
                       }),
             1);
    QCOMPARE(table->sortSection(), int(MediaTrackModel::TitleColumn));
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), int(MediaTrackModel::TitleColumn));
    QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // With Zulu the order becomes Zulu, Gamma, Beta: the edited track moves from row 2 to row 0
    // and the others move down by one.
    QCOMPARE((QStringList {titleAt(0), titleAt(1), titleAt(2)}),
             (QStringList {QStringLiteral("Zulu"), before.at(0), before.at(1)}));
    // The edited track stays the selected one.
    QCOMPARE(table->selectionModel()->selectedRows().value(0).row(), 0);
}

void TestID3InfoDlg::sortingEditsMirrorAndPromptsGuardUnsavedEdits()
{
    const QString folder = copyTemplate();
    QVERIFY(showMusic(folder));
    // Answers for the coming messages, taken from the front; once the list is empty a message gets
    // Ok.
    QList<QDialogButtonBox::StandardButton> answers;
    ZuTestSeam::setMessageResponder(
        [&](const ZuMessageRequest&) { return answers.isEmpty() ? QDialogButtonBox::Ok : answers.takeFirst(); });

    const int result = runEditor(0, [&](ID3InfoDlg* editor) {
        auto* tabs = child<QTabWidget>(editor, "ID3tabWidget");
        tabs->setCurrentIndex(2);
        typeInto(child<QLineEdit>(editor, "sorttab_ablumlineEdit"), QStringLiteral("Mirrored"));
        // An edit in the sorting tab shows up in the matching field of the main tab; the artist
        // below is checked in the other direction.
        QCOMPARE(child<QLineEdit>(editor, "lineEditAlbum")->text(), QStringLiteral("Mirrored"));

        // No: the editor stays on the track and the edits stop counting.
        answers = {QDialogButtonBox::No};
        child<QPushButton>(editor, "btnNext")->click();
        QCOMPARE(ZuTestSeam::messages().size(), 1);
        QCOMPARE(ZuTestSeam::messages().last().title, QStringLiteral("Warning"));
        QCOMPARE(child<QLineEdit>(editor, "lineEditName")->text(), QStringLiteral("Alpha"));
        QVERIFY(!editor->isModified());
        // Next again moves without asking.
        child<QPushButton>(editor, "btnNext")->click();
        // Still one message, so the second click raised none.
        QCOMPARE(ZuTestSeam::messages().size(), 1);
        QCOMPARE(child<QLineEdit>(editor, "lineEditName")->text(), QStringLiteral("Beta"));
        auto* genre = child<QComboBox>(editor, "cmbGenre");
        // Chiptune is not one of the 29 built-in genres, so it is appended as the 30th entry, at
        // index 29.
        QCOMPARE(genre->count(), 30);
        QCOMPARE(genre->currentIndex(), 29);
        QCOMPARE(genre->currentText(), QStringLiteral("Chiptune"));

        // Yes saves on the way to the next track.
        typeInto(child<QLineEdit>(editor, "lineEditArtist"), QStringLiteral("Cleo"));
        QCOMPARE(child<QLineEdit>(editor, "sorttab_ArtiselineEdit")->text(), QStringLiteral("Cleo"));
        answers = {QDialogButtonBox::Yes};
        child<QPushButton>(editor, "btnNext")->click();
        QCOMPARE(child<QLineEdit>(editor, "lineEditName")->text(), QStringLiteral("Gamma"));
        // Gamma still has its own artist: the edit was saved to Beta and not carried along.
        QCOMPARE(child<QLineEdit>(editor, "lineEditArtist")->text(), QStringLiteral("Ann"));
        QCOMPARE(genre->count(), 30);  // found, not appended again
        QCOMPARE(genre->currentIndex(), 29);
        // There is no row after the last: the editor stays.
        child<QPushButton>(editor, "btnNext")->click();
        QCOMPARE(child<QLineEdit>(editor, "lineEditName")->text(), QStringLiteral("Gamma"));
        child<QPushButton>(editor, "btnPrevious")->click();
        QCOMPARE(child<QLineEdit>(editor, "lineEditName")->text(), QStringLiteral("Beta"));

        // Cancel with edits asks; Cancel in the prompt keeps the editor open.
        typeInto(child<QLineEdit>(editor, "lineEditGrouping"), QStringLiteral("G"));
        // Two clicks on Cancel follow. The first prompt is answered with Cancel and the editor
        // stays; the second is answered with No and the editor closes without saving the grouping.
        answers = {QDialogButtonBox::Cancel};
        child<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
        QVERIFY(editor->isVisible());
        QVERIFY(editor->isModified());
        answers = {QDialogButtonBox::No};
        child<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    // Leaving through No in the prompt also ends the editor with 1.
    QCOMPARE(result, 1);
    // One warning for each prompt: Next with No, Next with Yes, Cancel with Cancel, and Cancel
    // with No.
    QCOMPARE(messageTitles(), QStringList(4, QStringLiteral("Warning")));
    const QMap<QString, DbTrack> tracks = parseDevice(folder);
    // The mirrored album was given up with No, so Alpha keeps the old one, while Beta has the
    // artist saved with Yes.
    QCOMPARE(tracks.value(QStringLiteral("Alpha")).album, QStringLiteral("Roads"));
    QCOMPARE(tracks.value(QStringLiteral("Beta")).artist, QStringLiteral("Cleo"));
}

void TestID3InfoDlg::refusedWriteIsReportedAndTheEditsStay()
{
    const QString folder = copyTemplate();
    // Done before the device is opened. Without the guid libgpod cannot sign the database and
    // refuses to write it.
    QVERIFY(devicefixture::removeGuid(folder));
    QVERIFY(showMusic(folder));

    const int result = runEditor(1, [&](ID3InfoDlg* editor) {
        typeInto(child<QLineEdit>(editor, "lineEditName"), QStringLiteral("Never"));
        child<QToolButton>(editor, "btnAddImage")->click();
        child<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        QVERIFY(editor->isVisible());
        QVERIFY(editor->isModified());
        QCOMPARE(child<QLineEdit>(editor, "lineEditName")->text(), QStringLiteral("Never"));
        // One message for the whole save, although both a text and a picture were changed.
        QCOMPARE(ZuTestSeam::messages().size(), 1);
        QVERIFY2(ZuTestSeam::messages().first().text.contains(QStringLiteral("FirewireGuid")),
                 qPrintable(ZuTestSeam::messages().first().text));
        // The item went back to what the database holds, so no later write carries the edit.
        const ID3TagAccess item(trackAt(1)->mediaItem());
        QCOMPARE(item.text(ID3Text::Name), QStringLiteral("Beta"));
        QVERIFY(item.artwork().isNull());
        ZuTestSeam::clearMessages();
        // From here on the prompt is answered with No, so that Cancel can drop the edits and close
        // the editor.
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::No; });
        child<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    QCOMPARE(result, 1);
    QCOMPARE(titleAt(1), QStringLiteral("Beta"));
    const QMap<QString, DbTrack> tracks = parseDevice(folder);
    QVERIFY(tracks.contains(QStringLiteral("Beta")));
    QVERIFY(!tracks.value(QStringLiteral("Beta")).hasArtwork);
    // Together with the checks above this shows that neither half of the refused edit reached the
    // disk.
    QVERIFY(!tracks.contains(QStringLiteral("Never")));
}

void TestID3InfoDlg::summaryShowsTheTrack()
{
    QVERIFY(showMusic(copyTemplate()));
    runEditor(1, [&](ID3InfoDlg* editor) {
        editor->setCurrentTab(0);
        // Beta was written with 3000 ms, which the summary shows as 0:03.
        QCOMPARE(child<QLabel>(editor, "lblSName")->text(), QStringLiteral("Beta (0:03)"));
        QCOMPARE(child<QLabel>(editor, "lblSArtist")->text(), QStringLiteral("Ann"));
        QCOMPARE(child<QLabel>(editor, "lblL1")->text(), QStringLiteral("Kind:"));
        QCOMPARE(child<QLabel>(editor, "lblL2")->text(), QStringLiteral("Size:"));
        QVERIFY(child<QLabel>(editor, "lblL2V")->text().endsWith(QStringLiteral(" MB")));
        QStringList captions;
        QStringList values;
        // Label i lands at index i - 3 in both lists, so index 0 is lblL3 and index 5 is lblL8.
        for (int i = 3; i <= 9; ++i) {
            captions << child<QLabel>(editor, QByteArray("lblL" + QByteArray::number(i)).constData())->text();
            values << child<QLabel>(editor, QByteArray("lblL" + QByteArray::number(i) + "V").constData())->text();
        }
        QCOMPARE(captions.mid(0, 5),
                 (QStringList {"Bit Rate:", "Sample Rate:", "Date Modified:", "Plays:", "Last Played:"}));
        QVERIFY(values.at(0).endsWith(QStringLiteral(" kbps")));
        QCOMPARE(values.at(1), QStringLiteral("44.100 kHz"));
        // Only its presence is checked, because the date depends on when the template was built.
        QVERIFY(values.at(2) != QStringLiteral("Unavailable"));
        QCOMPARE(values.at(3), QStringLiteral("0"));
        QCOMPARE(values.at(4), QStringLiteral("Unavailable"));  // never played
        // Labels beyond the last caption in use stay blank.
        QCOMPARE(captions.at(5), QString());
        child<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
}

void TestID3InfoDlg::deviceWithoutEditPermissionRefuses()
{
    const QString folder = copyTemplate();
    QVERIFY(showMusic(folder));
    // Has to follow showMusic(), whose wait for the support check ends with the permissions being
    // set; an earlier call would be overwritten.
    m_controller->appleDevices().value(0)->setPermissions(0, 0);
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Yes; });

    const int result = runEditor(0, [&](ID3InfoDlg* editor) {
        typeInto(child<QLineEdit>(editor, "lineEditName"), QStringLiteral("Refused"));
        child<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        QVERIFY(editor->isVisible());
        QVERIFY(editor->isModified());
        QCOMPARE(messageTitles(), QStringList {"Message"});
        QVERIFY(ZuTestSeam::messages().first().text.contains(QStringLiteral("does not support the editing")));
        // Yes in the prompt is refused too and keeps the editor open once.
        child<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
        QVERIFY(editor->isVisible());
        // The click on Ok gave the first title. Cancel then raised the warning, whose answer Yes
        // tried to save and led to the third message.
        QCOMPARE(messageTitles(), (QStringList {"Message", "Warning", "Information"}));
        child<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
        // The second Cancel closes the editor without asking again, so the count stays at three.
        QCOMPARE(ZuTestSeam::messages().size(), 3);
    });
    QCOMPARE(result, 1);
    QVERIFY(parseDevice(folder).contains(QStringLiteral("Alpha")));
    // The track object in memory keeps its title as well, not just the database.
    QCOMPARE(trackAt(0)->title(), QStringLiteral("Alpha"));
}

void TestID3InfoDlg::deviceLeavingDuringSaveEndsWithAMessage()
{
    const QString folder = copyTemplate();
    QVERIFY(showMusic(folder));
    const QString away = folder + QStringLiteral(".away");
    trackmetatableview* table = m_form->tableView();
    // Done by hand instead of through runEditor(), because this test needs a responder of its own
    // that acts while the save is waiting.
    table->setCurrentIndex(table->model()->index(1, 0));
    table->selectRow(1);
    int editorResult = -1;
    bool left = false;
    ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget* content) {
        // The save's wait, not the controller's (the same dialog) before it.
        if (qobject_cast<ID3SaveProcessDialog*>(content) && qobject_cast<ID3InfoDlg*>(frame->parentWidget())) {
            // The device goes while the save is under way.
            QFile::rename(folder, away);
            // Runs the event loop until the controller has noticed the loss, so the save goes on
            // with the device already gone.
            left = QTest::qWaitFor([this] { return m_controller->deviceCount() == 0; }, 10000);
            return 1;
        }
        auto* editor = qobject_cast<ID3InfoDlg*>(content);
        if (!editor)
            return 0;
        // Two fields are changed so that a half-written track could be told from an old or a new
        // one.
        typeInto(child<QLineEdit>(editor, "lineEditName"), QStringLiteral("Late"));
        typeInto(child<QLineEdit>(editor, "lineEditArtist"), QStringLiteral("Dee"));
        child<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        editorResult = editor->result();
        return editorResult;
    });
    m_form->onModifyID3Info();
    ZuTestSeam::setDialogResponder(nullptr);
    QVERIFY(left);
    QCOMPARE(editorResult, 0);  // closed without an accept: there is no row to refresh
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QVERIFY2(ZuTestSeam::messages().first().text.contains(QStringLiteral("disconnected")),
             qPrintable(ZuTestSeam::messages().first().text));
    // The database is the old one or the new one, never a mix.
    const QMap<QString, DbTrack> tracks = parseDevice(away);
    // Read from the renamed folder, where the device's files still are.
    QCOMPARE(tracks.size(), 3);
    // Either outcome is accepted, since the write may or may not have finished before the folder
    // went away; title and artist must belong together.
    if (tracks.contains(QStringLiteral("Late")))
        QCOMPARE(tracks.value(QStringLiteral("Late")).artist, QStringLiteral("Dee"));
    else
        QCOMPARE(tracks.value(QStringLiteral("Beta")).artist, QStringLiteral("Ann"));
}

// The editor and the table are widgets, so a full QApplication is needed.
QTEST_MAIN(TestID3InfoDlg)
#include "test_id3infodlg.moc"
