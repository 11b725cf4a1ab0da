/*
 * Checks how the main window reacts to its controller: which page it shows, its status texts, its
 * messages, and the connecting notice that covers device work. The early tests feed it signals and
 * slot calls without a running device layer. The last three use devices made as folders: a
 * finished folder is renamed to the watched path to plug a device in and deleted to pull it out,
 * and the window is watched until it has caught up. One controller serves all tests while each
 * makes its own window, and the layer started by the first device test keeps running, so the order
 * of the tests matters.
 */
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/backupdevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/settings/globalsettings.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "dialogprompts.h"
#include "phonedata/contactview.h"
#include "phonedata/model/contactmodel.h"
#include "phonedata/smsview.h"
#include "phonedatabases.h"
#include "shell/devicetreeform.h"
#include "shell/devicetreewidget.h"
#include "shell/mainwindow.h"
#include "tracks/trackview.h"
#include "videopages/ffvideoform.h"
#include "virtualdevice.h"
#include "zutestseam.h"

namespace {

// The form of each page, in the order of the stack.
const QStringList kForms {"frmGettingStart", "frmDevicecapacity", "frmTracList", "frmRipper",
                          "frmVideo",        "frmRingtoneMaker",  "frmMyCache"};

// Windows made while it lives build their hidden pages late.
struct LatePages
{
    // The switch belongs to the class and not to one window, so the destructor turns it off again
    // even when a failed check leaves the test early.
    LatePages() { MainWindow::setBuildHiddenPagesLate(true); }
    ~LatePages() { MainWindow::setBuildHiddenPagesLate(false); }
};

// The same number indexes the stack and kForms, from 0 to 6. A page whose building is put off is
// already in the stack as an empty widget, so looking for the form inside it tells whether it has
// been built.
bool pageHasItsForm(MainWindow& window, int page)
{
    return window.stackedWidget()->widget(page)->findChild<QWidget*>(kForms[page]) != nullptr;
}

QString currentPage(MainWindow& window)
{
    return window.stackedWidget()->currentWidget()->objectName();
}

QString deviceState(MainWindow& window)
{
    return window.findChild<QLabel*>(QStringLiteral("lblDeviceState"))->text();
}

// Asks isHidden() and not isVisible(), because many tests never show the window and nothing inside
// an unshown window is visible. Both icons are checked, so showing the two together does not count
// as connected.
bool connectedIconShown(MainWindow& window)
{
    return !window.findChild<QLabel*>(QStringLiteral("lblDeviceoConnectedStateIco"))->isHidden()
        && window.findChild<QLabel*>(QStringLiteral("lblDeviceoDisconnectStateIco"))->isHidden();
}

// Counts the folder pickers asked for and cancels them.
class FolderCounter : public UserPrompter
{
public:
    QString chooseFolder(QWidget*, const QString&, const QString&) override
    {
        // The empty path returned below stands for a cancelled picker, so the command stops after
        // asking.
        ++asked;
        return QString();
    }
    int asked = 0;
};

QStringList messageTexts()
{
    QStringList texts;
    for (const ZuMessageRequest& request : ZuTestSeam::messages())
        texts.append(request.text);
    return texts;
}

}  // namespace

// The main window against the real controller, with devices made as folders.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared. The last three rely on it: the arrival test
    // starts the device layer and the refresh test uses it without starting it. init() and
    // cleanup() run around every test function and every data row.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void startsOnTheGettingStartedPageWithNoDevice();
    void devLoadGuideOnlyBeforeAnyArrival();
    void oneConnectingNoticeUntilTheLastArrivalIsAnswered();
    void connectingNoticeIgnoresEscape();
    void messagesOfTheController_data();
    void messagesOfTheController();
    void damagedDeviceIsNotRepairedWithoutTheRepairDialog();
    void statusLineFollowsTheTotals();
    void pageCodesSwitchPages_data();
    void pageCodesSwitchPages();
    void ringtoneProductShowsOnlyTheRingtonePage();
    void latePagesAreBuiltOnceTheWindowIsPainted();
    void latePhoneDataCommandsReachTheTrackView();
    void aLatePageNeededEarlyIsBuiltAtOnce_data();
    void aLatePageNeededEarlyIsBuiltAtOnce();
    void arrivingDeviceIsShownAndLeavesCleanly();
    void refreshRunsBehindTheConnectingNotice();
    void phoneContactsAreReachedFromTheTree();

