/*
 * Drives the video page as a user would, through its buttons, keys, menus and drops, and checks
 * the page, the list model and the remembered settings afterwards. Most tests build a fresh page
 * with converterPage() on the controller's one shared list and fill it with add(), which waits
 * until the files have arrived. Pickers, dialogs and messages are answered by PagePrompter and the
 * responders that init() installs; cleanup() empties the list after each test. The product file
 * written in main() and the probes set in initTestCase() fix which controls and graphics cards
 * there seem to be.
 */
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>

#include "clipwright.h"
#include "codeclinerecords.h"
#include "ffaddfileprocessingdlg.h"
#include "ffaddfileresultdlg.h"
#include "ffvideoitempropertydlg.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"
#include "mediagen.h"
#include "presetrybox.h"
#include "presetrygroup.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "zuresourcemgr.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/services/userprompter.h"
#include "core/settings/globalsettings.h"
#include "productfile.h"
#include "videopages/converteroptionholder.h"
#include "videopages/ffvideoeditdlg.h"
#include "videopages/ffvideoform.h"
#include "videopages/graphicssupport.h"
#include "videopages/optiondialog.h"
#include "videopages/videopageprofiles.h"

namespace {

// Answers the pickers with set paths and keeps what they were asked.
class PagePrompter : public UserPrompter
{
public:
    QStringList chooseFiles(QWidget*, const QString& title, const QString& start, const QString&, QString*) override
    {
        // The requests pile up until init() clears them, so first() in a test is that test's first
        // request.
        titles << title;
        starts << start;
        return files;
    }
    QString chooseFolder(QWidget*, const QString& title, const QString& start) override
    {
        titles << title;
        starts << start;
        return folder;
    }

    // Not cleared between tests, unlike the recorded titles and starts; a test sets it before it
    // opens a picker.
    QStringList files;
    QString folder;
    QStringList titles;
    QStringList starts;
};

// The page's drop handler, as a drop from the desktop reaches it.
class DropTarget : public FfVideoForm
{
public:
    // dropEvent() is protected in QWidget. Exposing it lets a test hand over a drop without a real
    // drag from the window system.
    void takeDrop(QDropEvent* event) { dropEvent(event); }
};

// Keeps events running until the condition holds. It is tested before the first wait and once more
// after the time is up, so a result that comes in at the last moment still counts.
bool waitFor(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Gives null when the page has no button of that name, and callers use the result unchecked, so
// the names must match the form's object names.
QToolButton* button(FfVideoForm& page, const char* name)
{
    return page.findChild<QToolButton*>(QLatin1String(name));
}

QStringList entries(const QComboBox* chooser)
{
    QStringList texts;
    for (int i = 0; i < chooser->count(); ++i)
        texts << chooser->itemText(i);
    return texts;
}

// The enabled state of a context menu's own entries (after the load entries).
QList<bool> ownEntriesEnabled(QMenu* menu)
{
    QList<bool> enabled;
    // Turns true at "Play" and stays so, which makes Play itself the first entry in the result.
    // Separators are left out, so positions match the visible commands. A menu without Play gives
    // an empty list.
    bool past = false;
    for (QAction* action : menu->actions()) {
        if (action->text() == QLatin1String("Play"))
            past = true;
        if (past && !action->isSeparator())
            enabled << action->isEnabled();
    }
    return enabled;
}

}  // namespace

// The converter page (and the rip page where it differs) on the
// controller's lists, with generated media and the built-in profiles.
class TestFfVideoForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addedFilesComeInAndTheFileIsRemembered();
    void onlyAFolderThatGaveFilesIsRemembered();
    void h264ShortcutLendsTheEncoderForOneAdd();
    void droppedFilesAreAddedOnTheConverterPageOnly();
    void streamChoosersFollowTheCurrentItem();
    void severalRowsLeaveNoCurrentItem();
    void deleteKeyRemovesTheSelectionFromTheList();
    void mergeJoinsTwoRowsOrSaysWhy();
    void movesKeepTheRowCurrentAndExpanded();
    void renameAndPropertiesActOnTheOneRow();
    void editDialogChangesTheRowOnlyWhenAccepted();
    void contextMenuIsRebuiltAndFollowsTheList();
    void playRequestsReachThePreviewLater();
    void accelerationSwitchesFollowEachOther();
    void shownPageSelectsItsFirstRow();
    void discRootIsFoundFromThePathOrItsFolders_data();
    void discRootIsFoundFromThePathOrItsFolders();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Adds the files through the Add Video command and waits for them.
    bool add(FfVideoForm& page, const QStringList& files);
    // The page belongs to the test and is destroyed when the test returns, before cleanup()
    // empties the list it showed.
    std::unique_ptr<FfVideoForm> converterPage();

