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
#include "mediagen.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "qffconverterwrapper.h"
#include "qffpreviewwrapper.h"

#include "plainaviprofile.h"

namespace {

const char* const kColumns[] = {FfVideoModelItem::ffvideo_column_name, nullptr};

// One output fed by several sources in order, as a joined row hands them to
// the panel: its own clip first, then the others'.
class JoinedClips : public FfVideoItem
{
public:
    using FfVideoItem::FfVideoItem;

    int inputList(CIInput* buffer, int capacity) override
    {
        const int count = 1 + int(others.size());
        if (buffer && capacity >= count) {
            FfVideoItem::inputList(buffer, 1);
            std::copy(others.begin(), others.end(), buffer + 1);
        }
        return count;
    }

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

private:
    FfVideoItem* addClip(const QString& source);
    // The clip as a job with its output name set, and the file it writes.
    FfVideoItem* preparedClip(QString* target);
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    PresetryModel m_profiles;
    QModelIndex m_profile;
    std::unique_ptr<FfVideoModel> m_model;
};

void TestVideoConverter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(mediagen::writeVideo(path("clip.mp4"), 2000, QSize(160, 120), 25, {}, &error), qPrintable(error));
    QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), path("u.xml"), path("r.xml")));
    m_profile = addPlainAviProfile(m_profiles, QSize(320, 240));
    QVERIFY(m_profile.isValid());
}

void TestVideoConverter::init()
{
    m_model = std::make_unique<FfVideoModel>();
    m_model->setShownColumns(kColumns);
    m_model->setProfileModel(&m_profiles);
}

void TestVideoConverter::cleanup()
{
    m_model.reset();
}

FfVideoItem* TestVideoConverter::addClip(const QString& source)
{
    auto* item = new FfVideoItem(m_model.get(), nullptr);
    QString error;
    if (!item->loadFile(path(source), error, false, m_profile)) {
        qWarning() << error;
        delete item;
        return nullptr;
    }
    m_model->virtualRootItem()->modelInsertItems({item}, -1);
    return item;
}

FfVideoItem* TestVideoConverter::preparedClip(QString* target)
{
    QFile::remove(path("clip.avi"));
    FfVideoItem* item = addClip("clip.mp4");
    if (!item || !item->prepareConvert(m_dir.path(), nullptr))
        return nullptr;
    *target = QString::fromUtf8(item->output(0, true)->outputName).mid(6);
    return item;
}

void TestVideoConverter::clipConvertsWithProgressToTheProfilesCodecs()
{
    QString target;
    FfVideoItem* item = preparedClip(&target);
    QVERIFY(item);

    FfVideoConverter converter;
    converter.setTotalConvertLength(12.9);
    QCOMPARE(converter.getm_nConvertTotal(), 12);
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(item), 0));
    QCOMPARE(converter.getm_pFfVMItem(), item);
    QSignalSpy started(&converter, &FfVideoConverter::convertStarted);
    QSignalSpy progress(&converter, &FfVideoConverter::progressChanged);
    QSignalSpy total(&converter, &FfVideoConverter::totalProgressChanged);
    QSignalSpy stopped(&converter, &FfVideoConverter::convertStopped);
    converter.onConvert();
    QCOMPARE(converter.getm_nConvertLength(), 2);
    QVERIFY(stopped.wait(30000));
    QCOMPARE(stopped.first(), (QVariantList {false, false}));
    QCOMPARE(started.count(), 1);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.count(), total.count());
    QCOMPARE(converter.getm_nConvertFinish(), 2);

    AVFileMediaInfo info;
    QVERIFY(QFFPreviewWrapper::GetFileInfo(target, &info));
    QCOMPARE(info.videoCount, 1);
    QCOMPARE(QByteArray(info.video[0].codecName), QByteArray("mpeg4"));
    QCOMPARE(QSize(info.video[0].width, info.video[0].height), QSize(320, 240));
    QCOMPARE(info.audioCount, 1);
    QCOMPARE(QByteArray(info.audio[0].codecName), QByteArray("ac3"));

    // The engine went with the job; the same item converts again on a new one.
    QTRY_VERIFY(converter.findChildren<QFFConverterWrapper*>().isEmpty());
    QFile::remove(target);
    converter.onConvert();
    QVERIFY(stopped.wait(30000));
    QCOMPARE(stopped.last(), (QVariantList {false, false}));
    QVERIFY(QFileInfo::exists(target));
    QCOMPARE(converter.getm_nConvertFinish(), 4);
}

