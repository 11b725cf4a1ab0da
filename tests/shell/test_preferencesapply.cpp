/*
 * Drives a real main window through its Preferences action and checks what follows an accepted
 * dialog: a new cache folder is listed and stored, and a show-contents box hides or shows a row of
 * the device tree. answerPreferences() has to be called before the action is triggered, since it
 * sets up the responder that edits the dialog and presses Ok. init() gives each test its own
 * settings file, and cleanup() drops the shared DeviceModel, so neither stored values nor devices
 * pass from one test to the next.
 */
#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "zucontainers.h"
#include "zuproductinfo.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/cachedevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/cacheplaylist.h"
#include "core/settings/globalsettings.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "devicefixture.h"
#include "dialogprompts.h"
#include "mediagen.h"
#include "shell/devicetreeform.h"
#include "shell/devicetreewidget.h"
#include "shell/mainwindow.h"
#include "shell/mainwindowmenus.h"
#include "shell/preferencesdlg.h"

namespace {

// Answers the preferences dialog the main window runs: `edit` acts on it,
// then Ok is pressed. Other dialogs are closed.
void answerPreferences(std::function<void(preferencesdlg*)> edit)
{
    // The responder holds its own copy of edit, so it outlives this call and serves each later
    // trigger until the seam is reset.
    ZuTestSeam::setDialogResponder([edit](QDialog*, QWidget* content) {
        auto* dialog = qobject_cast<preferencesdlg*>(content);
        if (!dialog)
            return 0;
        edit(dialog);
        dialog->findChild<QDialogButtonBox*>(QStringLiteral("PredlgButtonBox"))->button(QDialogButtonBox::Ok)->click();
        return 0;
    });
}

}  // namespace

// What the main window does with the preferences once the dialog is accepted.
class TestPreferencesApply : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cacheFolderIsListedAndSurvivesARestart();
    void showContentsHidesAndShowsTreeRows();

private:
    QTemporaryDir m_dir;
    QString m_settingsFile;
};

void TestPreferencesApply::initTestCase()
{
    QVERIFY(m_dir.isValid());
    dialogprompts::install();
}

void TestPreferencesApply::init()
{
    // Counts across tests, giving settings1.ini, then settings2.ini, so a test cannot read what an
    // earlier one stored.
    static int files = 0;
    m_settingsFile = m_dir.filePath(QStringLiteral("settings%1.ini").arg(++files));
    ZuSettings::setSettingsFileForTesting(m_settingsFile);
    initGlobalSettings();
    currentPreferences.cacheDirectory = m_dir.filePath(QStringLiteral("cache"));
    QDir().mkpath(currentPreferences.cacheDirectory);
    ZuTestSeam::reset();
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
}

void TestPreferencesApply::cleanup()
{
    ZuTestSeam::reset();
    // The test's MainWindow is a local and already gone here, so the controller is released after
    // the window that used it.
    DeviceModel::release();
    ProductType = ProductFull;
}

void TestPreferencesApply::cacheFolderIsListedAndSurvivesARestart()
{
    const QString media = m_dir.filePath(QStringLiteral("media"));
    QVERIFY(QDir().mkpath(media));
    QString error;
    mediagen::Tags tags;
    tags.title = QStringLiteral("Harbour Tone");
    QVERIFY2(mediagen::writeTone(media + QStringLiteral("/one.m4a"), 300, 440, tags, &error), qPrintable(error));
    // The copy carries the same tags as the first file, so the count of three below also shows
    // that files with equal tags are listed separately.
    QVERIFY(QFile::copy(media + QStringLiteral("/one.m4a"), media + QStringLiteral("/two.m4a")));
    QVERIFY2(mediagen::writeVideo(media + QStringLiteral("/three.mp4"), 300, QSize(64, 48), 10, {}, &error),
             qPrintable(error));

    MainWindow window;
    CachePlaylist* cache = DeviceModel::instance()->cacheDevice()->cachePlaylist();
    // Loading of the empty starting folder has to end first, or the empty list would prove
    // nothing.
    QTRY_VERIFY(!cache->isLoading());
    QVERIFY(cache->tracks(false).isEmpty());

    answerPreferences([&media](preferencesdlg* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("editMyCacheFolder"))->setText(media);
    });
    window.menus()->actionPreferences->trigger();

    // The folder has to change by the time trigger() returns, while its tracks may still be
    // loading and are waited for.
    QCOMPARE(cache->folder(), media);
    QTRY_COMPARE_WITH_TIMEOUT(cache->tracks(false).size(), 3, 20000);

    // A new start reads the same store.
    currentPreferences = PreferenceValues();
    // currentPreferences has just been blanked, so the folder compared below has to come from the
    // file, read through a second settings object.
    ZuSettings restarted(m_settingsFile);
    initGlobalSettings(*ZuProductInfo::instance(), restarted);
    QCOMPARE(currentPreferences.cacheDirectory, media);
}

void TestPreferencesApply::showContentsHidesAndShowsTreeRows()
{
    // The transfer product lets the user untick the PHOTOS head box.
    ProductType = ProductTransfer;
    const QString device = m_dir.filePath(QStringLiteral("touch"));
    QVERIFY(devicefixture::makeDevice(device, {QStringLiteral("--model"), QStringLiteral("touch")}));
    // Set before the window and init(), so that the device folder is known when devices are looked
    // for.
    qputenv("TRANSFER_DEVICE_PATHS", device.toUtf8());

    MainWindow window;
    window.show();
    DeviceModel* model = DeviceModel::instance();
    QVERIFY(model->init());
    QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 1, 15000);
    QStandardItem* deviceRow = model->treeModel()->deviceRow(model->appleDevices().value(0));
    QStandardItem* photos = model->treeModel()->findKindItem(deviceRow, KindPhotosGroup);
    QVERIFY(photos);
    DeviceTreeWidget* tree = window.findChild<DeviceTreeForm*>()->treeView();
    auto photosHidden = [&] {
        // Looked up again on each call, so the check does not depend on the row item staying the
        // same when preferences are applied.
        QStandardItem* row = model->treeModel()->findKindItem(deviceRow, KindPhotosGroup);
        return tree->isRowHidden(row->row(), row->parent()->index());
    };
    QVERIFY(!photosHidden());

    // A failed QVERIFY in here leaves only this lambda, without the click; the responder still
    // presses Ok.
    auto clickPhotos = [](preferencesdlg* dialog) {
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("cbPhotos"));
        QVERIFY(box->isEnabled());
        box->click();
    };
    // One responder serves both triggers: the first click takes byte 12 from 1 to 0, the second
    // takes it back to 1.
    answerPreferences(clickPhotos);
    window.menus()->actionPreferences->trigger();
    QCOMPARE(int(currentPreferences.inputContent[12]), 0);
    QVERIFY(photosHidden());

    window.menus()->actionPreferences->trigger();
    QCOMPARE(int(currentPreferences.inputContent[12]), 1);
    QVERIFY(!photosHidden());
    QVERIFY(ZuTestSeam::messages().isEmpty());
}

int main(int argc, char** argv)
{
    // Declared first and so destroyed last, after the application and the test. HOME has to point
    // here before QApplication is created.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    TestPreferencesApply test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_preferencesapply.moc"
