/*
 * Tests the media items of the video model with real profiles, from loading a made-up probe record
 * to the output name and codec settings handed to a conversion. initTestCase puts one MP4 profile
 * into a profile model kept for the whole run, init gives a test a new video model, and cleanup
 * drops the model, the dialog responders and the replace rule. The tests call prepareConvert,
 * which settles name conflicts against files in a shared temporary folder, or insert items into
 * the model and check its rows.
 */
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include "codeclinerecords.h"
#include "ffbditem.h"
#include "ffbdmediaitem.h"
#include "ffconvertfileoverwritedlg.h"
#include "ffcueitem.h"
#include "ffcuemediaitem.h"
#include "ffdvdchapteritem.h"
#include "ffdvdchapteritemcontainer.h"
#include "ffdvditem.h"
#include "ffdvdtitleitem.h"
#include "ffmediainputitem.h"
#include "ffmediaoutputitem.h"
#include "ffmediaoutputitemcontainer.h"
#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "zusettings.h"
#include "zutestseam.h"

namespace {

// The position in this list is the column number, so the tests that ask for column 2 mean the
// profile. The null pointer ends the list.
const char* const kColumns[] = {FfVideoModelItem::ffvideo_column_name, FfVideoModelItem::ffvideo_column_resolution,
                                FfVideoModelItem::ffvideo_column_profile, FfVideoModelItem::ffvideo_column_output,
                                nullptr};

const QString kOutputKey = QString::fromLatin1(FfVideoModelItem::ffvideo_column_output);

// A probe record of a 10 s 640 x 480 video with stereo sound.
AVFileMediaInfo videoInfo(double duration = 10.0)
{
    AVFileMediaInfo info;
    info.duration = duration;
    info.videoCount = 1;
    info.audioCount = 1;
    info.video[0].width = 640;
    info.video[0].height = 480;
    info.audio[0].channels = 2;
    return info;
}

// Creates the file, or empties it when it exists. QVERIFY returns from this helper alone, so after
// a failed open the test is marked as failed but the caller runs on.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// The tests show what the values do on a name conflict: 1 overwrites, 2 picks a free numbered name
// and 3 refuses the job. With the setting absent the user is asked. cleanup removes the same key,
// so both spellings must stay equal.
void setReplaceRule(int rule)
{
    ZuSettings::instance()->setApplicationParam(QStringLiteral("Preferences/CovertReplaceRule"), rule);
}

}  // namespace

// QtTest runs the slots in the order of declaration, and the files in m_dir stay for the whole
// run. renameRuleCountsPastExistingFiles leaves clip.mp4 there, so the tests that expect this name
// to be free have to stay ahead of it.
class TestVideoItems : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void profileFillsTheOutputRecord();
    void namesStayInsideTheOutputFolder_data();
    void namesStayInsideTheOutputFolder();
    void renameRuleCountsPastExistingFiles();
    void replaceRulesOverwriteOrSkip();
    void questionAnswerAppliesToTheFollowingOutputs();
    void vanishedProfileFailsBeforeAnythingIsWritten();
    void outputsRowFollowsTheOutputCount();
    void defaultBaseNames_data();
    void defaultBaseNames();
    void itemWithoutProfileIsNotConvertible();
    void titleShowsOutputsBeforeChapters();
    void discSortingOrdersTracks();
    void realKindsPassTheModelTester();

private:
    FfVideoItem* fileItem(const QString& path, const QModelIndex& profile);
    QTemporaryDir m_dir;
    PresetryModel m_profiles;
    QModelIndex m_mp4;
    std::unique_ptr<FfVideoModel> m_model;
};