private:
    QTemporaryDir m_dir;
    // The path the device layer watches. It does not exist while no device is plugged in, and each
    // device test has to leave it that way for the next.
    QString m_deviceFolder;
};

void TestMainWindow::initTestCase()
{
    dialogprompts::install();
    QVERIFY(m_dir.isValid());
    initGlobalSettings();
    // The devices of this test appear here once the layer runs.
    m_deviceFolder = m_dir.filePath(QStringLiteral("device"));
    // Set before the controller is made, and so well before init() starts the layer that is to
    // find devices at this path.
    qputenv("TRANSFER_DEVICE_PATHS", m_deviceFolder.toUtf8());
    DeviceModel::instance();
}

void TestMainWindow::init()
{
    // A default answer for each message box, so that none waits for a user. A test that needs to
    // look at the moment of the message installs its own.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
}

void TestMainWindow::cleanup()
{
    ZuTestSeam::reset();
}

void TestMainWindow::cleanupTestCase()
{
    DeviceModel::release();
}

void TestMainWindow::startsOnTheGettingStartedPageWithNoDevice()
{
    MainWindow window;
    QCOMPARE(currentPage(window), QStringLiteral("pgGettingStart"));
    QCOMPARE(deviceState(window), QStringLiteral("No device detected."));
    QVERIFY(!connectedIconShown(window));
    QCOMPARE(window.stackedWidget()->count(), 7);
    // Without LatePages the constructor has to build all seven forms itself, even for pages that
    // are not on view.
    for (int i = 0; i < kForms.size(); ++i)
        QVERIFY2(pageHasItsForm(window, i), qPrintable(kForms[i]));
    QVERIFY(window.findChild<DeviceTreeForm*>(QStringLiteral("frmDeviceTree")));
    QVERIFY(window.findChild<QWidget*>(QStringLiteral("frmTitle"))->isHidden());
    // Making a window also registers it with the shared controller, so the newest window is the
    // one its dialogs belong to.
    QCOMPARE(DeviceModel::instance()->parentWidget(), &window);
}

void TestMainWindow::devLoadGuideOnlyBeforeAnyArrival()
{
    MainWindow window;
    // Called by name through the meta-object, which also reaches slots that are not public.
    QMetaObject::invokeMethod(&window, "onDevLoadGuide");
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QVERIFY(messageTexts().first().startsWith(QStringLiteral("No device detected! Please try to fix it as below:")));

    // Code 0 announces an arrival and code 4 ends it as failed. A failed arrival is enough to
    // silence the guide.
    DeviceModel::instance()->notify(0, nullptr);
    DeviceModel::instance()->notify(4, nullptr);
    // Removes the message of the failed arrival, so that the empty list below speaks for the guide
    // alone.
    ZuTestSeam::clearMessages();
    QMetaObject::invokeMethod(&window, "onDevLoadGuide");
    QVERIFY(ZuTestSeam::messages().isEmpty());
}

// The window has to count arrivals and answers. Two arrivals share one dialog; the first answer
// leaves one open, so the dialog stays, and the second leaves none, so it goes.
void TestMainWindow::oneConnectingNoticeUntilTheLastArrivalIsAnswered()
{
    MainWindow window;
    DeviceModel* model = DeviceModel::instance();
    model->notify(0, nullptr);
    // QPointer turns null when the dialog is deleted. This lets the end of the test tell a dialog
    // the window has merely let go of from one that has really been destroyed.
    QPointer<QDialog> first = window.loadingDialog();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(first->isModal());
    QCOMPARE(first->findChild<QDialog*>(QStringLiteral("LoadingDeviceDlg"))->windowTitle(),
             QStringLiteral("Connecting"));

    model->notify(0, nullptr);
    // The same object, so the second arrival neither replaces the notice nor puts another on top.
    QCOMPARE(window.loadingDialog(), first.data());

    // The first arrival fails: its message shows, the notice stays for the second.
    model->notify(4, nullptr);
    QCOMPARE(window.loadingDialog(), first.data());
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QVERIFY(messageTexts().first().startsWith(QStringLiteral("Device load failed!")));

    model->notify(4, nullptr);
    QVERIFY(!window.loadingDialog());
    // The window gives up its pointer at once, but the dialog may be deleted later from the event
    // loop, hence the waiting check.
    QTRY_VERIFY(!first);
    QCOMPARE(deviceState(window), QStringLiteral("No device detected."));
}

