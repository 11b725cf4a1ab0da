/*
 * Drives one real MainWindow through the DeviceModel singleton and checks which stacked page
 * becomes current and which list gains rows. Setup generates two short videos and installs the
 * prompter, launcher and dialog responders before the window is built, so nothing waits for a
 * person. The test slots share that window and its lists, and Qt Test runs them in declaration
 * order, so rows left by one slot are still there for the next. Files arrive through the event
 * loop: a spy on filesAppended is set up before the command or drop, and rows are counted once it
 * has fired.
 */
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "ffaddfileprocessingdlg.h"
#include "ffaddfileresultdlg.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"
#include "mediagen.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/settings/globalsettings.h"
#include "shell/devicetreeform.h"
#include "shell/dialogprompter.h"
#include "shell/mainwindow.h"
#include "shell/mainwindowmenus.h"
#include "tasks/dialogtasksessionlauncher.h"
#include "videopages/ffvideoform.h"

namespace {

// The application's dialogs, with the pickers answered and counted.
class CountingPrompter : public DialogPrompter
{
public:
    // Answers at once with the preset list, which stays in force until a test replaces it.
    // Recording the title lets a test tell which picker opened, or that none did.
    QStringList chooseFiles(QWidget*, const QString& title, const QString&, const QString&, QString*) override
    {
        titles << title;
        return files;
    }
    // The empty path names no folder, so the folder command gets as far as its picker and adds
    // nothing.
    QString chooseFolder(QWidget*, const QString& title, const QString&) override
    {
        titles << title;
        return QString();
    }
    QStringList files;
    // Kept in call order, so last() is the latest picker.
    QStringList titles;
};

QString currentPage(MainWindow& window)
{
    return window.stackedWidget()->currentWidget()->objectName();
}

}  // namespace

// The main window's part of the video pages: the controller's menu commands
// reach the page of the current node, files dropped on the device pane's
// video button reach the converter page, and the Delete entry follows the
// page's selection.
class TestPageWiring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void menuCommandsReachThePageOfTheCurrentNode();
    void filesDroppedOnTheVideoButtonOpenTheConverterWithThem();
    void filesDroppedOnTheRingtoneButtonBecomeRingtoneSources();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    // Installed as a raw pointer, so it has to be uninstalled before this object is destroyed.
    CountingPrompter m_prompter;
    DialogTaskSessionLauncher m_launcher;
    // Declared after the prompter and launcher, so it would be destroyed before them even if
    // cleanupTestCase did not reset it.
    std::unique_ptr<MainWindow> m_window;
    // This pointer and the next are borrowed from the window's widget tree and dangle once
    // m_window is reset.
    FfVideoForm* m_converter = nullptr;
    FfVideoForm* m_ripper = nullptr;
};

void TestPageWiring::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(mediagen::writeVideo(path("one.mp4"), 1500, QSize(160, 120), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(path("two.mp4"), 1500, QSize(160, 120), 25, {}, &error), qPrintable(error));
    initGlobalSettings();
    UserPrompter::install(&m_prompter);
    TaskSessionLauncher::install(&m_launcher);
    // Accepting the result dialog lets an add finish without a click. For other content the cast
    // gives null and the dialog just gets 0.
    ZuTestSeam::setDialogResponder([](QDialog*, QWidget* content) {
        if (auto* result = qobject_cast<FfAddFileResultDlg*>(content))
            result->accept();
        return 0;
    });
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    m_converter = m_window->findChild<FfVideoForm*>(QStringLiteral("frmVideo"));
    m_ripper = m_window->findChild<FfVideoForm*>(QStringLiteral("frmRipper"));
    // findChild gives null for an unknown name. Failing here keeps the test slots from running
    // with null pages.
    QVERIFY(m_converter && m_ripper);
}

// The window goes first, while the model and the installed services it may use still exist. The
// raw pointers are cleared last.
void TestPageWiring::cleanupTestCase()
{
    m_window.reset();
    ZuTestSeam::reset();
    DeviceModel::release();
    TaskSessionLauncher::install(nullptr);
    UserPrompter::install(nullptr);
}