void TestVideoItems::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), m_dir.filePath("u.xml"), m_dir.filePath("r.xml")));
    PresetryItem values(0, QString());
    values.extension = QStringLiteral(".mp4");
    // The blanks around the format name, and those around the options below, have to be trimmed:
    // profileFillsTheOutputRecord expects mp4 and -profile:v baseline.
    values.formatName = QStringLiteral(" mp4 ");
    values.videoCodec = QStringLiteral("libx264");
    values.width = 320;
    values.height = 240;
    values.videoBitrate = 768000;
    values.frameRate = 25000;
    values.keyFrameInterval = 50;
    values.aspectNumerator = 4;
    values.aspectDenominator = 3;
    values.audioCodec = QStringLiteral("aac");
    values.audioSampleRate = 44100;
    values.audioBitrate = 128000;
    values.audioChannels = 2;
    values.options = QStringLiteral(" -profile:v baseline ");
    // A plain QModelIndex does not follow later row changes. The tests keep this one for the whole
    // run, so profiles they add or delete must not shift its row.
    m_mp4 = m_profiles.addUserProfile(QStringLiteral("MP4 Video"), values);
    QVERIFY(m_mp4.isValid());
}

void TestVideoItems::init()
{
    m_model = std::make_unique<FfVideoModel>();
    m_model->setShownColumns(kColumns);
    m_model->setProfileModel(&m_profiles);
}

// Runs after a failed test too. Items held in a test's local variables are gone by then, so they
// are destroyed ahead of the model they were made with.
void TestVideoItems::cleanup()
{
    m_model.reset();
    ZuTestSeam::reset();
    ZuSettings::instance()->removeApplicationParam(QStringLiteral("Preferences/CovertReplaceRule"));
}

// The path serves as a name: the probe record is handed in, and no test creates the source file.
// On success the item belongs to the caller.
FfVideoItem* TestVideoItems::fileItem(const QString& path, const QModelIndex& profile)
{
    auto* item = new FfVideoItem(m_model.get(), nullptr);
    const AVFileMediaInfo info = videoInfo();
    if (!item->loadFromInfo(path, profile, &info, QImage(), false)) {
        delete item;
        return nullptr;
    }
    return item;
}

// The profile's values are in the output record right after loading; the path and the options are
// checked after prepareConvert. The out pointer is read again after that call, so the record has
// to stay at its address.
void TestVideoItems::profileFillsTheOutputRecord()
{
    std::unique_ptr<FfVideoItem> item(fileItem(m_dir.filePath("clip.mkv"), m_mp4));
    QVERIFY(item);
    const COOutput* out = item->output(0, false);
    QVERIFY(out);
    QCOMPARE(QByteArray(out->formatName), QByteArray("mp4"));
    QCOMPARE(QByteArray(out->videoCodec), QByteArray("libx264"));
    QCOMPARE(QByteArray(out->audioCodec), QByteArray("aac"));
    // Some fields have general names: videoValue takes the key frame interval 50, audioValue1 the
    // sample rate 44100 and audioValue2 the bit rate 128000.
    QCOMPARE(
        QList<int>({out->width, out->height, out->videoBitRate, out->frameRate, out->videoValue, out->aspectNumerator,
                    out->aspectDenominator, out->audioValue1, out->audioChannels, out->audioValue2}),
        QList<int>({320, 240, 768000, 25000, 50, 4, 3, 44100, 2, 128000}));
    QCOMPARE(item->data(kOutputKey, Qt::DisplayRole).toString(), QStringLiteral("clip.mp4"));
    QCOMPARE(item->firstOutput()->data(QLatin1String(FfVideoModelItem::ffvideo_column_resolution), Qt::DisplayRole),
             QVariant(QStringLiteral("320*240")));

    QVERIFY(item->prepareConvert(m_dir.path(), nullptr));
    // The stored path begins with ufile:, six characters that namesStayInsideTheOutputFolder cuts
    // off with mid(6).
    QCOMPARE(QString::fromUtf8(out->outputName), "ufile:" + m_dir.filePath("clip.mp4"));
    QCOMPARE(QByteArray(out->extraOptions), QByteArray("-profile:v baseline"));
}

void TestVideoItems::namesStayInsideTheOutputFolder_data()
{
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("taken");
    // Separators are dropped and dots are kept, so the path shrinks to one plain file name: four
    // dots and etcpasswd.
    QTest::newRow("separators") << "../../etc/passwd"
                                << "....etcpasswd" << true;
    QTest::newRow("backslashes") << "..\\..\\x"
                                 << "....x" << true;
    QTest::newRow("forbidden") << "a?b:c\"d|e*f<g>h"
                               << "abcdefgh" << true;
    // Nothing is left of this text, so the edit is refused and the name from clip.mkv stays.
    QTest::newRow("only forbidden") << "//"
                                    << "clip" << false;
}