void TestMainWindow::connectingNoticeIgnoresEscape()
{
    MainWindow window;
    DeviceModel* model = DeviceModel::instance();
    model->notify(0, nullptr);
    QDialog* frame = window.loadingDialog();
    QVERIFY(frame);
    // Tries each way a dialog is usually ended: Escape and Return on the frame, then reject() and
    // accept() on the content inside it. The notice must outlast them all, because the device work
    // behind it is still going on.
    QTest::keyClick(frame, Qt::Key_Escape);
    QTest::keyClick(frame, Qt::Key_Return);
    auto* content = frame->findChild<QDialog*>(QStringLiteral("LoadingDeviceDlg"));
    QMetaObject::invokeMethod(content, "reject");
    QMetaObject::invokeMethod(content, "accept");
    // Lets a close that was merely queued take effect before the notice is checked.
    QCoreApplication::processEvents();
    QCOMPARE(window.loadingDialog(), frame);
    QVERIFY(frame->isVisible());
    QVERIFY(!content->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Answering the arrival is what closes it.
    model->notify(4, nullptr);
    QVERIFY(!window.loadingDialog());
}

// Each row gives a slot of the window, the opening words of its message and whether the message
// ends the connecting notice. Three do: the network error and the two about program updates. The
// five about what a device or iTunes allows leave the notice standing. The words are compared
// exactly, so a change of wording in the window has to be repeated here.
void TestMainWindow::messagesOfTheController_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("closesNotice");
    QTest::newRow("network") << QByteArray("onNetWorkError") << QStringLiteral("Connect to server failed. <br>")
                             << true;
    QTest::newRow("new version") << QByteArray("onHaveNewVersion")
                                 << QStringLiteral("There is an update version of current program. Please free "
                                                   "download it from Harborline official website")
                                 << true;
    QTest::newRow("updated") << QByteArray("onAddNewViesionAutoUpdata")
                             << QStringLiteral("The program has got update automatically") << true;
    QTest::newRow("export") << QByteArray("onCanNotOutput")
                            << QStringLiteral("The IOS version of current device temporarily does not support Export")
                            << false;
    QTest::newRow("edit") << QByteArray("onCanNotInput")
                          << QStringLiteral("For the current iOS version of the device, the program does not support "
                                            "the editing functions")
                          << false;
    QTest::newRow("repair") << QByteArray("onCanNotDoctor")
                            << QStringLiteral("For the current iOS version of the device, the program does not "
                                              "support repairing function temporarily.")
                            << false;
    QTest::newRow("iTunes") << QByteArray("oniTunesUpdateTip") << QStringLiteral("For you to use the editing") << false;
    QTest::newRow("offline") << QByteArray("onOffNetworkTip") << QStringLiteral("iOS 5 and above device need network")
                             << false;
}

void TestMainWindow::messagesOfTheController()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, start);
    QFETCH(bool, closesNotice);

    MainWindow window;
    // Puts the notice up first; without it the rows that expect it to close would prove nothing.
    window.onBeginLoadingDevice();
    QVERIFY(window.loadingDialog());
    // The call is checked because invokeMethod() returns false for a name it cannot find, so a
    // renamed slot fails here and not later as a missing message.
    QVERIFY(QMetaObject::invokeMethod(&window, slot.constData()));
    const QList<ZuMessageRequest> messages = ZuTestSeam::messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().text.startsWith(start), qPrintable(messages.first().text));
    QCOMPARE(messages.first().title, QStringLiteral("Information"));
    QCOMPARE(messages.first().buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    QCOMPARE(messages.first().parent.data(), &window);
    // For "network" the dialog is gone and both sides are true; for "export" it is still there and
    // both are false.
    QCOMPARE(!window.loadingDialog(), closesNotice);
}

void TestMainWindow::damagedDeviceIsNotRepairedWithoutTheRepairDialog()
{
    MainWindow window;
    window.onBeginLoadingDevice();
    QDialog* notice = window.loadingDialog();
    bool hiddenMeanwhile = false;
    // The responder runs while the message is being asked, which is the one moment when it can be
    // seen that the notice has stepped aside. Once the message is answered the notice has to be
    // back.
    ZuTestSeam::setMessageResponder([&](const ZuMessageRequest&) {
        hiddenMeanwhile = !notice->isVisible();
        return QDialogButtonBox::Ok;
    });
    DeviceDBStatus_st status {0, 1, 1};
    bool repaired = false;
    // The window gets the addresses of two local variables and answers through the last one, so it
    // has to handle the signal before emit returns.
    emit DeviceModel::instance()->deviceNeedRepair(nullptr, &status, &repaired);
    QVERIFY(!repaired);
    QVERIFY(hiddenMeanwhile);
    QVERIFY(notice->isVisible());
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QVERIFY(ZuTestSeam::messages().first().text.contains(QStringLiteral("does not support repairing function")));
}

