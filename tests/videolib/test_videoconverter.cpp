/*
 * Runs real conversions through the converter panel and checks both its signals and the files it
 * writes. A test adds a clip to a fresh model, lets prepareConvert() settle the output name, hands
 * the row to the panel with setCurrentItem() and calls onConvert(). The job then runs on while the
 * event loop turns, so the tests wait for convertStopped, whose two flags tell failure and
 * cancellation. Results are read back from the output file and compared with the profile. The
 * source clip, catalogue and temporary folder are shared by the tests, while the model is rebuilt
 * for each.
 */
#include <QFileInfo>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "ffvideoconverter.h"
#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "mediacheck.h"
#include "mediagen.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "qffconverterwrapper.h"
#include "qffpreviewwrapper.h"

#include "plainaviprofile.h"
#include "videolistfixture.h"

namespace {

// One output fed by several sources in order, as a joined row hands them to
// the panel: its own clip first, then the others'.
class JoinedClips : public FfVideoItem
{
public:
    using FfVideoItem::FfVideoItem;

    // The return value is the number of sources, whether or not the buffer was filled, so a caller
    // can ask for the size with a null buffer and then call again. With two others it returns 3,
    // and a buffer for 2 is left untouched.
    int inputList(CIInput* buffer, int capacity) override
    {
        const int count = 1 + int(others.size());
        if (buffer && capacity >= count) {
            // The capacity of 1 limits the base class to the first slot; the others follow from
            // the second.
            FfVideoItem::inputList(buffer, 1);
            std::copy(others.begin(), others.end(), buffer + 1);
        }
        return count;
    }

    // Holds inputs by value in playing order, without the item's own clip. It has to be filled
    // before the job is prepared and started.
    std::vector<CIInput> others;
};

}  // namespace

class TestVideoConverter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clipConvertsWithProgressToTheProfilesCodecs();
    void cancelLeavesNoOutput();
    void refusedJobIsReportedAsFailed();
    void commandsWithoutAJobDoNothing();
    void previewPagesFollowTheSwitches();
    void joinedSourcesMakeOneOutput();
    void catalogueProfileKeepsItsRateAndLevel();

private:
    // Without a valid profile the clip gets m_profile. Callers check the result for null before
    // they use it.
    FfVideoItem* addClip(const QString& source, const QModelIndex& profile = QModelIndex());
    // The clip as a job with its output name set, and the file it writes.
    FfVideoItem* preparedClip(QString* target);
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    PresetryModel m_profiles;
    // The plain AVI profile added in initTestCase(); its index belongs to m_profiles.
    QModelIndex m_profile;
    // Declared after m_profiles, on which it is built, and therefore destroyed before it.
    std::unique_ptr<FfVideoModel> m_model;
};

void TestVideoConverter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    // Two seconds at 160x120, while the profile below asks for 320x240, so the size of an output
    // shows whether the profile was applied.
    QVERIFY2(mediagen::writeVideo(path("clip.mp4"), 2000, QSize(160, 120), 25, {}, &error), qPrintable(error));
    QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), path("u.xml"), path("r.xml")));
    m_profile = addPlainAviProfile(m_profiles, QSize(320, 240));
    QVERIFY(m_profile.isValid());
}

void TestVideoConverter::init()
{
    // A new model for each test keeps the rows of one test from adding to those of the next.
    m_model = videolistfixture::newModel(m_profiles);
}

void TestVideoConverter::cleanup()
{
    m_model.reset();
}

FfVideoItem* TestVideoConverter::addClip(const QString& source, const QModelIndex& profile)
{
    return videolistfixture::addFile(*m_model, path(source), profile.isValid() ? profile : m_profile);
}