void TestVideoItems::namesStayInsideTheOutputFolder()
{
    QFETCH(QString, edited);
    QFETCH(QString, stored);
    QFETCH(bool, taken);
    std::unique_ptr<FfVideoItem> item(fileItem(m_dir.filePath("clip.mkv"), m_mp4));
    // The model tells views whether the edit was taken.
    QCOMPARE(item->setData(kOutputKey, edited, Qt::EditRole), taken);
    FfMediaOutputItem* output = item->firstOutput();
    QCOMPARE(output->outputBaseName(), stored);
    QVERIFY(item->prepareConvert(m_dir.path(), nullptr));
    const QString name = QString::fromUtf8(output->output(0, false)->outputName).mid(6);
    QCOMPARE(name, m_dir.filePath(stored + ".mp4"));
}

// With clip.mp4 and clip(1).mp4 present, the first free number is 2. The item itself takes the new
// base name, not just the path.
void TestVideoItems::renameRuleCountsPastExistingFiles()
{
    setReplaceRule(2);
    touch(m_dir.filePath("clip.mp4"));
    touch(m_dir.filePath("clip(1).mp4"));
    std::unique_ptr<FfVideoItem> item(fileItem(m_dir.filePath("clip.mkv"), m_mp4));
    QVERIFY(item->prepareConvert(m_dir.path(), nullptr));
    QCOMPARE(item->firstOutput()->outputBaseName(), QStringLiteral("clip(2)"));
    // Starts with the opposite value, so the check below proves that the call wrote to it.
    // Preparing the item has left an answer in the model; false stands for renaming.
    bool replace = true;
    QVERIFY(m_model->useGlobalOutputConflictMethod(replace));
    QVERIFY(!replace);

    // The next run finds clip(2) taken too and moves on without stacking.
    touch(m_dir.filePath("clip(2).mp4"));
    // Forgets the remembered answer, so that the second run settles its conflict from the rule
    // again.
    m_model->setGlobalOutputConflictMethod(false, false);
    QVERIFY(item->prepareConvert(m_dir.path(), nullptr));
    QCOMPARE(item->firstOutput()->outputBaseName(), QStringLiteral("clip(3)"));
    QVERIFY(QString::fromUtf8(item->output(0, false)->outputName).endsWith("/clip(3).mp4"));
}

void TestVideoItems::replaceRulesOverwriteOrSkip()
{
    touch(m_dir.filePath("kept.mp4"));
    std::unique_ptr<FfVideoItem> item(fileItem(m_dir.filePath("kept.mkv"), m_mp4));
    // Rules 1 and 3 decide without the user, so a dialog here is a failure. QFAIL would not fit:
    // it contains a bare return, and this lambda returns int.
    ZuTestSeam::setDialogResponder([](QDialog*, QWidget*) {
        QTest::qFail("no question expected", __FILE__, __LINE__);
        return 0;
    });
    setReplaceRule(3);
    QVERIFY(!item->prepareConvert(m_dir.path(), nullptr));
    setReplaceRule(1);
    QVERIFY(item->prepareConvert(m_dir.path(), nullptr));
    QCOMPARE(item->firstOutput()->outputBaseName(), QStringLiteral("kept"));
    bool replace = false;
    QVERIFY(m_model->useGlobalOutputConflictMethod(replace));
    QVERIFY(replace);
}