void TestMainWindow::statusLineFollowsTheTotals()
{
    MainWindow window;
    auto* line = window.findChild<QLabel*>(QStringLiteral("lblDeviceInfo"));
    // Count, bytes and milliseconds, first of all files and then of the checked ones. 1572864
    // bytes divided by 1048576 give 1.50 MB, and 5400000 ms are 5400 seconds, or 01:30:00. 1048575
    // bytes are one short of a megabyte and still show as 1.00 MB, so the size is rounded and not
    // cut off.
    QList<qint64> totals {12, 1572864, 5400000, 3, 1048575, 0};
    emit DeviceModel::instance()->UpdateStatusInfo(totals);
    QCOMPARE(line->text(),
             QStringLiteral("Total: 12 file(s), 1.50 MB, 01:30:00; Checked: 3 file(s), 1.00 MB, 00:00:00"));
    emit DeviceModel::instance()->updateContactStatusInfo(40, 2);
    QCOMPARE(line->text(), QStringLiteral("Total: 40 Contact(s); Checked: 2 Contact(s)"));

    // The transfer product keeps no totals line.
    const int saved = ProductType;
    ProductType = 8;
    // The same totals as before: had the line followed them, the contact text checked below would
    // be gone.
    emit DeviceModel::instance()->UpdateStatusInfo(totals);
    ProductType = saved;
    QCOMPARE(line->text(), QStringLiteral("Total: 40 Contact(s); Checked: 2 Contact(s)"));
}

// Codes 0 to 5 match the positions in the stack, but 6 shows the device data page and not the
// seventh page, and a code without a page falls back to the start page. The last column lists what
// the search field is told: first 0 to switch it off, then 1 on the two codes that show the data
// page.
void TestMainWindow::pageCodesSwitchPages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QList<int>>("searchSignals");
    QTest::newRow("start") << 0 << QStringLiteral("pgGettingStart") << QList<int> {0};
    QTest::newRow("device") << 1 << QStringLiteral("pgDeviceKinds") << QList<int> {0};
    QTest::newRow("data") << 2 << QStringLiteral("pgDeviceData") << QList<int> {0, 1};
    QTest::newRow("rip") << 3 << QStringLiteral("pgRipperForm") << QList<int> {0};
    QTest::newRow("video") << 4 << QStringLiteral("pgVideoForm") << QList<int> {0};
    QTest::newRow("ringtone") << 5 << QStringLiteral("pgRingtoneMaker") << QList<int> {0};
    QTest::newRow("my cache") << 6 << QStringLiteral("pgDeviceData") << QList<int> {0, 1};
    QTest::newRow("unknown") << 9 << QStringLiteral("pgGettingStart") << QList<int> {0};
}

void TestMainWindow::pageCodesSwitchPages()
{
    QFETCH(int, code);
    QFETCH(QString, page);
    QFETCH(QList<int>, searchSignals);

    MainWindow window;
    // The spies are made after the window, so that they record the switch under test and nothing
    // from the construction.
    QSignalSpy pages(&window, &MainWindow::curDisplayPage);
    QSignalSpy search(DeviceModel::instance(), &DeviceModel::MenuInputEditEnable);
    QVERIFY(QMetaObject::invokeMethod(&window, "onViewZoneDisplayPageChange", Q_ARG(int, code)));
    QCOMPARE(currentPage(window), page);
    QCOMPARE(pages.size(), 1);
    // The code is passed on as it was given and not as the page it led to: 9 shows the start page
    // but is still announced as 9.
    QCOMPARE(pages.first().first().toInt(), code);
    QList<int> seen;
    for (const QList<QVariant>& call : search)
        seen.append(call.first().toInt());
    QCOMPARE(seen, searchSignals);
}

