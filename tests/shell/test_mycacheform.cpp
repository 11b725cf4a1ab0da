/*
 * Fills a cache folder with three generated tones, opens the cache page beside a fixture device,
 * and checks that the page's own check marks decide what its To Device button imports.
 * initTestCase() has to run first, because it points the settings and currentPreferences at the
 * temporary folder the page then lists. The test follows the marks from the rows to the header box
 * and the button, clicks, and reads the titles back from the device's folder.
 */
#include <QDir>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackmodel.h"
#include "core/settings/globalsettings.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "dialogprompts.h"
#include "mediagen.h"
#include "shell/mycacheform.h"
#include "shell/pagescreenshots.h"
#include "shelldevicefixture.h"
#include "tracks/bshorttoolbarform.h"
#include "tracks/checkboxheader.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/trackmetatableview.h"

// The My Cache page: the files of the cache folder in its own table, and
// To Device importing the checked ones into the current device.
class MyCacheFormTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
        initGlobalSettings();
        dialogprompts::install();
        ProductType = ProductFull;
        isContainCategories = isContainAllmedia = isContainMusic = true;
        // Set after initGlobalSettings(), which fills currentPreferences from the settings and
        // would overwrite the folder.
        currentPreferences.cacheDirectory = m_dir.filePath(QStringLiteral("cache"));
        QVERIFY(QDir().mkpath(currentPreferences.cacheDirectory));
        const QStringList titles {QStringLiteral("Anchor"), QStringLiteral("Buoy"), QStringLiteral("Capstan")};
        for (int i = 0; i < titles.size(); ++i) {
            mediagen::Tags tags;
            tags.title = titles.at(i);
            QString error;
            QVERIFY2(mediagen::writeTone(QDir(currentPreferences.cacheDirectory).filePath(titles.at(i) + ".m4a"), 800,
                                         300 + 100 * i, tags, &error),
                     qPrintable(error));
        }
    }

    // Drops the shared controller while the application object still exists.
    void cleanupTestCase() { DeviceModel::release(); }

    void toDeviceImportsTheCheckedFiles()
    {
        const QString folder = m_dir.filePath(QStringLiteral("ipod"));
        AppleDevice* device = shelldevicefixture::startDevice(folder, QStringLiteral("Harbour"));
        QVERIFY(device);
        DeviceModel* controller = DeviceModel::instance();
        DeviceItemModel* tree = controller->treeModel();
        // Selecting the device's music row is what makes the device current, and To Device imports
        // into the current device.
        controller->onDeviceItemSelected(tree->findKindItem(tree->deviceRow(device), KindMusic)->index());
        QCOMPARE(controller->currentDevice(), device);

        MyCacheForm form;
        AbstractTrackModel* rows = form.trackModel();
        // The rows may arrive after the constructor returns, so the count is polled for up to ten
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(rows->rowCount(), 3, 10000);
        auto* header = qobject_cast<CheckBoxHeader*>(form.table()->horizontalHeader());
        QVERIFY(header);
        auto* toDevice = form.toolBar()->findChild<QToolButton*>(QStringLiteral("btnToDevice"));
        QVERIFY(toDevice);
        // Every button of the page says what it does.
        QCOMPARE(PageScreenshots::placeholderTexts(&form), QStringList());
        QCOMPARE(toDevice->text(), QStringLiteral("To Device"));

        // Only the page's own checks count: none checked, nothing to send.
        rows->uncheckAll();
        QCOMPARE(header->checkState(), 0);
        QVERIFY(!toDevice->isEnabled());

        QString skipped;
        // No row order is assumed: rows are told apart by title, and skipped stays empty if Buoy
        // is not listed, which the comparison after the loop catches.
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QModelIndex check = rows->viewModel()->index(row, MediaTrackModel::CheckColumn);
            if (rows->trackAt(row)->title() == QLatin1String("Buoy"))
                skipped = rows->trackAt(row)->title();
            else
                rows->viewModel()->setData(check, 2, Qt::CheckStateRole);
        }
        QCOMPARE(skipped, QStringLiteral("Buoy"));
        QCOMPARE(form.checkedFiles().size(), 2);
        // Two of three rows are checked, so the header is at 1, between 0 for none and the 2 a
        // checked row holds.
        QCOMPARE(header->checkState(), 1);
        QVERIFY(toDevice->isEnabled());

        // Set up before the click, because the titles are read as soon as click() returns and the
        // task dialogs have to be answered by then.
        shelldevicefixture::answerTaskDialogs();
        toDevice->click();
        QCOMPARE(shelldevicefixture::trackTitles(folder), (QStringList {"Anchor", "Capstan"}));
        ZuTestSeam::reset();
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(MyCacheFormTest)
#include "test_mycacheform.moc"