    QTemporaryDir m_dir;
    PagePrompter m_prompter;
    // The controller's own list, not one per page, so rows left by one test would show up in the
    // next.
    FfVideoModel* m_list = nullptr;
};

void TestFfVideoForm::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    mediagen::Tags english;
    // Only one.mp4 names its language; streamChoosersFollowTheCurrentItem() expects the audio
    // entry to begin with it.
    english.language = QStringLiteral("eng");
    QVERIFY2(mediagen::writeVideo(path("one.mp4"), 1500, QSize(160, 120), 25, english, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(path("two.mp4"), 1500, QSize(160, 120), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("song.m4a"), 1500, 440, {}, &error), qPrintable(error));
    // The chooser test needs both files: this one with two audio streams and silent.mkv with none.
    QVERIFY2(mediagen::writeMultiTrack(path("tracks.mkv"), 1500, QSize(64, 48), 10, {1, 2}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeMultiTrack(path("silent.mkv"), 1500, QSize(64, 48), 10, {}, &error), qPrintable(error));
    // One media file in here and none in "notes" give the folder test a folder that succeeds and
    // one that fails.
    QVERIFY(QDir().mkpath(path("clips")));
    QVERIFY(QFile::copy(path("one.mp4"), path("clips/one.mp4")));
    QVERIFY(QDir().mkpath(path("notes")));
    QFile note(path("notes/readme.txt"));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("no media here\n");
    note.close();

    initGlobalSettings();
    UserPrompter::install(&m_prompter);
    // Fixes the answers about graphics cards whatever the machine has: the CUDA button is usable
    // and the ATI button is not, as the acceleration test expects.
    GraphicsSupport::setProbesForTesting({[] { return true; }, [] { return false; }, [] { return false; }});
    m_list = DeviceModel::instance()->videoConverterModel();
}

void TestFfVideoForm::init()
{
    // The add's progress and result dialogs end at once; the add goes on until its files are in.
    ZuTestSeam::setDialogResponder([](QDialog*, QWidget* content) {
        if (auto* result = qobject_cast<FfAddFileResultDlg*>(content))
            result->accept();
        return 0;
    });
    // Messages are answered with OK and recorded, so a test can check their text afterwards.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    m_prompter.titles.clear();
    m_prompter.starts.clear();
}

void TestFfVideoForm::cleanup()
{
    m_list->removeAll();
    ZuTestSeam::reset();
}

std::unique_ptr<FfVideoForm> TestFfVideoForm::converterPage()
{
    auto page = std::make_unique<FfVideoForm>();
    page->setDVDRipMode(false);
    page->setFfVideoModel(m_list);
    // A shown page of a fixed size has its rows laid out; the rename test compares the editor's
    // place with a cell's rectangle.
    page->resize(1000, 600);
    page->show();
    return page;
}

bool TestFfVideoForm::add(FfVideoForm& page, const QStringList& files)
{
    // The spy exists before the command runs, and wait() then needs the signal to come from the
    // event loop. The result says only that files were appended; tests check the row count
    // themselves.
    QSignalSpy appended(m_list, &FfVideoModel::filesAppended);
    m_prompter.files = files;
    page.onActAddVideo();
    return appended.wait(30000);
}

void TestFfVideoForm::addedFilesComeInAndTheFileIsRemembered()
{
    // Only the folder of this path matters: the picker has to start in "clips".
    OptionDialog::setLastVideoFilePath(path("clips/one.mp4"));
    auto page = converterPage();
    const auto* stack = page->findChild<QStackedWidget*>(QStringLiteral("stackedContent"));
    QCOMPARE(stack->currentIndex(), int(FfVideoForm::GettingStartedPage));

    QVERIFY(add(*page, {path("one.mp4"), path("two.mp4")}));
    QCOMPARE(m_prompter.titles, QStringList {QStringLiteral("Select Video File")});
    // Compared as folders, so a trailing slash makes no difference.
    QCOMPARE(QDir(m_prompter.starts.first()), QDir(path("clips")));
    QCOMPARE(m_list->rowCount(), 2);
    // The last file added becomes the current row.
    QCOMPARE(page->videoView()->currentIndex(), m_list->index(1, 0));
    QCOMPARE(stack->currentIndex(), int(FfVideoForm::ListPage));
    // Of the files chosen together, the first one is remembered.
    QCOMPARE(OptionDialog::lastVideoFilePath(), path("one.mp4"));
    // New items get the box's profile.
    FfVideoModelItem* first = m_list->itemByModelIndex(m_list->index(0, 0));
    QCOMPARE(first->profileIndex(), page->currentProfileIndex());

    button(*page, "btnRemoveAll")->click();
    QCOMPARE(m_list->rowCount(), 0);
    // An emptied list brings back the getting-started page, just as a new page shows it.
    QCOMPARE(stack->currentIndex(), int(FfVideoForm::GettingStartedPage));
    QVERIFY(!button(*page, "btnRemoveAll")->isEnabled());
}

void TestFfVideoForm::onlyAFolderThatGaveFilesIsRemembered()
{
    auto page = converterPage();
    // This folder is never created. The picker is still given it as it stands, and it has to
    // survive the failed add below.
    OptionDialog::setLastVideoFolder(path("earlier"));
    QSignalSpy failed(m_list, &FfVideoModel::loadFileFailed);
    m_prompter.folder = path("notes");
    page->onActAddFolder();
    QVERIFY(failed.wait(30000));
    QCOMPARE(m_prompter.titles, QStringList {QStringLiteral("Select Video Folder")});
    QCOMPARE(m_prompter.starts.first(), path("earlier"));
    // The notes folder held no media, so the earlier value stays.
    QCOMPARE(OptionDialog::lastVideoFolder(), path("earlier"));
    QCOMPARE(m_list->rowCount(), 0);

    QSignalSpy appended(m_list, &FfVideoModel::filesAppended);
    m_prompter.folder = path("clips");
    page->onActAddFolder();
    QVERIFY(appended.wait(30000));
    QCOMPARE(m_list->rowCount(), 1);
    QCOMPARE(OptionDialog::lastVideoFolder(), path("clips"));
}

// Every H.264-capable profile gives the file a row that encodes with
// libx264, while the catalogue the box and later adds use keeps its own
// encoders.
void TestFfVideoForm::h264ShortcutLendsTheEncoderForOneAdd()
{
    auto page = converterPage();
    PresetryModel* catalogue = page->profiles()->profileModel();
    PresetryItem* avi = nullptr;
    PresetryItem* webm = nullptr;
    // Looks for one profile that can carry H.264 but normally encodes with something else, and for
    // one whose format cannot carry it.
    for (PresetryItem* profile : catalogue->groupAll()->profiles()) {
        if (profile->formatName == QLatin1String("avi") && profile->videoCodec == QLatin1String("mpeg4"))
            avi = profile;
        if (profile->formatName == QLatin1String("webm"))
            webm = profile;
    }
    // Without both profiles the checks below would prove nothing, so a changed catalogue fails
    // here.
    QVERIFY(avi && webm);

    QSignalSpy appended(m_list, &FfVideoModel::filesAppended);
    m_prompter.files = {path("one.mp4")};
    page->onAccelLoadFilesWithH264Profiles();
    QVERIFY(appended.wait(30000));

    // Checked after the add has finished: the catalogue entry has its own encoder again, although
    // the row made from it uses libx264.
    QCOMPARE(avi->videoCodec, QStringLiteral("mpeg4"));
    bool aviRow = false;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        FfVideoModelItem* item = m_list->itemByModelIndex(m_list->index(row, 0));
        // The row still points to the catalogue's profile; the other encoder shows only in the
        // row's own output settings.
        const PresetryItem* profile = catalogue->profileByModelIndex(item->profileIndex());
        QVERIFY(profile && profile != webm);
        // The name check that follows cuts off only the last dotted part, so "one-A.B.avi" would
        // be compared as "one-A.B" and dots within a profile name survive.
        QCOMPARE(QByteArray(item->output(0, false)->videoCodec), QByteArray("libx264"));
        // Named after the file and the profile, as far as a file name can carry the profile's name.
        QCOMPARE(item->data(QLatin1String(FfVideoModelItem::ffvideo_column_output), Qt::DisplayRole)
                     .toString()
                     .section(QLatin1Char('.'), 0, -2),
                 QString(QStringLiteral("one-") + profile->name()).remove(QLatin1Char('/')));
        aviRow = aviRow || profile == avi;
    }
    QVERIFY(aviRow);

    // An add after it takes the profile as the catalogue has it.
    m_list->removeAll();
    // Chooses the AVI profile through the group that holds all profiles, so the next add uses the
    // very entry that was lent libx264 before.
    page->findChild<PresetryBox*>(QStringLiteral("cmbProfile"))
        ->setCurrentItemIndex(
            catalogue->indexByGroupIDAndProfileID(catalogue->groupAll()->groupID(), avi->profileID()));
    QVERIFY(add(*page, {path("two.mp4")}));
    FfVideoModelItem* item = m_list->itemByModelIndex(m_list->index(0, 0));
    QCOMPARE(QByteArray(item->output(0, false)->videoCodec), QByteArray("mpeg4"));
}