void TestMainWindow::ringtoneProductShowsOnlyTheRingtonePage()
{
    const int saved = ProductType;
    // Stays in force for the whole block, so that the window is built, asked to switch and
    // destroyed under the same product.
    ProductType = 6;
    {
        MainWindow window;
        QCOMPARE(currentPage(window), QStringLiteral("pgRingtoneMaker"));
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("frmDeviceTree"))->isHidden());
        QCOMPARE(window.findChild<QWidget*>(QStringLiteral("frmRingtoneMaker"))->property("RingtoneProduct").toString(),
                 QStringLiteral("1"));
        QSignalSpy pages(&window, &MainWindow::curDisplayPage);
        QMetaObject::invokeMethod(&window, "onViewZoneDisplayPageChange", Q_ARG(int, 2));
        QCOMPARE(currentPage(window), QStringLiteral("pgRingtoneMaker"));
        // The request leaves the page alone, yet the code is still announced to listeners.
        QCOMPARE(pages.first().first().toInt(), 2);
    }
    ProductType = saved;
    // A second window under the usual product shows that the property follows the product in both
    // directions.
    MainWindow window;
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("frmRingtoneMaker"))->property("RingtoneProduct").toString(),
             QStringLiteral("0"));
}

void TestMainWindow::latePagesAreBuiltOnceTheWindowIsPainted()
{
    // Held by pointer so that the window can outlive the LatePages guard. The choice is made in
    // the constructor and holds after the switch is off again.
    std::unique_ptr<MainWindow> window;
    {
        LatePages late;
        window = std::make_unique<MainWindow>();
    }
    QCOMPARE(window->stackedWidget()->count(), 7);
    // The first page is the one on view, so it is built at once even when the others wait.
    QVERIFY(pageHasItsForm(*window, 0));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The remaining forms appear while the event loop runs, so each is waited for instead of being
    // expected straight after the window is exposed.
    for (int i = 1; i < kForms.size(); ++i)
        QTRY_VERIFY2(pageHasItsForm(*window, i), qPrintable(kForms[i]));
    // Building pages in the background must not change the page the user is looking at.
    QCOMPARE(currentPage(*window), QStringLiteral("pgGettingStart"));
    QVERIFY(window->findChild<QWidget*>(QStringLiteral("frmTitle"))->isHidden());
    QVERIFY(window->findChild<QWidget*>(QStringLiteral("frmWorkZone_2")));

    // Wired as if built with the window.
    DeviceModel* model = DeviceModel::instance();
    // The two pages use the same form class, so the model is what shows that each was given its
    // own.
    QCOMPARE(window->findChild<FfVideoForm*>(QStringLiteral("frmRipper"))->ffVideoModel(), model->dvdRipModel());
    QCOMPARE(window->findChild<FfVideoForm*>(QStringLiteral("frmVideo"))->ffVideoModel(), model->videoConverterModel());
    QCOMPARE(window->findChild<QWidget*>(QStringLiteral("frmRingtoneMaker"))->property("RingtoneProduct").toString(),
             QStringLiteral("0"));
    // The controller's messages still reach the window once each.
    emit model->canNotInput();
    // If the late build had connected the controller a second time, there would be two messages
    // here.
    QCOMPARE(ZuTestSeam::messages().size(), 1);
}

// The phone-data commands are wired before a late build makes the track
// view; once it exists its transfer button must reach them through it.
void TestMainWindow::latePhoneDataCommandsReachTheTrackView()
{
    std::unique_ptr<MainWindow> window;
    {
        LatePages late;
        window = std::make_unique<MainWindow>();
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Page 2 holds the track view, which does not exist before this.
    QTRY_VERIFY(pageHasItsForm(*window, 2));

    // The prompter is global, so the earlier one is kept and put back before the local counter
    // goes away.
    UserPrompter* previous = UserPrompter::instance();
    FolderCounter counter;
    UserPrompter::install(&counter);
    auto* view = window->findChild<TrackView*>(QStringLiteral("frmTracList"));
    // Emits the view's own signal in place of a click on its button. Exactly one folder question
    // shows that the signal is connected, and connected once.
    emit view->onIPhoneTransferStartsignal(m_dir.path());
    UserPrompter::install(previous);
    QCOMPARE(counter.asked, 1);
}

void TestMainWindow::aLatePageNeededEarlyIsBuiltAtOnce_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("form");
    QTest::newRow("device") << 1 << QStringLiteral("pgDeviceKinds") << QStringLiteral("frmDevicecapacity");
    QTest::newRow("data") << 2 << QStringLiteral("pgDeviceData") << QStringLiteral("frmTracList");
    QTest::newRow("rip") << 3 << QStringLiteral("pgRipperForm") << QStringLiteral("frmRipper");
    QTest::newRow("ringtone") << 5 << QStringLiteral("pgRingtoneMaker") << QStringLiteral("frmRingtoneMaker");
}

