/*
 * Checks, for the photo edition, which message boxes and links the controller brings up when a
 * device or a feature is refused. Each test has a device folder found or a signal or progress code
 * raised, then compares what happened with an expected list. Boxes are answered by a responder and
 * links are caught by a URL handler; both append to m_events, so one comparison covers text, count
 * and order. Notices arrive through the event loop, so a test must let it run before it compares.
 * The product file has to be written and named before the first use of the product, which is why
 * main() is spelled out.
 */
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtTest>

#include "core/controller/devicemodel.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "dialogprompts.h"
#include "iipod.h"
#include "skeletonfixture.h"
#include "virtualdevice.h"
#include "zutestseam.h"

namespace {

// The photo edition: its marker is in the product's native name.
const QString nativeName = QStringLiteral("Harborline Photo Studio");
// Both links use a scheme that initTestCase() registers with QDesktopServices, so opening one
// calls openLink() instead of starting a browser. main() writes the same two values to the product
// file.
const QString iPhoneLink = QStringLiteral("harborline-test://about/iphone");
const QString iPadLink = QStringLiteral("harborline-test://about/ipad");

}  // namespace

// The notices that tell why a device or a feature cannot be used, in the
// photo edition of the product.
class EditionNoticesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Raised before each use, so the folders are dev1, dev2 and so on, and no test finds the
    // device of an earlier one.
    int m_folderCount = 0;
    // Boxes and opened links, in the order they happened.
    QStringList m_events;

    QString makeDevice(vdevice::Model model)
    {
        return skeletonfixture::makeSkeleton(m_dir.filePath(QStringLiteral("dev%1").arg(++m_folderCount)), model);
    }

    DeviceModel* start(const QString& folder)
    {
        // The folder is put into the environment before init(), which starts the search for
        // devices. A null result means that init() failed; a device that has not arrived yet is
        // not an error here.
        qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder));
        DeviceModel* model = DeviceModel::instance();
        return model->init() ? model : nullptr;
    }

public slots:
    // QDesktopServices calls this by its name, given as a string in initTestCase(). It has to stay
    // a slot taking a QUrl, and a new name must be changed there too, as the compiler does not
    // notice a mismatch.
    void openLink(const QUrl& url) { m_events << QStringLiteral("link ") + url.toString(); }