void TestFfVideoForm::droppedFilesAreAddedOnTheConverterPageOnly()
{
    // Built by hand and not with converterPage(), because takeDrop() exists only on this subclass.
    DropTarget page;
    page.setDVDRipMode(false);
    page.setFfVideoModel(m_list);
    page.show();
    QVERIFY(page.acceptDrops());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path("one.mp4")), QUrl::fromLocalFile(path("song.m4a"))});
    QSignalSpy appended(m_list, &FfVideoModel::filesAppended);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that an accepted event afterwards can only be the handler's doing.
    drop.ignore();
    page.takeDrop(&drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(appended.wait(30000));
    QCOMPARE(m_list->rowCount(), 2);

    FfVideoForm rip;
    rip.setDVDRipMode(true);
    QVERIFY(!rip.acceptDrops());
    // The view is checked as well, because a child widget that accepts drops would take them even
    // when the page refuses.
    QVERIFY(!rip.videoView()->acceptDrops());
}

void TestFfVideoForm::streamChoosersFollowTheCurrentItem()
{
    auto page = converterPage();
    // The order matters: rows 0 to 3 are the two-stream file, the silent one, the one with a
    // language, and the song.
    QVERIFY(add(*page, {path("tracks.mkv"), path("silent.mkv"), path("one.mp4"), path("song.m4a")}));
    const auto* audio = page->findChild<QComboBox*>(QStringLiteral("cmbAudioTrack"));
    const auto* subtitles = page->findChild<QComboBox*>(QStringLiteral("cmbSubtitle"));
    FfVideoView* view = page->videoView();

    view->selectItem(m_list->index(0, 0));
    FfVideoModelItem* tracks = page->currentItem();
    QVERIFY(tracks);
    const CIInput* input = tracks->input();
    QCOMPARE(audio->count(), 2);
    // With no language known, an entry starts with the codec's name and ends with the stream id in
    // hexadecimal; an id of 257 would end in "(0x101)". The id is also the entry's data, which is
    // what a choice hands on.
    for (int i = 0; i < 2; ++i) {
        const AVAudioInfo& stream = input->mediaInfo.audio[i];
        QCOMPARE(audio->itemData(i).toInt(), stream.streamId);
        QVERIFY2(audio->itemText(i).startsWith(QString::fromUtf8(stream.codecName) + QLatin1Char(' ')),
                 qPrintable(audio->itemText(i)));
        QVERIFY(audio->itemText(i).endsWith(QStringLiteral("(0x%1)").arg(stream.streamId, 0, 16)));
    }
    // The selected stream is looked up by its id, since ids need not match positions in the
    // chooser.
    QCOMPARE(audio->currentIndex(), audio->findData(input->selectedAudioId));
    QVERIFY(audio->isEnabled());
    QCOMPARE(entries(subtitles), QStringList {QStringLiteral("No Subtitle")});
    // With nothing but its placeholder to offer, the chooser is disabled.
    QVERIFY(!subtitles->isEnabled());

    // Choosing the other stream hands its id to the item and announces the row.
    const int other = audio->currentIndex() == 0 ? 1 : 0;
    const int otherId = audio->itemData(other).toInt();
    QSignalSpy edited(m_list, &FfVideoModel::editDataChanged);
    // Raised by name because Qt sends activated() only when a user chooses; setCurrentIndex()
    // would change the entry without it. The call arrives before the next line runs, as both
    // objects live in this thread.
    QMetaObject::invokeMethod(const_cast<QComboBox*>(audio), "activated", Q_ARG(int, other));
    QCOMPARE(tracks->input()->selectedAudioId, otherId);
    // One choice gives one announcement, so filling the chooser or reacting to the choice must not
    // send more.
    QCOMPARE(edited.count(), 1);

    view->selectItem(m_list->index(1, 0));
    QCOMPARE(entries(audio), QStringList {QStringLiteral("No Audio")});
    // The placeholder carries -1, which cannot be mistaken for a stream id.
    QCOMPARE(audio->itemData(0).toInt(), -1);
    QVERIFY(!audio->isEnabled());
    // Cropping needs a picture, not sound, so the silent video still allows it.
    QVERIFY(button(*page, "btnCrop")->isEnabled());

    // A language named by the file comes first.
    view->selectItem(m_list->index(2, 0));
    // The file was written with "eng" and the name is looked up here with "en", so both forms of
    // the code have to lead to the same language name.
    QVERIFY2(audio->itemText(0).startsWith(ZuResourceMgr::instance()->longLanguage(QStringLiteral("en")) + ' '),
             qPrintable(audio->itemText(0)));

    // A song can be trimmed but has nothing to crop.
    view->selectItem(m_list->index(3, 0));
    QVERIFY(button(*page, "btnTrim")->isEnabled());
    QVERIFY(!button(*page, "btnCrop")->isEnabled());
    QVERIFY(!button(*page, "btnWatermark")->isEnabled());
}