void TestPageWiring::menuCommandsReachThePageOfTheCurrentNode()
{
    DeviceModel* controller = DeviceModel::instance();
    FfVideoModel* list = controller->videoConverterModel();
    controller->onVideoConverterSelected();
    QCOMPARE(currentPage(*m_window), QStringLiteral("pgVideoForm"));

    QSignalSpy appended(list, &FfVideoModel::filesAppended);
    m_prompter.files = {path("one.mp4"), path("two.mp4")};
    controller->on_AddFile();
    QVERIFY(appended.wait(30000));
    // Comparing the whole list also proves that exactly one picker opened.
    QCOMPARE(m_prompter.titles, QStringList {QStringLiteral("Select Video File")});
    QCOMPARE(list->rowCount(), 2);
    controller->on_AddFolder();
    QCOMPARE(m_prompter.titles.last(), QStringLiteral("Select Video Folder"));

    // Unchecking first gives the check command something to change, whatever state the rows were
    // loaded in.
    controller->on_UnCheckAll();
    QVERIFY(list->isAllFirstLevelItemStatus(Qt::Unchecked));
    controller->on_CheckAll();
    QVERIFY(list->isAllFirstLevelItemStatus(Qt::Checked));
    controller->on_SelectAll();
    QCOMPARE(m_converter->videoView()->selectedItems().size(), 2);

    // The Delete entry and key follow the page's selection.
    m_window->menus()->updateEditMenu();
    QVERIFY(m_window->menus()->actionDeleteSelected->isEnabled());
    controller->on_DeleteSelected();
    QCOMPARE(list->rowCount(), 0);
    m_window->menus()->updateEditMenu();
    QVERIFY(!m_window->menus()->actionDeleteSelected->isEnabled());

    // The rip page takes no files: the command is not the converter's either.
    controller->onDVDRipSelected();
    QCOMPARE(currentPage(*m_window), QStringLiteral("pgRipperForm"));
    m_prompter.titles.clear();
    controller->on_AddFile();
    // Gives queued calls a chance to run, so a picker opened late would still be recorded before
    // the check.
    QTest::qWait(20);
    QVERIFY(m_prompter.titles.isEmpty());
    QCOMPARE(list->rowCount(), 0);
}

void TestPageWiring::filesDroppedOnTheVideoButtonOpenTheConverterWithThem()
{
    DeviceModel* controller = DeviceModel::instance();
    // Starts away from the converter, so the page check below proves that the drop switched pages.
    controller->onDVDRipSelected();
    FfVideoModel* list = controller->videoConverterModel();
    QSignalSpy appended(list, &FfVideoModel::filesAppended);
    QStringList files {path("two.mp4")};
    emit m_window->findChild<DeviceTreeForm*>()->fileDropped2VideoView(files);
    // Checked before waiting: the page changes while the signal is being emitted, not when the
    // files have loaded.
    QCOMPARE(currentPage(*m_window), QStringLiteral("pgVideoForm"));
    QVERIFY(appended.wait(30000));
    // One row, because the menu test ran earlier and deleted its two.
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(controller->dvdRipModel()->rowCount(), 0);
}

void TestPageWiring::filesDroppedOnTheRingtoneButtonBecomeRingtoneSources()
{
    FfVideoModel* list = DeviceModel::instance()->ringtoneMakerModel();
    QSignalSpy appended(list, &FfVideoModel::filesAppended);
    QStringList files {path("one.mp4")};
    emit m_window->findChild<DeviceTreeForm*>()->fileDropped2RingtoneView(files);
    QCOMPARE(currentPage(*m_window), QStringLiteral("pgRingtoneMaker"));
    QVERIFY(appended.wait(30000));
    QCOMPARE(list->rowCount(), 1);
    FfVideoModelItem* item = list->itemByModelIndex(list->index(0, 0));
    const PresetryItem* profile = list->profileModel()->profileByModelIndex(item->profileIndex());
    QVERIFY(profile);
    QCOMPARE(profile->extension, QStringLiteral(".m4r"));
}

QTEST_MAIN(TestPageWiring)
#include "test_pagewiring.moc"