// No rule is set here, so the first conflict opens the dialog. The check box makes the model
// remember the answer, and the second item uses it without asking.
void TestVideoItems::questionAnswerAppliesToTheFollowingOutputs()
{
    touch(m_dir.filePath("ask.mp4"));
    touch(m_dir.filePath("ask2.mp4"));
    std::unique_ptr<FfVideoItem> first(fileItem(m_dir.filePath("ask.mkv"), m_mp4));
    std::unique_ptr<FfVideoItem> second(fileItem(m_dir.filePath("ask2.mkv"), m_mp4));
    int asked = 0;
    ZuTestSeam::setDialogResponder([&asked](QDialog*, QWidget* content) {
        auto* question = qobject_cast<FfConvertFileOverwriteDlg*>(content);
        if (!question)
            return 0;
        ++asked;
        question->findChild<QCheckBox*>("chkApplyToFollowing")->setChecked(true);
        // The click carries the answer: this responder and the cancelling one below both return 0,
        // yet one renames and the other drops the job.
        question->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::No)->click();
        return 0;
    });
    QVERIFY(first->prepareConvert(m_dir.path(), nullptr));
    QVERIFY(second->prepareConvert(m_dir.path(), nullptr));
    QCOMPARE(asked, 1);
    QCOMPARE(first->firstOutput()->outputBaseName(), QStringLiteral("ask(1)"));
    QCOMPARE(second->firstOutput()->outputBaseName(), QStringLiteral("ask2(1)"));

    // Cancel drops the job.
    m_model->setGlobalOutputConflictMethod(false, false);
    // The first run left the item with the name ask(1). Taking that name as well gives the next
    // run a conflict to ask about.
    touch(m_dir.filePath("ask(1).mp4"));
    ZuTestSeam::setDialogResponder([](QDialog*, QWidget* content) {
        if (auto* question = qobject_cast<FfConvertFileOverwriteDlg*>(content))
            question->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        return 0;
    });
    QVERIFY(!first->prepareConvert(m_dir.path(), nullptr));
}

// The profile has to be looked up before the conflict is settled. gone.mkv exists and rule 2 is
// set, so the other order would rename the item to gone(1) and leave a remembered answer although
// the job fails.
void TestVideoItems::vanishedProfileFailsBeforeAnythingIsWritten()
{
    PresetryItem values(0, QString());
    values.extension = QStringLiteral(".mkv");
    const QModelIndex doomed = m_profiles.addUserProfile(QStringLiteral("Doomed"), values);
    QVERIFY(doomed.isValid());
    setReplaceRule(2);
    touch(m_dir.filePath("gone.mkv"));
    std::unique_ptr<FfVideoItem> item(fileItem(m_dir.filePath("src/gone.avi"), doomed));
    QCOMPARE(item->data(kOutputKey, Qt::DisplayRole).toString(), QStringLiteral("gone.mkv"));
    QVERIFY(m_profiles.deleteUserProfile(doomed));

    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    QVERIFY(!item->prepareConvert(m_dir.path(), nullptr));
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QCOMPARE(ZuTestSeam::messages().first().title, QStringLiteral("Profile"));
    QCOMPARE(item->firstOutput()->outputBaseName(), QStringLiteral("gone"));
    QCOMPARE(item->output(0, false)->outputName[0], '\0');
    bool replace = false;
    QVERIFY(!m_model->useGlobalOutputConflictMethod(replace));
}

// An item with one output has no child row for it. A second output brings up an Outputs row that
// holds both, and removing one takes that row away.
void TestVideoItems::outputsRowFollowsTheOutputCount()
{
    FfVideoItem* item = fileItem(m_dir.filePath("rows.mkv"), m_mp4);
    m_model->virtualRootItem()->modelInsertItem(item, -1);
    const QModelIndex row = m_model->itemIndex(item);
    QCOMPARE(m_model->rowCount(row), 0);
    QVERIFY(m_model->flags(m_model->index(0, 2)) & Qt::ItemIsEditable);

    QVERIFY(m_model->addItemOutput(row));
    QCOMPARE(m_model->rowCount(row), 1);
    const QModelIndex outputs = m_model->index(0, 0, row);
    QCOMPARE(m_model->data(outputs).toString(), QStringLiteral("Outputs"));
    QCOMPARE(m_model->rowCount(outputs), 2);
    // With two outputs the row's own profile cell is no longer edited.
    QVERIFY(!(m_model->flags(m_model->index(0, 2)) & Qt::ItemIsEditable));
    QCOMPARE(item->outputCount(false), 2);
    QVERIFY(!m_model->index(1, 0, outputs).data(Qt::DisplayRole).isValid()
            || m_model->index(1, 0, outputs).data(Qt::DisplayRole).toString().isEmpty());

    // The added output has no profile: the job list would refuse it.
    auto* added = static_cast<FfMediaOutputItem*>(m_model->itemByModelIndex(m_model->index(1, 0, outputs)));
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    QVERIFY(!added->prepareConvert(m_dir.path(), nullptr));

    FfVideoModelItem* focus = nullptr;
    QVERIFY(m_model->removeIndex(m_model->index(1, 0, outputs), focus));
    QCOMPARE(m_model->rowCount(row), 0);
    QCOMPARE(item->outputCount(false), 1);
    // An item keeps at least one output: the container refuses to give up the last.
    QVERIFY(!item->outputContainer()->modelRemoveItem(item->firstOutput()));
    QCOMPARE(item->outputCount(false), 1);
}