void TestFfVideoForm::severalRowsLeaveNoCurrentItem()
{
    auto page = converterPage();
    QVERIFY(add(*page, {path("one.mp4"), path("tracks.mkv")}));
    FfVideoView* view = page->videoView();
    auto* box = page->findChild<PresetryBox*>(QStringLiteral("cmbProfile"));
    PresetryModel* catalogue = page->profiles()->profileModel();
    // One row is selected first, so that the box is known to follow it before the selection grows.
    view->selectItem(m_list->index(0, 0));
    const QModelIndex firstProfile = m_list->itemByModelIndex(m_list->index(0, 0))->profileIndex();
    QCOMPARE(box->currentItemIndex(), firstProfile);

    view->selectAll();
    QVERIFY(!page->currentItem());
    // With several rows both choosers are empty; they do not even show the "No Audio" or "No
    // Subtitle" placeholder.
    QCOMPARE(page->findChild<QComboBox*>(QStringLiteral("cmbAudioTrack"))->count(), 0);
    QCOMPARE(page->findChild<QComboBox*>(QStringLiteral("cmbSubtitle"))->count(), 0);
    // No single item decides the profile now, so the box goes back to the catalogue's default.
    QCOMPARE(box->currentItemIndex(), catalogue->defaultIndex());
    QVERIFY(!button(*page, "btnRename")->isEnabled());
    QVERIFY(!button(*page, "btnProperties")->isEnabled());
    // Removing works on several rows, while renaming and properties need exactly one.
    QVERIFY(button(*page, "btnRemove")->isEnabled());
    QVERIFY(!page->isRenameCanPerformed());
}

