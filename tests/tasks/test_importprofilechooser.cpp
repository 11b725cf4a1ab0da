/*
 * Loads the profile catalogue once, opens skeleton devices for five models and compares the
 * profiles a chooser picks with the expected ids. initTestCase() must succeed first, since the
 * data rows share m_profiles, m_folders and m_catcher. No media files are needed, because the
 * chooser is told by a flag whether there are pictures.
 */
#include <QtTest>

#include "devicefixture.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "virtualdevice.h"

#include "tasks/model/importprofilechooser.h"

// The profile each target plays best, for a file with pictures and for sound.
class ImportProfileChooserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_profiles.loadProfileFromDB(QString(), 0, QString(), QString(), QString()));
        const QList<vdevice::Model> models {vdevice::Model::IPodVideo, vdevice::Model::IPodClassic,
                                            vdevice::Model::IPodTouch, vdevice::Model::IPodNano2G,
                                            vdevice::Model::IPodShuffle2G};
        QStringList folders;
        for (vdevice::Model model : models) {
            const QString folder = m_dir.filePath(QStringLiteral("dev%1").arg(int(model)));
            vdevice::Options options;
            options.model = model;
            QString error;
            QVERIFY2(vdevice::createSkeleton(folder, options, &error), qPrintable(error));
            folders << folder;
            // Keyed by the same int that the model column carries, so a row can look up its folder
            // and, through that, its device.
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
        // Both columns are 26 here, so even profileFor(true) must give the sound profile on this
        // device.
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
        const ImportProfileChooser chooser(&m_profiles, device);
        // profileFor() returns a model index, not a profile, so it has to be resolved by the same
        // m_profiles the chooser was given.
        const PresetryItem* video = m_profiles.profileByModelIndex(chooser.profileFor(true));
        const PresetryItem* audio = m_profiles.profileByModelIndex(chooser.profileFor(false));
        // An index that resolves to no profile ends the row here, before either pointer is
        // dereferenced.
        QVERIFY(video && audio);
        QCOMPARE(video->profileID(), videoProfile);
        QCOMPARE(audio->profileID(), audioProfile);
    }

private:
    QTemporaryDir m_dir;
    PresetryModel m_profiles;
    QMap<int, QString> m_folders;
    // Members are destroyed in reverse order, so this goes before m_dir deletes the device
    // folders.
    devicefixture::Catcher m_catcher;
};

QTEST_MAIN(ImportProfileChooserTest)
#include "test_importprofilechooser.moc"