private slots:
    void initTestCase()
    {
        dialogprompts::install();
        QVERIFY(m_dir.isValid());
        QDesktopServices::setUrlHandler(QStringLiteral("harborline-test"), this, "openLink");
    }

    void init()
    {
        // The product type and the switches are globals. They are set again before every test and
        // every data row, so that the change to ProductBooks in booksProductRefusesLater() does
        // not reach the next one.
        ProductType = ProductTransfer;
        isContainCategories = isContainMusic = true;
        m_events.clear();
        ZuTestSeam::reset();
        ZuTestSeam::setMessageResponder([this](const ZuMessageRequest& request) {
            // Every notice is an information box with OK alone and no default button.
            const bool plain = request.kind == ZuMessageKind::Information && request.buttons == QDialogButtonBox::Ok
                && request.defaultButton == QDialogButtonBox::NoButton;
            // A box is logged as "box Title: text". One with another icon, other buttons or a
            // default button gets a suffix, so the comparison with the expected events fails and
            // shows the reason.
            m_events << QStringLiteral("box %1: %2").arg(request.title, request.text)
                    + (plain ? QString() : QStringLiteral(" (not a plain information box)"));
            return QDialogButtonBox::Ok;
        });
    }

    void cleanup()
    {
        DeviceModel::release();
        ZuTestSeam::reset();
    }

    // The handler is this test object, so it is unregistered while the object still exists.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("harborline-test")); }

    void refusalNotice_data()
    {
        // The first two columns are the arguments of the signal, the third is the whole of
        // m_events expected afterwards. An empty list means that the code must bring up nothing,
        // as for 0 and 4.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("iPhone") << 1 << "iPhone"
                                << QStringList {QStringLiteral("box Information: ") + nativeName
                                                    + " does not support iPhone. And iPhone is fully supported by "
                                                      "our iPhone series.",
                                                QStringLiteral("link ") + iPhoneLink};
        QTest::newRow("iPad") << 2 << "iPad"
                              << QStringList {QStringLiteral("box Information: ") + nativeName
                                                  + " does not support iPad. And iPad is fully supported by our "
                                                    "iPad series.",
                                              QStringLiteral("link ") + iPadLink};
        QTest::newRow("iPod without pictures")
            << 3 << "iPod"
            << QStringList {"box Information: The connected device does not support image. Please connect other "
                            "device supporting image."};
        QTest::newRow("accepted") << 0 << "iPod" << QStringList();
        QTest::newRow("contacts edition") << 4 << "iPod" << QStringList();
    }

    // The refusal is announced queued, as the device layer's thread raises it;
    // the link opens only once the box is closed.
    void refusalNotice()
    {
        QFETCH(int, code);
        QFETCH(QString, kindName);
        QFETCH(QStringList, events);
        DeviceModel* model = DeviceModel::instance();
        // The signal is raised by hand, with no device and no init(). The empty list right after
        // it proves the queued delivery: a direct connection would have logged the box before emit
        // returned. qWait() then runs the event loop that delivers it.
        emit model->AboutPhotoContactTips(code, kindName);
        QVERIFY(m_events.isEmpty());
        QTest::qWait(50);
        QCOMPARE(m_events, events);
    }

    void arrivalByModel_data()
    {
        // The model is stored as an int and cast back in the test. A refusal of 0 means that the
        // device must be accepted.
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("refusal");
        QTest::newRow("shuffle: no pictures") << int(vdevice::Model::IPodShuffle1G) << 3;
        QTest::newRow("touch") << int(vdevice::Model::IPodTouch) << 0;
    }

    void arrivalByModel()
    {
        QFETCH(int, model);
        QFETCH(int, refusal);
        DeviceModel* controller = DeviceModel::instance();
        // Both spies exist before start(), so a signal sent while the layer is starting is not
        // missed.
        QSignalSpy refused(controller, &DeviceModel::AboutPhotoContactTips);
        QSignalSpy added(controller, &DeviceModel::deviceAdded);
        QVERIFY(start(makeDevice(vdevice::Model(model))));
        if (refusal) {
            // For the shuffle the order is followed step by step: the signal with code 3 and
            // "iPod", then one box, then deviceAdded with a null device. The later two are polled
            // for, because they may come after the signal that ended the first wait.
            QVERIFY(refused.wait(10000));
            QCOMPARE(refused.at(0).at(0).toInt(), refusal);
            QCOMPARE(refused.at(0).at(1).toString(), QStringLiteral("iPod"));
            QTRY_COMPARE(m_events.size(), 1);
            QVERIFY(m_events.at(0).contains(QStringLiteral("does not support image")));
            // The layer hears that no device was made.
            QTRY_COMPARE(added.count(), 1);
            QVERIFY(!added.at(0).at(0).value<AbstractDevice*>());
            QCOMPARE(controller->deviceCount(), 0);
            // Without a device the tree is not empty: it keeps one row, of the kind KindTipDevice.
            QCOMPARE(controller->treeModel()->rowCount(), 1);
            QCOMPARE(deviceItemKind(controller->treeModel()->item(0)), int(KindTipDevice));
        } else {
            QVERIFY(added.wait(10000));
            QCOMPARE(refused.count(), 0);
            QCOMPARE(controller->deviceCount(), 1);
        }
    }

    // The books product turns away a device without books half a second after
    // the layer handed it over.
    void booksProductRefusesLater()
    {
        ProductType = ProductBooks;
        DeviceModel* model = DeviceModel::instance();
        QElapsedTimer clock;
        QMutex lock;
        // Both times start at -1, so "never happened" differs from an event at 0 ms. The check of
        // handedOver below relies on this.
        qint64 handedOver = -1;
        qint64 noticed = -1;
        // The direct connection runs the lambda in the thread that emits the signal, at the moment
        // of the handover. A queued one would note when this thread got round to it and make the
        // delay look shorter. As the lambda may run in another thread, the lock guards handedOver.
        connect(
            model, &DeviceModel::internalDeviceAdded, this,
            [&](IIPod*, DeviceDBStatus_st*, bool*) {
                QMutexLocker locker(&lock);
                handedOver = clock.elapsed();
            },
            Qt::DirectConnection);
        // This replaces the responder of init(), so the event is the bare text without the "box
        // Information: " prefix.
        ZuTestSeam::setMessageResponder([&](const ZuMessageRequest& request) {
            m_events << request.text;
            noticed = clock.elapsed();
            return QDialogButtonBox::Ok;
        });
        QSignalSpy refused(model, &DeviceModel::AboutPhotoContactTips);
        // The clock runs before the device is searched for, so both times are measured from the
        // same start.
        clock.start();
        QVERIFY(start(makeDevice(vdevice::Model::IPodNano2G)));
        QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 1, 10000);
        QCOMPARE(m_events.at(0),
                 QStringLiteral("The device connected does not support Books. Please connect the support one."));
        QMutexLocker locker(&lock);
        QVERIFY(handedOver >= 0);
        // The limit is 450 and not 500 to leave room for a timer that fires a little early. With a
        // handover at 120 ms the notice may come at 570 ms or later. On failure the measured delay
        // is printed.
        QVERIFY2(noticed - handedOver >= 450, qPrintable(QString::number(noticed - handedOver)));
        // This refusal does not use the signal of the other tests: the box appears although
        // AboutPhotoContactTips was never emitted.
        QCOMPARE(refused.count(), 0);
        QCOMPARE(model->deviceCount(), 0);
    }

    void loadProgressNotice_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("events");
        // Only the codes 1 and 2 have a notice. The rows 0 and 3, on either side of them, must
        // stay silent.
        QTest::newRow("0") << 0 << QStringList();
        QTest::newRow("locked") << 1
                                << QStringList {"box Information: The device has been locked. If you want to operate "
                                                "the function of SMS and Contacts,<br>please enter the passcode to "
                                                "unlock the device and then reconnet it again."};
        QTest::newRow("iCloud") << 2
                                << QStringList {"box Information: The contacts of the device is syncing by iCloud. "
                                                "Please close iCloud."};
        QTest::newRow("3") << 3 << QStringList();
    }

    // The layer reports from its own thread; the box comes later on this one.
    void loadProgressNotice()
    {
        QFETCH(int, code);
        QFETCH(QStringList, events);
        DeviceModel* model = DeviceModel::instance();
        // The call is static and gets the model as its second argument. wait() blocks this thread
        // without running its event loop, so a box posted from the other thread cannot have been
        // shown when m_events is checked for being empty.
        QThread* thread = QThread::create([model, code] { DeviceModel::loadDatabaseProgress(code, model); });
        thread->start();
        thread->wait();
        delete thread;
        QVERIFY(m_events.isEmpty());
        QTest::qWait(50);
        QCOMPARE(m_events, events);
        // With a null model the same call must do nothing: code 1 would otherwise add a second
        // "locked" box to the list.
        DeviceModel::loadDatabaseProgress(1, nullptr);
        QTest::qWait(20);
        QCOMPARE(m_events, events);
    }
};

// Written out in place of QTEST_MAIN, because the file must exist before any code asks for the
// product. The temporary folder lives until the tests have ended.
int main(int argc, char** argv)
{
    // The product is read once, at its first use: the file is named before that.
    QTemporaryDir productDir;
    const QString productFile = productDir.filePath(QStringLiteral("product.ini"));
    {
        // The inner block closes the file, which flushes it to disk before its path is announced
        // below.
        QFile file(productFile);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("[Product]\nProductName=Harborline\nProductNativeName=" + nativeName.toUtf8()
                   + "\nCompanyTitle=Harborline\n[Params]\naboutiPhoneUrl=" + iPhoneLink.toUtf8()
                   + "\naboutiPadUrl=" + iPadLink.toUtf8() + "\n");
    }
    qputenv("HARBORLINE_PRODUCT_FILE", QFile::encodeName(productFile));
    QApplication app(argc, argv);
    EditionNoticesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_editionnotices.moc"
