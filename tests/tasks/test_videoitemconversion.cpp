/*
 * Runs TransferProgressForm through two real conversions and checks both the signals of its
 * session and the files on disk. Setup writes three MP4 clips into a temporary directory and adds
 * an AVI profile to m_profiles; the first test loads the clips into a model of its own and queues
 * some of them, while the second hands the form a bare path. In both, the spies are attached
 * before convertNextItem() starts the work, and conversionEnded closes the run. The tests share
 * one directory, so file names must not collide between them.
 */
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "ffvideoconverter.h"
#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "mediagen.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "zutestseam.h"

#include "core/settings/preferencevalues.h"

#include "tasks/transferprogressform.h"
#include "tests/videolib/plainaviprofile.h"

namespace {

// The nullptr marks the end of the list, so a further column has to go before it.
const char* const kColumns[] = {FfVideoModelItem::ffvideo_column_name, nullptr};

}  // namespace

// Checked items of a video list converted by the task dialog, one after another.
class TestVideoItemConversion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        for (const char* name : {"one.mp4", "two.mp4", "three.mp4"})
            QVERIFY2(mediagen::writeVideo(path(name), 1500, QSize(160, 120), 25, {}, &error), qPrintable(error));
        QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), path("u.xml"), path("r.xml")));
        m_profile = addPlainAviProfile(m_profiles, QSize(160, 120));
        QVERIFY(m_profile.isValid());
    }

    void queuedItemsConvertInOrder()
    {
        FfVideoModel model;
        model.setShownColumns(kColumns);
        model.setProfileModel(&m_profiles);
        QList<QModelIndex> all;
        for (const char* name : {"one.mp4", "two.mp4", "three.mp4"}) {
            auto* item = new FfVideoItem(&model, nullptr);
            QString error;
            QVERIFY2(item->loadFile(path(name), error, false, m_profile), qPrintable(error));
            // The index taken below describes a place in the model's tree, so the item must be
            // inserted first.
            model.virtualRootItem()->modelInsertItems({item}, -1);
            QVERIFY(item->prepareConvert(m_dir.path(), nullptr));
            all << model.itemIndex(item);
        }

        TransferProgressForm form;
        // Index 2 comes before index 0 and two.mp4 is left out, so the result is 2, and the order
        // checked below can only come from the request, not from the model's rows.
        QCOMPARE(form.setConvertItems(&model, {all[2], all[0]}, m_dir.path(), 3.0), 2);
        QVERIFY(form.videoConverter());
        QCOMPARE(form.findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("pgConvert"));
        QSignalSpy converting(form.session(), &TaskSession::convertingFile);
        QSignalSpy ended(form.session(), &TaskSession::conversionEnded);
        QSignalSpy cached(form.session(), &TaskSession::Add2CacheSignal);
        form.convertNextItem();
        // wait() sees only signals emitted while it runs the event loop; this one wait covers both
        // items after a single convertNextItem().
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.first(), (QVariantList {2, 0, false}));

        const QStringList expected {path("three.avi"), path("one.avi")};
        QStringList reported;
        for (const QVariantList& args : std::as_const(converting))
            reported << args.first().toString();
        QCOMPARE(reported, expected);
        // The very first Add2CacheSignal must already carry both outputs, not one file per signal.
        QCOMPARE(cached.first().first().toStringList(), expected);
        for (const QString& file : expected)
            QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
        // two.mp4 was prepared like the others but never queued, so no output may appear for it.
        QVERIFY(!QFileInfo::exists(path("two.avi")));
    }

    // Files handed to the dialog load into its own list and convert into My
    // Cache; a converted copy takes the name its opener mapped it to, and the
    // map is spent once applied.
    void filesConvertUnderTheirMappedNames()
    {
        ZuTestSeam::setDialogResponder([](QDialog*, QWidget*) { return 0; });
        const QString cache = path("cache");
        QVERIFY(QDir().mkpath(cache));
        currentPreferences.cacheDirectory = cache;
        QString error;
        QVERIFY2(mediagen::writeAviVideo(path("raw.avi"), 1200, QSize(176, 144), 25, {}, &error), qPrintable(error));
        QMap<QString, QString> names {{path("raw.avi"), QStringLiteral("Harbour Lights")}};

        TransferProgressForm form;
        // The form gets a pointer to the local map and empties it, so the map has to live until
        // the conversion has ended.
        form.setFileNameMap(&names);
        form.setConvertFiles({path("raw.avi")});
        QSignalSpy ended(form.session(), &TaskSession::conversionEnded);
        form.convertNextItem();
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.first(), (QVariantList {1, 0, false}));
        QCOMPARE(form.convertedFiles().size(), 1);
        const QFileInfo output(form.convertedFiles().first());
        QCOMPARE(output.absolutePath(), QFileInfo(cache).absoluteFilePath());
        QCOMPARE(output.completeBaseName(), QStringLiteral("Harbour Lights"));
        QVERIFY(output.size() > 0);
        QVERIFY(names.isEmpty());
        ZuTestSeam::reset();
    }

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    PresetryModel m_profiles;
    // A plain QModelIndex can go stale when rows of m_profiles change, so the model must stay as
    // it is after setup.
    QModelIndex m_profile;
};

QTEST_MAIN(TestVideoItemConversion)
#include "test_videoitemconversion.moc"
