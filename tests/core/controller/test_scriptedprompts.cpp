/*
 * Checks that deleting checked tracks first asks the user, and that the answer alone decides
 * whether the device changes. A prompter that replies from a preset value and a launcher that runs
 * tasks without a dialog are installed once and shared by the data rows, while each row gets its
 * own generated device folder. The delete command goes through the controller to the prompter,
 * then, on a yes, to the launcher and the task engine. The outcome is compared in three places:
 * the database read again from disk, the media files, and the list the controller shows.
 */
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <gpod/itdb.h>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackmodel.h"
#include "core/services/tasksessionlauncher.h"
#include "core/services/userprompter.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "iipod.h"
#include "mediagen.h"
#include "transfertask.h"
#include "virtualdevice.h"
#include "zutestseam.h"

namespace {

// Answers every message from a script and keeps what was asked.
class ScriptedPrompter : public UserPrompter
{
public:
    // The three lists grow together, so the same index in asked, kinds and offered describes one
    // question. The message text and the default button are not recorded.
    QDialogButtonBox::StandardButton ask(MessageKind kind, QWidget*, const QString& title, const QString&,
                                         QDialogButtonBox::StandardButtons buttons,
                                         QDialogButtonBox::StandardButton) override
    {
        asked << title;
        kinds << kind;
        offered << buttons;
        return answer;
    }

    QDialogButtonBox::StandardButton answer = QDialogButtonBox::NoButton;
    QStringList asked;
    QList<MessageKind> kinds;
    QList<QDialogButtonBox::StandardButtons> offered;
};

// Runs task lists on the task engine itself, with no dialog around it.
class EngineLauncher : public TaskSessionLauncher
{
public:
    // The count goes up before the task starts, so a list that fails to start still counts as a
    // run. The task is a local object, so the call has to stay here until the thread is done;
    // qWaitFor keeps the event loop turning meanwhile and gives up with false after 30 seconds.
    bool runTaskList(tasklist_st* list, bool, QWidget*, const QStringList&) override
    {
        ++runs;
        TransferTask task;
        if (task.StartTask(list, nullptr, nullptr) != 0)
            return false;
        return QTest::qWaitFor([&task] { return !task.isRunning(); }, 30000);
    }

    int runs = 0;
};

// Track titles of the device's database as libgpod reads it afresh.
QStringList databaseTitles(const QString& folder)
{
    QStringList titles;
    // Parsing the folder again bypasses the controller's own copy of the database, so only changes
    // that were really written show up. A failed parse gives an empty list, which matches neither
    // expected result.
    Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), nullptr);
    if (!db)
        return titles;
    for (GList* node = db->tracks; node; node = node->next)
        titles << QString::fromUtf8(static_cast<Itdb_Track*>(node->data)->title);
    itdb_free(db);
    // Sorted because the expected titles are compared as a list, while the order of the tracks in
    // the database is not what is being tested.
    titles.sort();
    return titles;
}

}  // namespace