void TestFfVideoForm::deleteKeyRemovesTheSelectionFromTheList()
{
    auto page = converterPage();
    QVERIFY(add(*page, {path("one.mp4"), path("two.mp4"), path("song.m4a")}));
    page->videoView()->selectItem(m_list->index(1, 0));
    // The same key on another control of the page must leave the list alone; Delete removes rows
    // only when the view gets it.
    QTest::keyClick(page->findChild<QComboBox*>(QStringLiteral("cmbSubtitle")), Qt::Key_Delete);
    QCOMPARE(m_list->rowCount(), 3);
    QTest::keyClick(page->videoView(), Qt::Key_Delete);
    QCOMPARE(m_list->rowCount(), 2);
    QStringList names;
    for (int row = 0; row < m_list->rowCount(); ++row)
        names << m_list->index(row, 0).data().toString();
    // The middle row was selected, so its neighbours close up in their old order.
    QCOMPARE(names, (QStringList {"one.mp4", "song.m4a"}));
    // The model's proposal is the row shown next.
    QVERIFY(page->videoView()->currentIndex().isValid());
}

void TestFfVideoForm::mergeJoinsTwoRowsOrSaysWhy()
{
    auto page = converterPage();
    QVERIFY(add(*page, {path("one.mp4"), path("two.mp4")}));
    page->videoView()->selectItem(m_list->index(0, 0));
    button(*page, "btnMerge")->click();
    // cleanup() clears the recorded messages, so the count covers this test alone.
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QCOMPARE(ZuTestSeam::messages().first().title, QStringLiteral("Merge"));
    QCOMPARE(ZuTestSeam::messages().first().text,
             QStringLiteral("Please select two or more files and click \"Merge\"."));
    QCOMPARE(m_list->rowCount(), 2);

    page->videoView()->selectAll();
    button(*page, "btnMerge")->click();
    // The sources stay in the list and the merged item is appended as a third row.
    QCOMPARE(m_list->rowCount(), 3);
    const QModelIndex merged = m_list->index(2, 0);
    QCOMPARE(m_list->itemByModelIndex(merged)->itemType(), FfVideoModelItem::Type_MergedItem);
    QVERIFY(page->videoView()->isExpanded(merged));
    QCOMPARE(page->videoView()->currentIndex(), merged);
}