void TestVideoItems::defaultBaseNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("appendProfile");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file") << "/media/clip.final.mkv" << false << "clip.final";
    QTest::newRow("with profile name") << "/media/clip.final.mkv" << true << "clip.final-MP4 Video";
    // The part after the last slash counts, so the device prefix and the folders are dropped along
    // with the suffix.
    QTest::newRow("device source") << "APPLE:/iPod_Control/Music/F01/ABCD.m4v" << false << "ABCD";
    QTest::newRow("forbidden characters") << "/media/a:b|c.mkv" << false << "abc";
}

void TestVideoItems::defaultBaseNames()
{
    QFETCH(QString, path);
    QFETCH(bool, appendProfile);
    QFETCH(QString, expected);
    FfVideoItem item(m_model.get(), nullptr);
    item.setAppendProfileName(appendProfile);
    const AVFileMediaInfo info = videoInfo();
    QVERIFY(item.loadFromInfo(path, m_mp4, &info, QImage(), false));
    QCOMPARE(item.firstOutput()->outputBaseName(), expected);
}

void TestVideoItems::itemWithoutProfileIsNotConvertible()
{
    FfVideoItem item(m_model.get(), nullptr);
    const AVFileMediaInfo info = videoInfo();
    QVERIFY(item.loadFromInfo(m_dir.filePath("none.mkv"), QModelIndex(), &info, QImage(), false));
    QString reason;
    QVERIFY(!item.isConvertExecutable(reason));
    QCOMPARE(reason, QStringLiteral("Output profile is empty."));

    std::unique_ptr<FfVideoItem> good(fileItem(m_dir.filePath("good.mkv"), m_mp4));
    QVERIFY2(good->isConvertExecutable(reason), qPrintable(reason));
}

// A title can have two child rows. With one output, Chapters stands at row 0; adding an output
// puts the Outputs row there and moves Chapters to row 1.
void TestVideoItems::titleShowsOutputsBeforeChapters()
{
    auto* disc = new FfDVDItem(m_model.get(), nullptr);
    disc->setName(QStringLiteral("MOVIE"));
    auto* title = new FfDVDTitleItem(m_model.get(), nullptr);
    const AVFileMediaInfo info = videoInfo();
    QVERIFY(title->loadFromInfo(QStringLiteral("MOVIE"), QStringLiteral("dvd:/disc/1"), m_mp4, &info, QImage(), false));
    auto* chapter = new FfDVDChapterItem(m_model.get(), nullptr);
    QVERIFY(chapter->loadFromInfo(QString(), QStringLiteral("dvd:/disc/1/2"), m_mp4, &info, QImage(), false));
    title->chapterContainer()->appendItem(chapter);
    disc->appendItem(title);
    m_model->virtualRootItem()->modelInsertItem(disc, -1);

    const QModelIndex titleRow = m_model->itemIndex(title);
    QCOMPARE(m_model->rowCount(titleRow), 1);
    QCOMPARE(m_model->data(m_model->index(0, 0, titleRow)).toString(), QStringLiteral("Chapters"));
    QVERIFY(title->firstOutput()->outputBaseName().startsWith("MOVIE_"));
    QVERIFY(m_model->addItemOutput(titleRow));
    QCOMPARE(m_model->rowCount(titleRow), 2);
    QCOMPARE(m_model->data(m_model->index(0, 0, titleRow)).toString(), QStringLiteral("Outputs"));
    QCOMPARE(m_model->data(m_model->index(1, 0, titleRow)).toString(), QStringLiteral("Chapters"));

    // Unchecking the chapters unchecks the title and its outputs.
    chapter->setCheckState(Qt::Unchecked);
    QCOMPARE(title->checkState(), Qt::Unchecked);
    // The argument true counts checked outputs alone, so the answer is 0 although the title has
    // two.
    QCOMPARE(title->outputCount(true), 0);
}