FfVideoItem* TestVideoConverter::preparedClip(QString* target)
{
    // A file left by an earlier test would already hold the name clip.avi, and it could pass for
    // the output of this one.
    QFile::remove(path("clip.avi"));
    FfVideoItem* item = addClip("clip.mp4");
    // The output name is read only after this has succeeded. On failure the result is null and
    // target stays unset.
    if (!item || !item->prepareConvert(m_dir.path(), nullptr))
        return nullptr;
    *target = QString::fromUtf8(item->output(0, true)->outputName).mid(6);
    // The stored output name carries six characters in front of the path; with them dropped,
    // target can be used as a file name.
    return item;
}

void TestVideoConverter::clipConvertsWithProgressToTheProfilesCodecs()
{
    QString target;
    FfVideoItem* item = preparedClip(&target);
    QVERIFY(item);

    FfVideoConverter converter;
    converter.setTotalConvertLength(12.9);
    // The total is kept in whole seconds and cut, not rounded: 12.9 becomes 12.
    QCOMPARE(converter.getm_nConvertTotal(), 12);
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(item), 0));
    QCOMPARE(converter.getm_pFfVMItem(), item);
    // The spies are set up before onConvert() so that signals sent during that call are counted
    // too.
    QSignalSpy started(&converter, &FfVideoConverter::convertStarted);
    QSignalSpy progress(&converter, &FfVideoConverter::progressChanged);
    QSignalSpy total(&converter, &FfVideoConverter::totalProgressChanged);
    QSignalSpy stopped(&converter, &FfVideoConverter::convertStopped);
    converter.onConvert();
    // The length of the job, two seconds, is known as soon as onConvert() returns, before the
    // conversion has ended.
    QCOMPARE(converter.getm_nConvertLength(), 2);
    QVERIFY(stopped.wait(30000));
    // The flags are failed and then cancelled; both are false for a job that ran to its end.
    QCOMPARE(stopped.first(), (QVariantList {false, false}));
    QCOMPARE(started.count(), 1);
    QVERIFY(!progress.isEmpty());
    // The job's own progress and the total progress are reported in pairs.
    QCOMPARE(progress.count(), total.count());
    QCOMPARE(converter.getm_nConvertFinish(), 2);

    AVFileMediaInfo info;
    // Reads the finished file itself. Codecs and size must be the profile's, as the source is only
    // 160x120.
    QVERIFY(QFFPreviewWrapper::GetFileInfo(target, &info));
    QCOMPARE(info.videoCount, 1);
    QCOMPARE(QByteArray(info.video[0].codecName), QByteArray("mpeg4"));
    QCOMPARE(QSize(info.video[0].width, info.video[0].height), QSize(320, 240));
    QCOMPARE(info.audioCount, 1);
    QCOMPARE(QByteArray(info.audio[0].codecName), QByteArray("ac3"));

    // The engine went with the job; the same item converts again on a new one.
    QTRY_VERIFY(converter.findChildren<QFFConverterWrapper*>().isEmpty());
    // Removed so that its existence after the second run proves that this run wrote it.
    QFile::remove(target);
    converter.onConvert();
    QVERIFY(stopped.wait(30000));
    // The spy still holds the first run's signal, so the second run is the last entry.
    QCOMPARE(stopped.last(), (QVariantList {false, false}));
    QVERIFY(QFileInfo::exists(target));
    // Finished seconds add up over jobs on the same panel: 2 + 2 = 4.
    QCOMPARE(converter.getm_nConvertFinish(), 4);
}

void TestVideoConverter::cancelLeavesNoOutput()
{
    QString target;
    FfVideoItem* item = preparedClip(&target);
    QVERIFY(item);

    FfVideoConverter converter;
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(item), 0));
    // Cancels from within the start signal, so the job is stopped at its beginning without
    // depending on timing.
    connect(&converter, &FfVideoConverter::convertStarted, &converter, &FfVideoConverter::onCancel);
    QSignalSpy stopped(&converter, &FfVideoConverter::convertStopped);
    converter.onConvert();
    QVERIFY(stopped.wait(30000));
    QCOMPARE(stopped.first(), (QVariantList {false, true}));
    // Lets the event loop run a little longer, so that a file written after the stop signal would
    // still be noticed.
    QTest::qWait(50);
    QVERIFY(!QFileInfo::exists(target));
}

