// A virtual iPhone in the controller's device tree: its SMS, Contacts and Call
// List rows with the generated counts, and the first phone-data page's load.

#include <QTemporaryDir>
#include <QTest>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/attachment.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/settings/productswitches.h"
#include "phonedata.h"
#include "phonedatabases.h"
#include "virtualdevice.h"

class TestPhoneDataTree : public QObject
{
    Q_OBJECT

private slots:
    void phoneListsInTheTree();
};

void TestPhoneDataTree::phoneListsInTheTree()
{
    // The switches are turned on before the model is started, because the test expects all three
    // lists among the rows it builds.
    isContainSMS = isContainContacts = isContainCalllist = true;
    QTemporaryDir dir;
    const QString folder = dir.filePath("phone");
    vdevice::Options options;
    options.model = vdevice::Model::IPhone;
    options.name = QStringLiteral("Pocket");
    vdevice::PhoneContent content;
    QString error;
    QVERIFY2(vdevice::createSkeleton(folder, options, &error), qPrintable(error));
    QVERIFY2(vdevice::writePhoneDatabases(folder, content, nullptr, &error), qPrintable(error));
    // The phone's files are complete before the variable names their folder, and the variable is
    // set before init(), so the model starts on a finished phone.
    qputenv("TRANSFER_DEVICE_PATHS", folder.toUtf8());

    DeviceModel* model = DeviceModel::instance();
    QVERIFY(model->init());
    QVERIFY(QTest::qWaitFor([model] { return model->deviceCount() == 1; }, 20000));
    AppleDevice* phone = model->appleDevices().value(0);
    QVERIFY(phone);
    DeviceItemModel* tree = model->treeModel();
    // A counted device need not have its list rows yet, hence a wait of its own. Kinds 20 and 21
    // are looked up below without waiting, so they must be there once 22 is.
    QVERIFY(QTest::qWaitFor([&] { return tree->findKindItem(tree->deviceRow(phone), 22) != nullptr; }, 20000));

    QStringList rows;
    for (int kind : {20, 21, 22}) {
        auto* item = static_cast<DeviceItem*>(tree->findKindItem(tree->deviceRow(phone), kind));
        QVERIFY2(item, qPrintable(QString::number(kind)));
        AbstractPlaylist* list = item->playlist();
        QVERIFY(list && list->phoneDataProvider());
        rows << QStringLiteral("%1 %2").arg(list->displayName()).arg(list->phoneDataProvider()->itemCount());
    }
    QCOMPARE(rows,
             (QStringList {QStringLiteral("SMS %1").arg(content.conversations),
                           QStringLiteral("Contacts %1").arg(content.contacts),
                           QStringLiteral("Call List %1").arg(content.calls)}));

    // Only the first page after the device was opened loads behind the wait.
    model->onDeviceItemSelected(tree->indexFromItem(tree->findKindItem(tree->deviceRow(phone), 22)));
    QCOMPARE(model->currentDevice(), phone);
    auto* calls = static_cast<DeviceItem*>(tree->findKindItem(tree->deviceRow(phone), 22))->playlist();
    // The two loads take one count each from the device, and the check after them is itself a
    // third call on the counter: its 2 follows the 0 and 1 of the loads.
    Attachment first;
    first.loadDeviceData(calls->phoneDataProvider());
    Attachment second;
    second.loadDeviceData(calls->phoneDataProvider());
    // Both asked the counter; a refresh of the device sets it back.
    QCOMPARE(phone->incrementLoadCount(), 2);
    // The holder is a pointer to the store pointer, so both are tested before the list is read.
    phone_data_store** store = calls->phoneDataProvider()->storeHolder();
    QVERIFY(store && *store && static_cast<call_list_st*>((*store)->list())->count == content.calls);
    // Released while the phone's folder still exists; dir removes it when the function ends.
    DeviceModel::release();
}

QTEST_MAIN(TestPhoneDataTree)
#include "test_phonedatatree.moc"