// The window is never shown here, so no painting can set off the late build. The request for a
// page has to do it before the slot returns, as nothing below waits.
void TestMainWindow::aLatePageNeededEarlyIsBuiltAtOnce()
{
    QFETCH(int, code);
    QFETCH(QString, page);
    QFETCH(QString, form);

    LatePages late;
    MainWindow window;
    QSignalSpy pages(&window, &MainWindow::curDisplayPage);
    QVERIFY(QMetaObject::invokeMethod(&window, "onViewZoneDisplayPageChange", Q_ARG(int, code)));
    QCOMPARE(currentPage(window), page);
    QVERIFY(window.stackedWidget()->currentWidget()->findChild<QWidget*>(form));
    QCOMPARE(pages.size(), 1);
    // Asking for one page builds all of them, not just the one requested.
    for (int i = 0; i < kForms.size(); ++i)
        QVERIFY2(pageHasItsForm(window, i), qPrintable(kForms[i]));
    emit DeviceModel::instance()->canNotInput();
    // One message shows that building early did not connect the controller twice either.
    QCOMPARE(ZuTestSeam::messages().size(), 1);
}

// Runs last: it starts the device layer.
void TestMainWindow::arrivingDeviceIsShownAndLeavesCleanly()
{
    MainWindow window;
    window.show();
    DeviceModel* model = DeviceModel::instance();
    // Collects whether the notice was on screen at any arrival event. It is kept once true,
    // because the notice is gone again by the time the test looks.
    bool noticeSeen = false;
    // Queued behind the window's own handling of the same event.
    connect(
        model, &DeviceModel::deviceAdding, &window,
        [&] { noticeSeen = noticeSeen || (window.loadingDialog() && window.loadingDialog()->isVisible()); },
        Qt::QueuedConnection);
    // Starts the device layer, which keeps running for the tests that follow.
    QVERIFY(model->init());
    QTRY_COMPARE(currentPage(window), QStringLiteral("pgGettingStart"));
    QCOMPARE(deviceState(window), QStringLiteral("No device detected."));

    // The folder appears whole, as a mount does.
    const QString staging = m_dir.filePath(QStringLiteral("staging"));
    vdevice::Options options;
    options.name = QStringLiteral("Window Test");
    QString error;
    QVERIFY2(vdevice::createSkeleton(staging, options, &error), qPrintable(error));
    QVERIFY(QDir().rename(staging, m_deviceFolder));

    // Finding and loading the device takes place in the background, so these checks wait up to 15
    // seconds instead of the usual five.
    QTRY_VERIFY_WITH_TIMEOUT(noticeSeen, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(deviceState(window), QStringLiteral("Device connected."), 15000);
    QVERIFY(connectedIconShown(window));
    QTRY_VERIFY_WITH_TIMEOUT(!window.loadingDialog(), 15000);
    QCOMPARE(model->deviceCount(), 1);

    // The device row shows the device's own page.
    AbstractDevice* device = model->appleDevices().value(0);
    QVERIFY(device);
    QStandardItem* row = model->treeModel()->deviceRow(device);
    // Emits the signal the tree pane sends, so the controller and the window go through the same
    // steps as after a click.
    emit model->selectDeviceItem(row);
    QTRY_COMPARE(currentPage(window), QStringLiteral("pgDeviceKinds"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblDeviceName"))->text(), QStringLiteral("Window Test"));

    // Music, chosen as the tree pane chooses it.
    QStandardItem* music = model->treeModel()->findKindItem(row, 4);
    QVERIFY(music);
    emit model->selectDeviceItem(music);
    QTRY_COMPARE(model->currentKind(), 4);
    QCOMPARE(currentPage(window), QStringLiteral("pgDeviceData"));

    // A section header keeps the page but is still announced.
    QSignalSpy subpart(&window, &MainWindow::updateSubpartState);
    // Looked up at run time, as the check is made only for a device that has such a header.
    if (QStandardItem* header = model->treeModel()->findKindItem(row, 10)) {
        emit model->selectDeviceItem(header);
        QTRY_VERIFY(!subpart.isEmpty());
        QCOMPARE(currentPage(window), QStringLiteral("pgDeviceData"));
    }

    // Pulled out while its list is shown.
    QVERIFY(QDir(m_deviceFolder).removeRecursively());
    QTRY_COMPARE_WITH_TIMEOUT(deviceState(window), QStringLiteral("No device detected."), 15000);
    QVERIFY(!connectedIconShown(window));
    QCOMPARE(model->deviceCount(), 0);
    QTRY_COMPARE(currentPage(window), QStringLiteral("pgGettingStart"));
    QCOMPARE(model->treeModel()->item(0)->text(), QStringLiteral("No Device"));
    // Covers the whole visit: neither the arrival nor the removal may have raised a message.
    QVERIFY(ZuTestSeam::messages().isEmpty());
}

// After the layer has started: the device arrives again.
void TestMainWindow::refreshRunsBehindTheConnectingNotice()
{
    MainWindow window;
    window.show();
    DeviceModel* model = DeviceModel::instance();
    const QString staging = m_dir.filePath(QStringLiteral("staging2"));
    vdevice::Options options;
    QString error;
    QVERIFY2(vdevice::createSkeleton(staging, options, &error), qPrintable(error));
    QVERIFY(QDir().rename(staging, m_deviceFolder));
    QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 1, 15000);
    // The notice has to be gone first, or the refresh below could not be told apart from the
    // arrival.
    QTRY_VERIFY_WITH_TIMEOUT(!window.loadingDialog(), 15000);
    auto* device = model->appleDevices().value(0);
    QVERIFY(device);

    // The status line shows the totals of the list chosen.
    QStandardItem* music = model->treeModel()->findKindItem(model->treeModel()->deviceRow(device), 4);
    QVERIFY(music);
    emit model->selectDeviceItem(music);
    QTRY_COMPARE(model->currentKind(), 4);
    // The new device holds no songs, so an empty list has to write zeros and not keep an older
    // text.
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblDeviceInfo"))->text(),
             QStringLiteral("Total: 0 file(s), 0.00 MB, 00:00:00; Checked: 0 file(s), 0.00 MB, 00:00:00"));

    QSignalSpy refreshed(model, &DeviceModel::deviceRefreshed);
    bool noticeShown = false;
    // Connected directly, so it runs while deviceRefreshed is being emitted. The notice therefore
    // has to stay up until the refresh has been announced and may close only after that.
    connect(model, &DeviceModel::deviceRefreshed, &window,
            [&] { noticeShown = window.loadingDialog() && window.loadingDialog()->isVisible(); });
    // Without an action the refresh applies to the current device.
    window.onRefreshDevice();
    QVERIFY(refreshed.wait(10000));
    QVERIFY(noticeShown);
    QTRY_VERIFY(!window.loadingDialog());
    QTRY_COMPARE(currentPage(window), QStringLiteral("pgDeviceKinds"));
    // The refresh reloads the same device object, so pointers held elsewhere stay valid.
    QCOMPARE(model->currentDevice(), device);

    // From the refresh menu, for a device pulled out meanwhile, and again once it has gone.
    QAction action;
    // A menu entry refers to its device by address, which outlives the device. The two calls below
    // use it first with the folder just deleted and then with the device gone.
    action.setData(qulonglong(quintptr(device)));
    QVERIFY(QDir(m_deviceFolder).removeRecursively());
    window.onRefreshDevice(&action);
    QTRY_COMPARE_WITH_TIMEOUT(deviceState(window), QStringLiteral("No device detected."), 15000);
    QTRY_VERIFY(!window.loadingDialog());
    // Forgets what the earlier refreshes recorded, so that the final check covers the last call
    // alone.
    refreshed.clear();
    window.onRefreshDevice(&action);
    QTRY_VERIFY(!window.loadingDialog());
    // Absence cannot be waited for, so a late signal gets a short while to show up before the list
    // is checked.
    QTest::qWait(100);
    QVERIFY(refreshed.isEmpty());
    QCOMPARE(model->treeModel()->item(0)->text(), QStringLiteral("No Device"));
    QVERIFY(ZuTestSeam::messages().isEmpty());
}

// What the pane shows under a group row, top to bottom.
QStringList shownChildren(DeviceTreeWidget* view, const QModelIndex& group)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(group); ++row) {
        // Rows switched off by a preference stay in the model and are merely hidden in the view,
        // so counting model rows would include them.
        if (!view->isRowHidden(row, group))
            texts << view->model()->index(row, 0, group).data().toString();
    }
    return texts;
}