// A controller command answered through an installed prompter, with no
// dialog and no test seam in between.
class ScriptedPromptsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_count = 0;
    ScriptedPrompter m_prompter;
    EngineLauncher m_launcher;
    int m_dialogs = 0;

    // A classic iPod with "Song 1" .. "Song 3", its Music list current.
    QString startWithSongs(DeviceModel** modelOut)
    {
        // The counter gives each data row its own folder, dev1 then dev2, so a deletion in one row
        // cannot affect the next. The song files carry the same number.
        const QString folder = m_dir.filePath(QStringLiteral("dev%1").arg(++m_count));
        vdevice::Options options;
        options.model = vdevice::Model::IPodClassic;
        QString error;
        if (!vdevice::createSkeleton(folder, options, &error)) {
            qWarning() << error;
            return QString();
        }
        // The path has to be in the environment before init(), after which the model is expected
        // to report exactly this one device.
        qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder));
        DeviceModel* model = DeviceModel::instance();
        if (!model->init() || !QTest::qWaitFor([model] { return model->deviceCount() == 1; }, 10000))
            return QString();
        AppleDevice* device = model->appleDevices().value(0);
        for (int i = 1; i <= 3; ++i) {
            const QString file = m_dir.filePath(QStringLiteral("song%1-%2.m4a").arg(m_count).arg(i));
            mediagen::Tags tags;
            tags.title = QStringLiteral("Song %1").arg(i);
            if (!mediagen::writeTone(file, 400, 300 + 40 * i, tags, &error)
                || device->iPod()->importFile(file.toUtf8().constData(), 1, nullptr, nullptr) != 0) {
                qWarning() << error;
                return QString();
            }
        }
        // Written to disk here, because databaseTitles() later reads the files and not the objects
        // in memory.
        if (device->iPod()->commitChanges() != 0)
            return QString();
        model->waitForVersionCheck();
        device->setPermissions(1, 1);
        model->treeModel()->refreshDevice(device);
        QStandardItem* music = model->treeModel()->findKindItem(model->treeModel()->deviceRow(device), KindMusic);
        if (!music)
            return QString();
        model->onDeviceItemSelected(music->index());
        *modelOut = model;
        // The model pointer is handed out only at this point. Any earlier return leaves the
        // caller's pointer null, so a single QVERIFY(model) catches every failed step.
        return folder;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        UserPrompter::install(&m_prompter);
        TaskSessionLauncher::install(&m_launcher);
        // Counted, so that a dialog or message box shown instead of asking
        // the prompter fails the test rather than waiting for a click.
        ZuTestSeam::setDialogResponder([this](QDialog*, QWidget*) { return ++m_dialogs, -1; });
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::NoButton; });
        ProductType = ProductFull;
        isContainCategories = isContainAllmedia = isContainMusic = true;
        isSupportOperatePlaylist = true;
    }

    // Takes the prompter and launcher out again, since both are members of this object and must
    // not stay installed once it is gone.
    void cleanupTestCase()
    {
        ZuTestSeam::reset();
        TaskSessionLauncher::install(nullptr);
        UserPrompter::install(nullptr);
        isSupportOperatePlaylist = false;
        ProductType = ProductTransfer;
    }

    void cleanup() { DeviceModel::release(); }

    void deleteCheckedAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("runs");
        QTest::newRow("no keeps every track")
            << int(QDialogButtonBox::No) << QStringList {"Song 1", "Song 2", "Song 3"} << 0;
        QTest::newRow("yes deletes the checked ones") << int(QDialogButtonBox::Yes) << QStringList {"Song 1"} << 1;
    }

    void deleteCheckedAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        QFETCH(int, runs);
        DeviceModel* model = nullptr;
        const QString folder = startWithSongs(&model);
        QVERIFY(model);
        AbstractPlaylist* music = model->currentPlaylist();
        AbstractTrackModel* rows = music->trackModel();
        QStringList doomedFiles;
        for (int row = 0; row < rows->rowCount(); ++row) {
            AbstractTrack* track = rows->trackAt(row);
            // Song 1 is unchecked and the other two stay checked. Their paths are noted now,
            // because the track objects may no longer exist after the delete.
            if (track->title() == QStringLiteral("Song 1"))
                track->setCheckState(0);
            else
                doomedFiles << track->sourcePath();
        }
        QCOMPARE(doomedFiles.size(), 2);

        // The prompter and launcher outlive a data row, so what the previous row recorded is
        // cleared before the command runs.
        m_prompter.answer = QDialogButtonBox::StandardButton(answer);
        m_prompter.asked.clear();
        m_prompter.kinds.clear();
        m_prompter.offered.clear();
        m_launcher.runs = 0;
        model->onDeleteChecked();

        QCOMPARE(m_prompter.asked, QStringList {QStringLiteral("Delete File(s)")});
        QCOMPARE(m_prompter.kinds.value(0), UserPrompter::MessageKind::Question);
        QCOMPARE(m_prompter.offered.value(0), QDialogButtonBox::Yes | QDialogButtonBox::No);
        QCOMPARE(m_launcher.runs, runs);
        QCOMPARE(m_dialogs, 0);
        QVERIFY(ZuTestSeam::messages().isEmpty());
        QCOMPARE(databaseTitles(folder), left);
        // The files must agree with the database: with No, runs is 0 and both must still exist;
        // with Yes, runs is 1 and both must be gone.
        for (const QString& file : doomedFiles)
            QCOMPARE(QFileInfo::exists(file), runs == 0);
        QStringList shown;
        // Asks the controller for its current playlist again instead of using the pointer from
        // before the delete.
        for (AbstractTrack* track : model->currentPlaylist()->tracks(false))
            shown << track->title();
        shown.sort();
        QCOMPARE(shown, left);
    }
};

QTEST_MAIN(ScriptedPromptsTest)
#include "test_scriptedprompts.moc"