// A source gone before the job starts: the engine refuses the job, and the
// panel still reports its end instead of leaving the caller waiting.
void TestVideoConverter::refusedJobIsReportedAsFailed()
{
    // Works on a copy, because clip.mp4 is needed by the other tests.
    QVERIFY(QFile::copy(path("clip.mp4"), path("gone.mp4")));
    FfVideoItem* item = addClip("gone.mp4");
    QVERIFY(item);
    // Prepared while the source still exists, so the failure comes from starting the job and not
    // from this step.
    QVERIFY(item->prepareConvert(m_dir.path(), nullptr));
    QVERIFY(QFile::remove(path("gone.mp4")));

    FfVideoConverter converter;
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(item), 0));
    QSignalSpy stopped(&converter, &FfVideoConverter::convertStopped);
    QSignalSpy log(&converter, &FfVideoConverter::gotOutputLog);
    converter.onConvert();
    QVERIFY(stopped.wait(10000));
    QCOMPARE(stopped.first(), (QVariantList {true, false}));
    // The reason for the refusal must reach the user's log as well as the failed flag.
    QVERIFY(!log.isEmpty());
    QTRY_VERIFY(converter.findChildren<QFFConverterWrapper*>().isEmpty());
}

void TestVideoConverter::commandsWithoutAJobDoNothing()
{
    FfVideoConverter converter;
    QSignalSpy stopped(&converter, &FfVideoConverter::convertStopped);
    QVERIFY(!converter.setCurrentItem(QModelIndex(), 0));
    // With no item set, the three commands must return without a stop signal, as no job has begun.
    converter.onConvert();
    converter.onPause();
    converter.onCancel();
    // An item without an output to write is no job either.
    FfVideoItem* item = addClip("clip.mp4");
    QVERIFY(item);
    // The panel accepts the row even though it has no output number 3; it is onConvert() that then
    // starts nothing.
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(item), 3));
    converter.onConvert();
    // A stop signal could arrive through the event loop, so the count is taken only after it has
    // run for a while.
    QTest::qWait(100);
    QCOMPARE(stopped.count(), 0);
}

// Page 0 shows only with the preview on and the audio page not asked for. Either switch alone
// brings up page 1, and turning the preview back on returns to page 0.
void TestVideoConverter::previewPagesFollowTheSwitches()
{
    FfVideoConverter converter;
    auto* pages = converter.findChild<QStackedWidget*>("stackedWidget");
    QVERIFY(pages);
    QCOMPARE(pages->currentIndex(), 0);
    converter.showAudioPriview(true);
    QCOMPARE(pages->currentIndex(), 1);
    converter.showAudioPriview(false);
    QCOMPARE(pages->currentIndex(), 0);
    converter.showPreview(false);
    converter.showAudioPriview(false);
    QCOMPARE(pages->currentIndex(), 1);
    converter.showPreview(true);
    QCOMPARE(pages->currentIndex(), 0);
}