void TestFfVideoForm::movesKeepTheRowCurrentAndExpanded()
{
    auto page = converterPage();
    QVERIFY(add(*page, {path("one.mp4"), path("two.mp4")}));
    FfVideoView* view = page->videoView();
    view->selectAll();
    button(*page, "btnMerge")->click();
    const QModelIndex merged = m_list->index(2, 0);
    // Kept as a pointer because an index names a place and not an item: after a move the old index
    // would point to another row. Later positions are asked for with itemIndex().
    FfVideoModelItem* mergedItem = m_list->itemByModelIndex(merged);
    QVERIFY(view->isExpanded(merged));
    view->selectItem(merged);
    QVERIFY(button(*page, "btnMoveUp")->isEnabled());
    // The merged row is the last one, so it can only go up.
    QVERIFY(!button(*page, "btnMoveDown")->isEnabled());

    button(*page, "btnMoveUp")->click();
    const QModelIndex moved = m_list->itemIndex(mergedItem, 0);
    // One step up from row 2.
    QCOMPARE(moved.row(), 1);
    QVERIFY(view->isExpanded(moved));
    // Selection, expansion and current item must all follow the item to its new row, or the
    // controls would act on its neighbour.
    QCOMPARE(view->currentIndex(), moved);
    QCOMPARE(page->currentItem(), mergedItem);

    page->onActMoveTop();
    QCOMPARE(m_list->itemIndex(mergedItem, 0).row(), 0);
    // At the top nothing moves.
    page->onActMoveUp();
    QCOMPARE(m_list->itemIndex(mergedItem, 0).row(), 0);
    QCOMPARE(page->currentItem(), mergedItem);
    // The button is disabled at the top; the command was called directly above to show that it
    // also holds back by itself.
    QVERIFY(!button(*page, "btnMoveUp")->isEnabled());
}

void TestFfVideoForm::renameAndPropertiesActOnTheOneRow()
{
    auto page = converterPage();
    QVERIFY(add(*page, {path("one.mp4"), path("two.mp4")}));
    FfVideoView* view = page->videoView();
    view->selectItem(m_list->index(1, 0));
    // Renaming happens in place, so the click returns with the editor still open.
    button(*page, "btnRename")->click();
    // The view's own editor is open on the output name of the row.
    const auto* editor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The column is looked up by its key, so the test does not depend on the order of the columns.
    const QModelIndex cell = m_list->index(1, m_list->keyColumn(FfVideoModelItem::ffvideo_column_output));
    // Both rectangles are in viewport coordinates. Only the editor's centre has to lie in the
    // cell, since an editor may be a little larger or smaller than its cell.
    QVERIFY(view->visualRect(cell).contains(editor->geometry().center()));

    int shown = 0;
    // Replaces the responder from init(), which also accepts the add's result dialog, so the files
    // have to be added before this.
    ZuTestSeam::setDialogResponder([&](QDialog*, QWidget* content) {
        shown += qobject_cast<FfVideoItemPropertyDlg*>(content) ? 1 : 0;
        return 0;
    });
    view->selectItem(m_list->index(0, 0));
    button(*page, "btnProperties")->click();
    QCOMPARE(shown, 1);
    view->selectAll();
    // Called directly, because the button is disabled while several rows are selected. The command
    // itself must refuse too, so the count stays at 1.
    page->onActProperty();
    QCOMPARE(shown, 1);
}

// The Effect button's dialog edits a copy: the row takes the edit only when
// the dialog is accepted, and the preview volume chosen in one dialog is
// where the next one starts, accepted or not.
void TestFfVideoForm::editDialogChangesTheRowOnlyWhenAccepted()
{
    auto page = converterPage();
    QVERIFY(add(*page, {path("one.mp4"), path("two.mp4")}));
    FfVideoView* view = page->videoView();
    const QModelIndex row = m_list->index(0, 0);
    view->selectItem(row);
    view->setCurrentIndex(row);
    // Finds the item through its row on each call, so it shows the value the list holds at that
    // moment.
    const auto brightness = [&] { return m_list->itemByModelIndex(row)->input()->brightness; };
    const double before = brightness();

    // One round with the dialog: how it ends, the brightness set in it and the preview volume it
    // leaves behind.
    struct Turn
    {
        int result;
        int brightness;
        int volume;
    };
    QList<int> startVolumes;
    Turn turn {};
    // The variables are captured by reference, so assigning to turn before a click decides what
    // the next dialog does.
    ZuTestSeam::setDialogResponder([&](QDialog*, QWidget* content) {
        auto* dialog = qobject_cast<FfVideoEditDlg*>(content);
        if (!dialog)
            return 0;
        // Starts at -1, so a dialog that reports no volume would show up in startVolumes.
        int volume = -1;
        dialog->previewVolume(volume);
        startVolumes << volume;
        dialog->editor()->on_brightnessChanged(turn.brightness);
        // The volume is changed in the rejected round too, which is how the next start value shows
        // that it was kept.
        dialog->editor()->setPreviewVolume(true, turn.volume);
        return turn.result;
    });
    // Brightness 40 must be lost with the rejected dialog, while volume 70 must not.
    turn = {QDialog::Rejected, 40, 70};
    button(*page, "btnEffect")->click();
    QCOMPARE(brightness(), before);
    turn = {QDialog::Accepted, 30, 55};
    button(*page, "btnEffect")->click();
    QCOMPARE(brightness(), 30.0);
    // The second row has no part in the edit and keeps its old value.
    QCOMPARE(m_list->itemByModelIndex(m_list->index(1, 0))->input()->brightness, before);
    // Runs with the same turn again, only to record where a third dialog starts.
    button(*page, "btnEffect")->click();
    // The first dialog starts at 100, the second at the 70 left by the rejected round, and the
    // third at the 55 left by the accepted one.
    QCOMPARE(startVolumes, (QList<int> {100, 70, 55}));
    // The responder refers to local variables, so it has to go before they do; cleanup() runs only
    // after this function has returned.
    ZuTestSeam::setDialogResponder(nullptr);
}