void TestMainWindow::phoneContactsAreReachedFromTheTree()
{
    MainWindow window;
    window.resize(1200, 800);
    window.show();
    DeviceModel* model = DeviceModel::instance();
    // The layer may already be running from an earlier test, and init() has to report success in
    // that case too.
    QVERIFY(model->init());
    const QString staging = m_dir.filePath(QStringLiteral("phone-staging"));
    vdevice::Options options;
    options.model = vdevice::Model::IPhone;
    options.name = QStringLiteral("Pocket");
    vdevice::PhoneContent content;
    QString error;
    QVERIFY2(vdevice::createSkeleton(staging, options, &error), qPrintable(error));
    // The databases are written before the folder is moved, so the phone arrives with its contacts
    // already in place.
    QVERIFY2(vdevice::writePhoneDatabases(staging, content, nullptr, &error), qPrintable(error));
    QVERIFY(QDir().rename(staging, m_deviceFolder));
    QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!window.loadingDialog(), 15000);
    AbstractDevice* phone = model->appleDevices().value(0);
    DeviceItemModel* tree = model->treeModel();
    // The phone counts as connected before its data nodes are sure to be in the tree. The call
    // list is the last of the three in the group, so it is the one waited for before the group is
    // read.
    QTRY_VERIFY_WITH_TIMEOUT(tree->findKindItem(tree->deviceRow(phone), KindCallList), 15000);

    DeviceTreeWidget* view = window.findChild<DeviceTreeForm*>()->treeView();
    const QModelIndex group = tree->findKindItem(tree->deviceRow(phone), KindPhoneDataGroup)->index();
    QCOMPARE(shownChildren(view, group), (QStringList {"SMS", "Contacts", "Call List"}));

    // Clicked as the user clicks it: the contacts page shows the phone's contacts.
    const QModelIndex contacts = view->model()->index(1, 0, group);
    // The click is sent to a position in the viewport, so the row has to be scrolled into view
    // first.
    view->scrollTo(contacts);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(contacts).center());
    QTRY_COMPARE(currentPage(window), QStringLiteral("pgDeviceData"));
    QTRY_VERIFY(window.findChild<ContactView*>()->isVisible());
    // Compared with the number the databases were made with, so the list has to come from the
    // phone's own data.
    QTRY_COMPARE(model->contactModel()->rowCount(), content.contacts);

    // The backups' Contacts header, with no backup below it, shows an empty
    // contacts page, not the SMS page shown before.
    emit model->selectDeviceItem(tree->findKindItem(tree->deviceRow(phone), KindSMS));
    QTRY_VERIFY(window.findChild<SmsView*>()->isVisible());
    QStandardItem* backups = tree->deviceRow(model->backupDevice());
    QVERIFY(backups);
    QTRY_VERIFY(tree->findKindItem(backups, KindContactsBackupsGroup));
    emit model->selectDeviceItem(tree->findKindItem(backups, KindContactsBackupsGroup));
    // The header is itself a kind that can be current, unlike a section header that leaves the
    // page as it was.
    QTRY_COMPARE(model->currentKind(), int(KindContactsBackupsGroup));
    QCOMPARE(currentPage(window), QStringLiteral("pgDeviceData"));
    QVERIFY(!window.findChild<SmsView*>()->isVisible());
    QVERIFY(window.findChild<ContactView*>()->isVisible());
    // The phone's contacts were in this same model a moment ago and must not be left under the
    // backups.
    QCOMPARE(model->contactModel()->rowCount(), 0);

    // The Show Contents switch of Contacts hides it.
    currentPreferences.inputContent[20] = 0;
    // Changing the preference alone alters nothing on screen; the signal makes the tree pane apply
    // it.
    emit tree->updateDeviceItemVisible();
    QCOMPARE(shownChildren(view, group), (QStringList {"SMS", "Call List"}));
    // The preferences are global, so the switch is put back for whatever runs next.
    currentPreferences.inputContent[20] = 1;

    // Pulled out while its contacts are shown: the page gives them back before
    // the device's objects go, and the window closes cleanly afterwards.
    QVERIFY(QDir(m_deviceFolder).removeRecursively());
    // The window is destroyed after this wait, when the function returns, so its closing is tested
    // with the device already gone.
    QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 0, 15000);
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