void TestVideoConverter::joinedSourcesMakeOneOutput()
{
    QString error;
    QVERIFY2(mediagen::writeVideo(path("second.mp4"), 1000, QSize(160, 120), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(path("third.mp4"), 1500, QSize(160, 120), 25, {}, &error), qPrintable(error));
    // Built directly, since the fixture makes plain items. It loads the first clip itself and is
    // inserted as a row once the other inputs are in place.
    auto* joined = new JoinedClips(m_model.get(), nullptr);
    QVERIFY2(joined->loadFile(path("clip.mp4"), error, false, m_profile), qPrintable(error));
    for (const char* name : {"second.mp4", "third.mp4"}) {
        // Each further source is also a row of its own in the model; the joined row takes a copy
        // of its input.
        FfVideoItem* source = addClip(name);
        QVERIFY(source);
        joined->others.push_back(*source->input());
    }
    m_model->virtualRootItem()->modelInsertItems({joined}, -1);
    // Cleared before prepareConvert() settles the output name, as in preparedClip().
    QFile::remove(path("clip.avi"));
    QVERIFY(joined->prepareConvert(m_dir.path(), nullptr));
    const QString target = QString::fromUtf8(joined->output(0, true)->outputName).mid(6);

    FfVideoConverter converter;
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(joined), 0));
    QSignalSpy stopped(&converter, &FfVideoConverter::convertStopped);
    converter.onConvert();
    // The sources last 2 + 1 + 1.5 = 4.5 seconds, which the panel cuts to 4. The duration of the
    // file is compared with the full 4.5.
    QCOMPARE(converter.getm_nConvertLength(), 4);
    QVERIFY(stopped.wait(30000));
    QCOMPARE(stopped.first(), (QVariantList {false, false}));
    AVFileMediaInfo info;
    QVERIFY(QFFPreviewWrapper::GetFileInfo(target, &info));
    QVERIFY2(qAbs(info.duration - 4.5) < 0.15, qPrintable(QString::number(info.duration)));
    QCOMPARE(QSize(info.video[0].width, info.video[0].height), QSize(320, 240));
}

// A picture full of detail through the catalogue's own iPod video profile:
// the device takes H.264 Baseline at level 1.3 only, so the output must keep
// to the profile's 768 kb/s however much the picture holds.
void TestVideoConverter::catalogueProfileKeepsItsRateAndLevel()
{
    QString error;
    QVERIFY2(
        mediacheck::ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=320x240:r=30:d=4,noise=alls=60:allf=t+u", "-f", "lavfi",
                            "-i", "sine=f=440:d=4", "-c:v", "libx264", "-crf", "12", "-c:a", "aac", path("detail.mp4")},
                           &error),
        qPrintable(error));
    const QModelIndex iPodVideo = m_profiles.indexByGroupIDAndProfileID(2, 2);
    const PresetryItem* profile = m_profiles.profileByModelIndex(iPodVideo);
    QVERIFY(profile);
    // Makes sure the ids still lead to the profile whose rate the check at the end relies on.
    QCOMPARE(profile->videoBitrate, 768000);
    FfVideoItem* item = addClip("detail.mp4", iPodVideo);
    QVERIFY(item);
    QVERIFY(item->prepareConvert(m_dir.path(), nullptr));
    const QString target = QString::fromUtf8(item->output(0, true)->outputName).mid(6);

    FfVideoConverter converter;
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(item), 0));
    QSignalSpy stopped(&converter, &FfVideoConverter::convertStopped);
    converter.onConvert();
    QVERIFY(stopped.wait(60000));
    QCOMPARE(stopped.first(), (QVariantList {false, false}));

    // Probes the output with a separate tool, because the level and the bit rate are needed as
    // well as the codec.
    const mediacheck::Probe probe = mediacheck::probe(target);
    const QJsonObject video = probe.stream("video");
    QCOMPARE(video.value("profile").toString(), QStringLiteral("Constrained Baseline"));
    // The level is reported times ten, so 13 stands for 1.3.
    QCOMPARE(video.value("level").toInt(), 13);
    QCOMPARE(QSize(video.value("width").toInt(), video.value("height").toInt()), QSize(320, 240));
    // Level 1.3 allows 768 kb/s and a decoder buffer of 2000 kbit, which a
    // stream may spend once, from its start.
    const double rate = mediacheck::number(video, "bit_rate");
    const double duration = mediacheck::number(video, "duration");
    // For a stream of 4 seconds the upper limit is 768000 + 2000000 / 4 = 1268000 b/s. The lower
    // limit of 460800 catches an encoder that falls far short of the requested rate.
    QVERIFY2(rate > 768000 * 0.6 && rate <= 768000 + 2000000 / duration,
             qPrintable(QStringLiteral("%1 b/s over %2 s").arg(rate).arg(duration)));
}

QTEST_MAIN(TestVideoConverter)
#include "test_videoconverter.moc"