void TestFfVideoForm::contextMenuIsRebuiltAndFollowsTheList()
{
    auto page = converterPage();
    page->buildContextMenu();
    // A QPointer turns null when its menu is deleted, which shows below that rebuilding does not
    // leave the old menu behind.
    QPointer<QMenu> first = page->contextMenu();
    // The entries are brought up to date when the menu is about to show. Sending the signal by
    // hand does this without opening a menu that would wait for input.
    emit first->aboutToShow();
    QCOMPARE(first->actions().first(), page->addFilesAction());
    // With an empty list all eight own entries are off.
    QCOMPARE(ownEntriesEnabled(first), QList<bool>(8, false));

    QVERIFY(add(*page, {path("one.mp4")}));
    page->videoView()->selectItem(m_list->index(0, 0));
    page->buildContextMenu();
    QVERIFY(!first);
    // Check All is the one entry that stays off below, because a newly added row is already
    // checked.
    emit page->contextMenu()->aboutToShow();
    // Play, Check All, Uncheck All, Select All, Remove, Clear All, Rename, Properties.
    QCOMPARE(ownEntriesEnabled(page->contextMenu()), (QList<bool> {true, false, true, true, true, true, true, true}));

    // Blu-ray is not in this product: neither the rip page's menu nor its button offers it.
    FfVideoForm rip;
    rip.setDVDRipMode(true);
    rip.setFfVideoModel(DeviceModel::instance()->dvdRipModel());
    rip.buildContextMenu();
    emit rip.contextMenu()->aboutToShow();
    QStringList shown;
    // Hidden actions stay in the menu, so only the visible ones are collected and compared.
    for (QAction* action : rip.contextMenu()->actions()) {
        if (action->isVisible() && !action->isSeparator())
            shown << action->text();
    }
    QCOMPARE(shown.mid(0, 3), (QStringList {"Load DVD Rom", "Load DVD Folder", "Load IFO Files"}));
    // The button's Blu-ray entries exist in this product too; they are hidden and not removed.
    for (QAction* action : button(rip, "btnLoadBD")->menu()->actions())
        QVERIFY(!action->isVisible());
}

void TestFfVideoForm::playRequestsReachThePreviewLater()
{
    auto page = converterPage();
    QList<QString> order;
    connect(page.get(), &FfVideoForm::stopPlaySelection, this, [&] { order << QStringLiteral("stop"); });
    connect(page.get(), &FfVideoForm::startPlaySelection, this, [&] { order << QStringLiteral("start"); });
    page->onActPlay();
    // Gives a request that is sent later time to arrive, so the empty list really means that
    // nothing was asked for.
    QTest::qWait(20);
    QVERIFY(order.isEmpty());

    QVERIFY(add(*page, {path("one.mp4"), path("two.mp4")}));
    page->videoView()->selectItem(m_list->index(0, 0));
    // Adding and selecting may have sent requests of their own, which do not belong to this check.
    order.clear();
    page->onActPlay();
    // The stop comes while onActPlay() runs; the start follows only once events are processed, so
    // it is not here yet.
    QCOMPARE(order, QList<QString> {QStringLiteral("stop")});
    QVERIFY(waitFor([&] { return order.size() == 2; }, 2000));
    QCOMPARE(order.last(), QStringLiteral("start"));

    // A double click on the current row only starts.
    order.clear();
    page->onFfVideoViewDoubleClicked(m_list->index(0, 0));
    QVERIFY(waitFor([&] { return !order.isEmpty(); }, 2000));
    // Waits a little longer, so that a stop coming after the start would be noticed.
    QTest::qWait(20);
    QCOMPARE(order, QList<QString> {QStringLiteral("start")});
}

