/*
 * Writes two short media files and skeleton folders for five device models into a temporary
 * directory, then checks the jobs a converter plans from them. initTestCase() runs once and must
 * succeed first, because the tests find their sources through m_dir and their device through
 * m_folders and m_catcher. The data-driven test starts no job; the naming test starts one, the
 * unreadable one, and waits for it to stop.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "devicefixture.h"
#include "mediagen.h"
#include "presetryitem.h"
#include "virtualdevice.h"

#include "core/preferencevalues.h"
#include "tasks/engineimportconverter.h"

// The jobs the application's converter makes for an import: the profile
// each target plays best and output names that take no file's place.
class EngineImportConverterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // This preference is global and has to point into the temporary directory before a
        // converter is built, since the naming test depends on which names are already taken
        // there.
        currentPreferences.cacheDirectory = path(QStringLiteral("cache"));
        QDir().mkpath(currentPreferences.cacheDirectory);
        QString error;
        // QFile::copy() creates no folders, so b must exist before the copy below. The copy keeps
        // the name clip.avi so that two sources compete for one output name.
        QDir().mkpath(path(QStringLiteral("b")));
        QVERIFY2(mediagen::writeAviVideo(path(QStringLiteral("clip.avi")), 1000, QSize(176, 144), 15, {}, &error),
                 qPrintable(error));
        QVERIFY(QFile::copy(path(QStringLiteral("clip.avi")), path(QStringLiteral("b/clip.avi"))));
        QVERIFY2(mediagen::writeTone(path(QStringLiteral("tone.flac")), 1000, 440, {}, &error), qPrintable(error));

        const QList<vdevice::Model> models {vdevice::Model::IPodVideo, vdevice::Model::IPodClassic,
                                            vdevice::Model::IPodTouch, vdevice::Model::IPodNano2G,
                                            vdevice::Model::IPodShuffle2G};
        QStringList folders;
        for (vdevice::Model model : models) {
            const QString folder = path(QStringLiteral("dev%1").arg(int(model)));
            vdevice::Options options;
            options.model = model;
            QVERIFY2(vdevice::createSkeleton(folder, options, &error), qPrintable(error));
            folders << folder;
            // The same int names the folder, keys this map and fills the model column, which is
            // how a data row finds its device.
            m_folders.insert(int(model), folder);
        }
        QVERIFY(devicefixture::openDevices(&m_catcher, folders));
    }

    void profileForTheTarget_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("videoProfile");
        QTest::addColumn<int>("audioProfile");
        // Catalogue ids: 2 iPod video 320x240, 3 classic 640x480, 6 touch
        // 640x480, 26 AAC audio. A device without video gets sound only.
        QTest::newRow("iPod video") << int(vdevice::Model::IPodVideo) << 2 << 26;
        QTest::newRow("classic") << int(vdevice::Model::IPodClassic) << 3 << 26;
        QTest::newRow("touch") << int(vdevice::Model::IPodTouch) << 6 << 26;
        QTest::newRow("nano without video") << int(vdevice::Model::IPodNano2G) << 26 << 26;
        QTest::newRow("shuffle") << int(vdevice::Model::IPodShuffle2G) << 26 << 26;
    }

    void profileForTheTarget()
    {
        QFETCH(int, model);
        QFETCH(int, videoProfile);
        QFETCH(int, audioProfile);
        IIPod* device = m_catcher.deviceAt(m_folders.value(model));
        QVERIFY(device);
        EngineImportConverter converter({path(QStringLiteral("clip.avi")), path(QStringLiteral("tone.flac"))}, device);
        QCOMPARE(converter.jobCount(), 2);
        // profile() can be null, as the naming test shows for a missing source, so both are
        // checked before use.
        QVERIFY(converter.profile(0) && converter.profile(1));
        QCOMPARE(converter.profile(0)->profileID(), videoProfile);
        QCOMPARE(converter.profile(1)->profileID(), audioProfile);
        // suffix() leaves out the dot that extension starts with, so mid(1) turns .m4v into m4v
        // before the comparison.
        QCOMPARE(QFileInfo(converter.outputPath(0)).suffix(), converter.profile(0)->extension.mid(1));
    }

    // Outputs go to My Cache; a name a file or an earlier job has is not taken
    // again, and a file that cannot be read is still a job, one that fails.
    void outputNamesTakeNoFilesPlace()
    {
        IIPod* device = m_catcher.deviceAt(m_folders.value(int(vdevice::Model::IPodVideo)));
        QVERIFY(device);
        const QDir cache(currentPreferences.cacheDirectory);
        QFile before(cache.filePath(QStringLiteral("clip.m4v")));
        // Opening for writing creates an empty file, which is enough to occupy the name.
        QVERIFY(before.open(QIODevice::WriteOnly));
        before.close();
        EngineImportConverter converter(
            {path(QStringLiteral("clip.avi")), path(QStringLiteral("b/clip.avi")), path(QStringLiteral("missing.avi"))},
            device);
        QCOMPARE(converter.jobCount(), 3);
        // Job 0 finds clip.m4v on disk and takes (1). Job 1 must also avoid the name job 0 holds,
        // though nothing has been written there yet, and takes (2).
        QCOMPARE(converter.outputPath(0), cache.filePath(QStringLiteral("clip (1).m4v")));
        QCOMPARE(converter.outputPath(1), cache.filePath(QStringLiteral("clip (2).m4v")));
        QVERIFY(!converter.profile(2));
        QCOMPARE(converter.sourceName(2), QStringLiteral("missing.avi"));

        // wait() counts only signals that arrive after it is called, so convertStopped has to come
        // from the event loop and not from inside startJob().
        QSignalSpy stopped(&converter, &ImportConverter::convertStopped);
        converter.startJob(2);
        QVERIFY(stopped.wait(5000));
        QCOMPARE(stopped.first(), (QVariantList {true, false}));
    }

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    QMap<int, QString> m_folders;
    // Declared after m_dir, so it is destroyed before the temporary directory is removed.
    devicefixture::Catcher m_catcher;
};

QTEST_MAIN(EngineImportConverterTest)
#include "test_engineimportconverter.moc"