void TestVideoConverter::cancelLeavesNoOutput()
{
    QString target;
    FfVideoItem* item = preparedClip(&target);
    QVERIFY(item);

    FfVideoConverter converter;
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(item), 0));
    connect(&converter, &FfVideoConverter::convertStarted, &converter, &FfVideoConverter::onCancel);
    QSignalSpy stopped(&converter, &FfVideoConverter::convertStopped);
    converter.onConvert();
    QVERIFY(stopped.wait(30000));
    QCOMPARE(stopped.first(), (QVariantList {false, true}));
    QTest::qWait(50);
    QVERIFY(!QFileInfo::exists(target));
}

// A source gone before the job starts: the engine refuses the job, and the
// panel still reports its end instead of leaving the caller waiting.
void TestVideoConverter::refusedJobIsReportedAsFailed()
{
    QVERIFY(QFile::copy(path("clip.mp4"), path("gone.mp4")));
    FfVideoItem* item = addClip("gone.mp4");
    QVERIFY(item);
    QVERIFY(item->prepareConvert(m_dir.path(), nullptr));
    QVERIFY(QFile::remove(path("gone.mp4")));

    FfVideoConverter converter;
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(item), 0));
    QSignalSpy stopped(&converter, &FfVideoConverter::convertStopped);
    QSignalSpy log(&converter, &FfVideoConverter::gotOutputLog);
    converter.onConvert();
    QVERIFY(stopped.wait(10000));
    QCOMPARE(stopped.first(), (QVariantList {true, false}));
    QVERIFY(!log.isEmpty());
    QTRY_VERIFY(converter.findChildren<QFFConverterWrapper*>().isEmpty());
}

void TestVideoConverter::commandsWithoutAJobDoNothing()
{
    FfVideoConverter converter;
    QSignalSpy stopped(&converter, &FfVideoConverter::convertStopped);
    QVERIFY(!converter.setCurrentItem(QModelIndex(), 0));
    converter.onConvert();
    converter.onPause();
    converter.onCancel();
    // An item without an output to write is no job either.
    FfVideoItem* item = addClip("clip.mp4");
    QVERIFY(item);
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(item), 3));
    converter.onConvert();
    QTest::qWait(100);
    QCOMPARE(stopped.count(), 0);
}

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
    auto* joined = new JoinedClips(m_model.get(), nullptr);
    QVERIFY2(joined->loadFile(path("clip.mp4"), error, false, m_profile), qPrintable(error));
    for (const char* name : {"second.mp4", "third.mp4"}) {
        FfVideoItem* source = addClip(name);
        QVERIFY(source);
        joined->others.push_back(*source->input());
    }
    m_model->virtualRootItem()->modelInsertItems({joined}, -1);
    QFile::remove(path("clip.avi"));
    QVERIFY(joined->prepareConvert(m_dir.path(), nullptr));
    const QString target = QString::fromUtf8(joined->output(0, true)->outputName).mid(6);

    FfVideoConverter converter;
    QVERIFY(converter.setCurrentItem(m_model->itemIndex(joined), 0));
    QSignalSpy stopped(&converter, &FfVideoConverter::convertStopped);
    converter.onConvert();
    QCOMPARE(converter.getm_nConvertLength(), 4);
    QVERIFY(stopped.wait(30000));
    QCOMPARE(stopped.first(), (QVariantList {false, false}));
    AVFileMediaInfo info;
    QVERIFY(QFFPreviewWrapper::GetFileInfo(target, &info));
    QVERIFY2(qAbs(info.duration - 4.5) < 0.15, qPrintable(QString::number(info.duration)));
    QCOMPARE(QSize(info.video[0].width, info.video[0].height), QSize(320, 240));
}

QTEST_MAIN(TestVideoConverter)
#include "test_videoconverter.moc"