void TestFfVideoForm::accelerationSwitchesFollowEachOther()
{
    // Written before the pages are built, so both start from a known state whatever was stored
    // before.
    ZuSettings::instance()->setApplicationParam(QStringLiteral("Conversion/CUDAEnabled"), QVariant(true));
    auto converter = converterPage();
    FfVideoForm rip;
    rip.setDVDRipMode(true);
    rip.setFfVideoModel(DeviceModel::instance()->dvdRipModel());
    rip.show();
    QToolButton* mine = button(*converter, "btnCUDAFlag");
    QToolButton* theirs = button(rip, "btnCUDAFlag");
    // Both pages read the same setting, so their buttons agree before anything is clicked.
    QVERIFY(mine->isEnabled() && mine->isChecked() && theirs->isChecked());
    // The AMD switch is there but its card is not.
    QVERIFY(!button(*converter, "btnATIFlag")->isEnabled());

    QSignalSpy changed(ConverterOptionHolder::instance(), &ConverterOptionHolder::CUDAAccelerationChanged);
    mine->click();
    // One click gives one signal. If updating the other page's button counted as another click,
    // the number would be higher.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ZuSettings::instance()->applicationParam(QStringLiteral("Conversion/CUDAEnabled")).toBool(), false);
    QVERIFY(!theirs->isChecked());
    // Switching back from the rip page shows that the link works in both directions.
    theirs->click();
    QCOMPARE(changed.count(), 2);
    QVERIFY(mine->isChecked());
}

void TestFfVideoForm::shownPageSelectsItsFirstRow()
{
    auto page = converterPage();
    QVERIFY(add(*page, {path("one.mp4"), path("two.mp4")}));
    DeviceModel* controller = DeviceModel::instance();
    // Both rows are selected, so that the drop to a single row below can be seen.
    page->videoView()->selectAll();
    controller->onDVDRipSelected();
    // Leaving for the rip page does not touch the selection; it changes only when the converter
    // page is shown again.
    QCOMPARE(page->videoView()->selectedItems().size(), 2);
    controller->onVideoConverterSelected();
    QCOMPARE(page->videoView()->selectedItems(), QModelIndexList {m_list->index(0, 0)});
    QCOMPARE(page->currentItem(), m_list->itemByModelIndex(m_list->index(0, 0)));
}

void TestFfVideoForm::discRootIsFoundFromThePathOrItsFolders_data()
{
    // The folders really exist, because some rows are solved by looking into the chosen folder and
    // not from its text alone.
    QVERIFY(QDir().mkpath(path("Movies/MyDisc/VIDEO_TS/sub")));
    QVERIFY(QDir().mkpath(path("Movies/Lower/video_ts")));
    QVERIFY(QDir().mkpath(path("Movies/Film/BDMV/STREAM")));
    // A root that is found ends with a slash, and one that is not found is an empty string.
    const QString disc = path("Movies/MyDisc/");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("dvdRoot");
    QTest::addColumn<QString>("blurayRoot");
    QTest::newRow("the structure's folder") << path("Movies/MyDisc/VIDEO_TS") << disc << QString();
    QTest::newRow("the disc folder, looked into") << path("Movies/MyDisc") << disc << QString();
    // "sub" contains no disc structure itself, so the root can only come from the VIDEO_TS part of
    // its path.
    QTest::newRow("below the structure, from the text") << path("Movies/MyDisc/VIDEO_TS/sub") << disc << QString();
    // The input uses backslashes, but the result has forward slashes as in the other rows.
    QTest::newRow("backslashes") << QString(path("Movies/MyDisc/VIDEO_TS")).replace('/', '\\') << disc << QString();
    QTest::newRow("a lower-case folder is no structure") << path("Movies/Lower") << QString() << QString();
    QTest::newRow("Blu-ray") << path("Movies/Film/BDMV/STREAM") << QString() << path("Movies/Film/");
}

void TestFfVideoForm::discRootIsFoundFromThePathOrItsFolders()
{
    QFETCH(QString, chosen);
    QFETCH(QString, dvdRoot);
    QFETCH(QString, blurayRoot);
    // Both searches run on each path, so a DVD folder must not pass for a Blu-ray one, nor the
    // other way round.
    QCOMPARE(FfVideoForm::findDVDRootFolder(chosen), dvdRoot);
    QCOMPARE(FfVideoForm::findBDRootFolder(chosen), blurayRoot);
}

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    // The tests depend on these switches: the acceleration test needs the CUDA and ATI buttons,
    // and the menu test needs Blu-ray input turned off.
    if (!useProductFile(folder.path(), "showCUDAControls=1\nshowATIControls=1\nenableBDInput=0\n"))
        return 1;
    // Created after the product file is in place and before the test object, whose functions build
    // widgets.
    QApplication app(argc, argv);
    TestFfVideoForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ffvideoform.moc"