void TestVideoItems::discSortingOrdersTracks()
{
    FfBDItem disc(m_model.get(), nullptr);
    // The durations serve as marks for the tracks. By source number the track without a number
    // comes first, then 2, then 10, which gives 70, 90, 50; sorted as text, 10 would come ahead of
    // 2.
    const QList<QPair<QString, double>> tracks = {{"bd:/d/10", 50.0}, {"bd:/d/2", 90.0}, {"bd:/d/x", 70.0}};
    for (const auto& [source, duration] : tracks) {
        auto* item = new FfBDMediaItem(m_model.get(), nullptr);
        const AVFileMediaInfo info = videoInfo(duration);
        QVERIFY(item->loadFromInfo(QString(), source, m_mp4, &info, QImage(), false));
        disc.appendItem(item);
    }
    auto durations = [&] {
        QList<double> list;
        for (int i = 0; i < disc.itemCount(); ++i)
            list << disc.item(i)->input()->mediaInfo.duration;
        return list;
    };
    disc.sortChildrenByDuration();
    QCOMPARE(durations(), QList<double>({90.0, 70.0, 50.0}));
    disc.sortChildrenBySourceNumber();
    QCOMPARE(durations(), QList<double>({70.0, 90.0, 50.0}));
}

void TestVideoItems::realKindsPassTheModelTester()
{
    // Attached while the model is empty, so the tester follows the insertion and the later
    // changes.
    QAbstractItemModelTester tester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const AVFileMediaInfo info = videoInfo();
    FfVideoItem* file = fileItem(m_dir.filePath("tester.mkv"), m_mp4);
    auto* sheet = new FfCUEItem(m_model.get(), nullptr);
    sheet->setName(QStringLiteral("album.cue"));
    // The second track has no title: its name cell stays empty, and its base name falls back to
    // album.wav with the suffix kept.
    for (const QString& title : {QStringLiteral("One"), QString()}) {
        auto* track = new FfCUEMediaItem(m_model.get(), nullptr);
        QVERIFY(track->loadFromInfo(title, m_dir.filePath("album.wav"), m_mp4, &info, QImage(), false));
        sheet->appendItem(track);
    }
    auto* disc = new FfDVDItem(m_model.get(), nullptr);
    auto* title = new FfDVDTitleItem(m_model.get(), nullptr);
    QVERIFY(title->loadFromInfo(QString(), QStringLiteral("dvd:/disc/1"), m_mp4, &info, QImage(), false));
    title->chapterContainer();
    disc->appendItem(title);
    m_model->virtualRootItem()->modelInsertItems({file, sheet, disc}, -1);

    QVERIFY(m_model->addItemOutput(m_model->itemIndex(file)));
    QVERIFY(m_model->addItemOutput(m_model->itemIndex(file)));
    QVERIFY(m_model->addItemOutput(m_model->itemIndex(title)));
    const QModelIndex sheetRow = m_model->itemIndex(sheet);
    QCOMPARE(m_model->data(m_model->index(0, 0, sheetRow)).toString(), QStringLiteral("One"));
    QCOMPARE(m_model->data(m_model->index(1, 0, sheetRow)).toString(), QString());
    QCOMPARE(static_cast<FfMediaItem*>(sheet->item(1))->firstOutput()->outputBaseName(), QStringLiteral("album.wav"));
    m_model->uncheckAll();
    m_model->checkAll();
    FfVideoModelItem* focus = nullptr;
    // Built from the inside out: file row, its Outputs row, first output. Removing below the file
    // shifts no first-level row, so sheetRow, taken earlier, still fits in the next call.
    QVERIFY(m_model->removeIndex(m_model->index(0, 0, m_model->index(0, 0, m_model->itemIndex(file))), focus));
    QVERIFY(m_model->removeIndex(sheetRow, focus));
    QCOMPARE(m_model->rowCount(), 2);
}

QTEST_MAIN(TestVideoItems)
#include "test_videoitems.moc"
