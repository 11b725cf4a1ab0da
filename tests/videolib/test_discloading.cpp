/*
 * Loads a generated DVD and a generated Blu-ray into an FfVideoModel and checks the item trees,
 * messages and disc reader that remain, also when the analysis is canceled, closed early or loses
 * its disc. Each loading test first creates a DiscPrompts, which answers the dialogs; for an
 * analysis it pumps events until the dialog has closed, so the append call returns with the work
 * done. CancelingReader, installed through the model's reader factory, calls back into the test at
 * a chosen title. The factory and that callback are static, so cleanup clears them for the next
 * test.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

#include <cstring>

#include "discfixture.h"
#include "ffadddvdprocessingdlg.h"
#include "ffbditem.h"
#include "ffdvdchapteritemcontainer.h"
#include "ffdvditem.h"
#include "ffdvdparsermodedlg.h"
#include "ffdvdtitleitem.h"
#include "ffmediainputitem.h"
#include "ffmediaitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "qffdvdinfowrapper.h"
#include "zufileutils.h"
#include "zumessagebox.h"
#include "zuresourcemgr.h"
#include "zusettings.h"
#include "zutestseam.h"

namespace {

const char* const kColumns[] = {FfVideoModelItem::ffvideo_column_name, FfVideoModelItem::ffvideo_column_output,
                                nullptr};

// An item that is null or no FfMediaItem gives an empty string, which then shows up in the
// compared list.
QString sourceOf(FfVideoModelItem* item)
{
    auto* media = qobject_cast<FfMediaItem*>(item);
    return media ? media->inputItem()->sourcePath() : QString();
}

// Lists direct children only, in row order, so the chapters of a title don't appear. A null item
// gives an empty list, and a missing disc thus fails a comparison instead of crashing the test.
QStringList sourcesBelow(FfVideoModelItem* item)
{
    QStringList sources;
    for (int i = 0; item && i < item->itemCount(); ++i)
        sources << sourceOf(item->item(i));
    return sources;
}

// Disc analyses run to their end; the parser-mode dialog takes `mode`;
// message boxes are answered with `answer` and logged.
struct DiscPrompts
{
    // Tells a fresh analysis from a tree that the model still had: the Blu-ray test expects this
    // to stand still when it switches back.
    int analyses = 0;
    int modeAsked = 0;
    // Read when the dialog opens, so a test may change it after construction.
    int mode = FfDVDParserModeDlg::NavigatorMode;
    bool closeAnalysisAtOnce = false;
    // Filled only by a ZuMessageBox that comes as a dialog; plain messages go to the seam's log
    // instead. An empty boxOkText therefore means that no such box appeared.
    QString boxTitle, boxText, boxOkText;

    // The dialog responder holds `this`, so the object must not be copied or moved and must live
    // until the last dialog is answered. The answer is fixed at construction, while the fields can
    // still be changed.
    explicit DiscPrompts(QDialogButtonBox::StandardButton answer = QDialogButtonBox::Ok)
    {
        ZuTestSeam::reset();
        ZuTestSeam::setMessageResponder([answer](const ZuMessageRequest&) { return answer; });
        ZuTestSeam::setDialogResponder([this](QDialog* frame, QWidget* content) {
            if (qobject_cast<FfAddDVDProcessingDlg*>(content)) {
                ++analyses;
                // Waiting has to pump events, or calls queued from the worker would never reach
                // the dialog. The end of the analysis is seen by the frame being hidden, for which
                // it has a minute.
                if (!closeAnalysisAtOnce)
                    QTest::qWaitFor([frame] { return !frame->isVisible(); }, 60000);
                return 0;
            }
            if (auto* dialog = qobject_cast<FfDVDParserModeDlg*>(content)) {
                ++modeAsked;
                dialog->setMode(mode);
                dialog->accept();
                // 1 is the value of QDialog::Accepted, the 0 returned elsewhere that of
                // QDialog::Rejected.
                return 1;
            }
            if (auto* box = qobject_cast<ZuMessageBox*>(content)) {
                boxTitle = box->msgTitle();
                boxText = box->labelInfo();
                boxOkText = box->buttonText(QDialogButtonBox::Ok);
                // The texts are copied before the click that answers the box. Cancel turns down
                // whatever its OK button offers, which is "Contact Us" in the Blu-ray failures.
                box->clickButton(QDialogButtonBox::Cancel);
            }
            return 0;
        });
    }
    ~DiscPrompts() { ZuTestSeam::reset(); }
};

// One "title: text" entry for each logged message, in log order, so a comparison with a list also
// fixes how many there were.
QStringList messageTexts()
{
    QStringList texts;
    for (const ZuMessageRequest& r : ZuTestSeam::messages())
        texts << r.title + QStringLiteral(": ") + r.text;
    return texts;
}

// A disc of five titles, each one of the generated DVD's first two; reading
// a title's length runs `onTitle` with its index.
class CancelingReader : public QFFDVDInfoWrapper
{
public:
    // Static because the model gets its reader from the factory, which leaves the test no instance
    // to set it on. It is called in the thread that reads the titles.
    static std::function<void(int)> onTitle;
    bool loadDVD(const QString& root) override { return QFFDVDInfoWrapper::loadDVD(root); }
    bool load_ifo(int number) override { return QFFDVDInfoWrapper::load_ifo(number); }
    int get_title_num() const override { return 5; }
    // Titles are counted from 0 and IDs from 1, so indexes 0 to 4 give the IDs 1, 2, 1, 2, 1. The
    // other overrides map an index to title % 2 in the same way, which keeps length and audio in
    // step with the ID.
    int get_title_id(int title) const override { return title % 2 + 1; }
    // The callback comes before the length is returned, so whatever it does happens while this
    // title is still incomplete.
    double get_title_time(int title) const override
    {
        if (onTitle)
            onTitle(title);
        return QFFDVDInfoWrapper::get_title_time(title % 2);
    }
    int get_title_parts_num(int) const override { return 1; }
    int get_audio_stream_cnt(int title) const override { return QFFDVDInfoWrapper::get_audio_stream_cnt(title % 2); }
    bool get_audio_stream_info(int title, int stream, dvd_audio_info_s* info) const override
    {
        return QFFDVDInfoWrapper::get_audio_stream_info(title % 2, stream, info);
    }
    int get_subp_stream_cnt(int) const override { return 0; }
};
std::function<void(int)> CancelingReader::onTitle;

}  // namespace

class TestDiscLoading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void dvdTitlesOrderedByMode_data();
    void dvdTitlesOrderedByMode();
    void dvdStreamsAreThoseOfDiscAndProbe();
    void dvdLogListsEveryTitleLongestFirst();
    void dvdCanceledAtTheThirdTitleKeepsTwo();
    void dvdFailuresTellAndKeepNoReader();
    void discLeavingBeforeItsTreeArrivesKeepsNothing();
    void dvdDeclinedReplacementChangesNothing();
    void analysisDialogClosedEarlyStopsTheWorker();
    void bluRayModesSwapWithoutAnotherAnalysis();
    void bluRayFailuresTell_data();
    void bluRayFailuresTell();

private:
    DiscFixture* m_discs = nullptr;
};

void TestDiscLoading::initTestCase()
{
    // A disc that couldn't be generated fails here with the fixture's own error, and Qt then runs
    // none of the tests.
    m_discs = new DiscFixture;
    QVERIFY2(!m_discs->dvdRoot.isEmpty() && !m_discs->bdRoot.isEmpty(), qPrintable(m_discs->error));
}

void TestDiscLoading::cleanup()
{
    FfVideoModel::setDVDReaderFactory(nullptr);
    CancelingReader::onTitle = nullptr;
    ZuTestSeam::reset();
}

void TestDiscLoading::dvdTitlesOrderedByMode_data()
{
    // Title 1 lasts 2 s and title 2 lasts 4 s, so order by number and longest first give opposite
    // lists and can be told apart.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("titles");
    const QString root = m_discs->dvdRoot;
    QTest::newRow("parser: by number") << 2 << QStringList {"udvd:" + root + "/1", "udvd:" + root + "/2"};
    QTest::newRow("navigator: longest first") << 3 << QStringList {"udvd:" + root + "/2", "udvd:" + root + "/1"};
    QTest::newRow("navigator's default") << 1 << QStringList {"udvd:" + root + "/2", "udvd:" + root + "/1"};
}

void TestDiscLoading::dvdTitlesOrderedByMode()
{
    QFETCH(int, mode);
    QFETCH(QStringList, titles);
    DiscPrompts prompts;
    FfVideoModel model;
    model.setShownColumns(kColumns);
    QVERIFY(model.appendDVDFolder(m_discs->dvdRoot, false, QModelIndex(), nullptr, false, mode));
    QCOMPARE(prompts.analyses, 1);
    QVERIFY(ZuTestSeam::messages().isEmpty());
    auto* disc = model.getDVDItem();
    QVERIFY(disc);
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.dvdReader());
    // The 0.6-second title is left out.
    QCOMPARE(sourcesBelow(disc), titles);
    QCOMPARE(disc->name(), m_discs->dvdRoot.chopped(1));

    // One long chapter: no chapter row; chapters 1.6 s, 0.4 s, 2 s: the two long ones, numbered as on the disc.
    auto* first = qobject_cast<FfDVDTitleItem*>(disc->item(titles.indexOf("udvd:" + m_discs->dvdRoot + "/1")));
    // Looking up the row in the expected list lets the same checks serve both orders.
    auto* second = qobject_cast<FfDVDTitleItem*>(disc->item(titles.indexOf("udvd:" + m_discs->dvdRoot + "/2")));
    QVERIFY(first && second);
    QVERIFY(!first->hasChapterContainer());
    QVERIFY(second->hasChapterContainer());
    QCOMPARE(sourcesBelow(second->chapterContainer()),
             (QStringList {"udvd:" + m_discs->dvdRoot + "/2:1", "udvd:" + m_discs->dvdRoot + "/2:3"}));
    // The chapter without a row still counts in the title: 1.6 + 0.4 + 2 = 4 s.
    QVERIFY(qAbs(second->input()->mediaInfo.duration - 4.0) < 0.05);
}

void TestDiscLoading::dvdStreamsAreThoseOfDiscAndProbe()
{
    DiscPrompts prompts;
    FfVideoModel model;
    model.setShownColumns(kColumns);
    QVERIFY(model.appendDVD(m_discs->dvdRoot, false, QModelIndex(), nullptr, false, 2));
    // Mode 2 lists titles by number, so row 1 is title 2, the one with chapters.
    auto* title = qobject_cast<FfDVDTitleItem*>(model.getDVDItem()->item(1));
    QVERIFY(title);
    const AVFileMediaInfo& info = title->input()->mediaInfo;
    QCOMPARE(info.audioCount, 2);
    // On a DVD, AC-3 tracks have IDs from 0x80 and subtitles from 0x20, so this is the second AC-3
    // track.
    QCOMPARE(info.audio[1].streamId, 0x81);
    // The length is limited to 10, so the comparison doesn't depend on a terminating null in the
    // field.
    QCOMPARE(QByteArray(info.audio[1].language, int(qstrnlen(info.audio[1].language, 10))), QByteArray("fr"));
    QMap<int, CI_AudioInfo>* audio = nullptr;
    title->getAudioInputsEx(&audio);
    QVERIFY(audio);
    // QMap returns its keys in ascending order, so the expected list needs to be sorted too.
    QCOMPARE(audio->keys(), (QList<int> {0x80, 0x81}));
    QCOMPARE(QByteArray(audio->value(0x80).codecName), QByteArray("AC3"));
    QMap<int, CI_Subtitle>* subtitles = nullptr;
    title->getSubtitleEx(&subtitles);
    QVERIFY(subtitles);
    QCOMPARE(subtitles->keys(), QList<int> {0x20});
    // Every chapter carries its title's choice of streams.
    FfVideoModelItem* chapter = title->chapterContainer()->item(1);
    QCOMPARE(qobject_cast<FfMediaItem*>(chapter)->input()->mediaInfo.subtitleCount, 1);
    // Row 1 is the third chapter on the disc, 2 s long, because the second one has no row.
    QVERIFY(qAbs(qobject_cast<FfMediaItem*>(chapter)->input()->mediaInfo.duration - 2.0) < 0.05);
}

void TestDiscLoading::dvdLogListsEveryTitleLongestFirst()
{
    const QString folder = ZuResourceMgr::instance()->testOutputDir();
    QVERIFY(QDir().mkpath(folder));
    DiscPrompts prompts;
    {
        FfVideoModel model;
        model.setShownColumns(kColumns);
        QVERIFY(model.appendDVDFolder(m_discs->dvdRoot, false, QModelIndex(), nullptr, false, 3));
        // Carries out pending deleteLater calls, which no running event loop does here. The model
        // goes right after, at the end of the block, before the log is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QFile log(folder + "/Log.txt");
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    // Removed before the comparisons, since a failing one returns at once and would leave the
    // folder behind.
    QDir(folder).removeRecursively();
    // One line for the number of titles, three for the titles and one for the time. Title 3 is
    // logged although the tree leaves it out.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.mid(0, 4),
             (QStringList {"Find 3 titles.", "Title 2 , 00:00:04.000.", "Title 1 , 00:00:02.000.",
                           "Title 3 , 00:00:00.000."}));
    // The time differs from run to run, so only the start is compared; it fits any run of less
    // than a minute.
    QVERIFY2(lines.at(4).startsWith("Time used: 00:00:"), qPrintable(lines.at(4)));
}

void TestDiscLoading::dvdCanceledAtTheThirdTitleKeepsTwo()
{
    DiscPrompts prompts;
    FfVideoModel model;
    model.setShownColumns(kColumns);
    FfVideoModel::setDVDReaderFactory([]() -> QFFDVDInfoWrapper* { return new CancelingReader; });
    // The dialog's Cancel, pressed while the worker reads the third title.
    const auto cancelAt = [](int index) {
        // The blocking call holds the reading thread until the GUI thread has handled Cancel, so
        // the cancel is in force before this title's length is returned. Made from the GUI thread
        // itself, the call would deadlock.
        CancelingReader::onTitle = [index](int title) {
            if (title == index)
                QMetaObject::invokeMethod(FfVideoModel::uniqueProcessingDlg, "onBtnCancelClicked",
                                          Qt::BlockingQueuedConnection);
        };
    };
    // Indexes 0 and 1 are complete when title 2 cancels. Their IDs are 1 and 2, which gives the
    // two sources below.
    cancelAt(2);
    QVERIFY(model.appendDVDFolder(m_discs->dvdRoot, false, QModelIndex(), nullptr, false, 2));
    QVERIFY(ZuTestSeam::messages().isEmpty());
    QCOMPARE(sourcesBelow(model.getDVDItem()),
             (QStringList {"udvd:" + m_discs->dvdRoot + "/1", "udvd:" + m_discs->dvdRoot + "/2"}));
    QVERIFY(model.dvdReader());

    // Canceled before the first title is complete: nothing, no message, true.
    cancelAt(0);
    // A second model, because the first already has a DVD and would ask whether to replace it.
    FfVideoModel empty;
    empty.setShownColumns(kColumns);
    QVERIFY(empty.appendDVDFolder(m_discs->dvdRoot, false, QModelIndex(), nullptr, false, 2));
    QCOMPARE(empty.rowCount(), 0);
    QVERIFY(ZuTestSeam::messages().isEmpty());
    QVERIFY(!empty.dvdReader());
}

void TestDiscLoading::dvdFailuresTellAndKeepNoReader()
{
    DiscPrompts prompts;
    FfVideoModel model;
    model.setShownColumns(kColumns);
    // No IFO in the folder: nothing at all.
    QVERIFY(!model.appendDVDFolder(m_discs->path("nowhere/"), false, QModelIndex(), nullptr, false, 3));
    QCOMPARE(prompts.analyses, 0);
    // IFO files that are no DVD's.
    const QString fake = m_discs->path("NotADisc/VIDEO_TS");
    QVERIFY(QDir().mkpath(fake));
    // Names of real DVD files get the folder past the search for IFO files, so the load fails on
    // their content.
    for (const char* name : {"VIDEO_TS.IFO", "VTS_01_0.IFO"}) {
        QFile file(fake + '/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    QVERIFY(!model.appendDVDFolder(m_discs->path("NotADisc/"), false, QModelIndex(), nullptr, false, 3));
    // The log covers the whole test, so this single entry also shows that the folder without IFO
    // files raised no message.
    QCOMPARE(messageTexts(), QStringList {"Load DVD Failed: Failed to load DVD."});
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.dvdReader());
    // IFO paths without a folder above them.
    QVERIFY(!model.appendDVDIfos({"VTS_01_0.IFO"}, false, QModelIndex(), nullptr, false, 3));
    QVERIFY(!model.appendDVDIfos({}, false, QModelIndex(), nullptr, false, 3));
}

void TestDiscLoading::discLeavingBeforeItsTreeArrivesKeepsNothing()
{
    DiscPrompts prompts;
    FfVideoModel model;
    model.setShownColumns(kColumns);
    // The drive's path is the folder of the generated disc, so the model meets that folder as a
    // disc in a drive.
    const ZuFakeDrive drive {QStringLiteral("/dev/sr5"), m_discs->dvdRoot, QStringLiteral("MYDISC"), 0x0b05};
    ZuFileUtils::setFakeDrives({drive});
    FfVideoModel::setDVDReaderFactory([]() -> QFFDVDInfoWrapper* { return new CancelingReader; });
    // The disc leaves while its titles are read.
    CancelingReader::onTitle = [drive](int title) {
        // Node and ID stay, path and label go: the drive is still there, but empty. This happens
        // at the second of five titles, in the middle of the analysis.
        if (title == 1)
            ZuFileUtils::setFakeDrives({ZuFakeDrive {drive.node, QString(), QString(), drive.id}});
    };
    // The result is kept until the fake drive is taken away, as a failing check would return
    // before that.
    const bool loaded = model.appendDVD(m_discs->dvdRoot, false, QModelIndex(), nullptr, false, 2);
    ZuFileUtils::setFakeDrives({});
    // A disc that left counts as a load given up, not as a failure: true, no message, no row and
    // no reader.
    QVERIFY(loaded);
    QVERIFY(ZuTestSeam::messages().isEmpty());
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.dvdReader());

    // On the drive, the disc is named by its label, and its outputs too.
    ZuFileUtils::setFakeDrives({drive});
    CancelingReader::onTitle = nullptr;
    QVERIFY(model.appendDVD(m_discs->dvdRoot, false, QModelIndex(), nullptr, false, 2));
    ZuFileUtils::setFakeDrives({});
    QVERIFY(model.getDVDItem());
    QCOMPARE(model.getDVDItem()->name(), QStringLiteral("MYDISC"));
}

void TestDiscLoading::dvdDeclinedReplacementChangesNothing()
{
    DiscPrompts prompts(QDialogButtonBox::No);
    FfVideoModel model;
    model.setShownColumns(kColumns);
    // The true asks for the mode, and the dialog's answer replaces the 2 passed here.
    // NavigatorMode, which is 3, ends up in the model and in the settings.
    QVERIFY(model.appendDVDFolder(m_discs->dvdRoot, false, QModelIndex(), nullptr, true, 2));
    QCOMPARE(prompts.modeAsked, 1);
    QCOMPARE(model.dvdLoadingMode(), int(FfDVDParserModeDlg::NavigatorMode));
    QCOMPARE(ZuSettings::instance()->applicationParam("DVD/DVDLoadingMode", 0).toInt(), 3);
    QVERIFY(ZuTestSeam::messages().isEmpty());
    FfVideoModelItem* disc = model.getDVDItem();
    QFFDVDInfoWrapper* reader = model.dvdReader();
    QVERIFY(!model.appendDVDFolder(m_discs->dvdRoot, false, QModelIndex(), nullptr, false, 2));
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    // The same pointers as before show that the old disc was kept, not loaded again.
    QCOMPARE(model.getDVDItem(), disc);
    QCOMPARE(model.dvdReader(), reader);
    // Removing the DVD lets its reader go.
    FfVideoModelItem* next = nullptr;
    QVERIFY(model.removeDVDItem(next));
    QVERIFY(!model.hasDVDItem());
    QVERIFY(!model.dvdReader());
}

void TestDiscLoading::analysisDialogClosedEarlyStopsTheWorker()
{
    // The dialog ends at once, before its worker: the worker is stopped and
    // waited for before anything it reads is freed, for both kinds of disc.
    DiscPrompts prompts;
    prompts.closeAnalysisAtOnce = true;
    FfVideoModel model;
    model.setShownColumns(kColumns);
    QVERIFY(model.appendDVDFolder(m_discs->dvdRoot, false, QModelIndex(), nullptr, false, 3));
    QVERIFY(!FfVideoModel::uniqueProcessingDlg);
    // How far the worker gets before it is stopped isn't fixed, so the checks accept both ends: no
    // disc and no reader, or a disc with its reader and no more than its two titles.
    QCOMPARE(bool(model.dvdReader()), model.hasDVDItem());
    QVERIFY(model.getDVDItem() == nullptr || model.getDVDItem()->itemCount() <= 2);
    model.appendBD(m_discs->bdRoot, false, QModelIndex(), nullptr, 1, true);
    QVERIFY(model.getBDItem() == nullptr || model.getBDItem()->itemCount() <= 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestDiscLoading::bluRayModesSwapWithoutAnotherAnalysis()
{
    DiscPrompts prompts;
    FfVideoModel model;
    model.setShownColumns(kColumns);
    const QString root = m_discs->bdRoot;
    // The slash added here must be gone from bdPath() and from the sources of the items.
    QVERIFY(model.appendBD(root + '/', false, QModelIndex(), nullptr, 1, true));
    FfVideoModelItem* playlists = model.getBDItem();
    QVERIFY(playlists);
    QCOMPARE(sourcesBelow(playlists), (QStringList {"ubd:" + root + "/800", "ubd:" + root + "/801"}));
    QCOMPARE(model.bdPath(), root);
    QCOMPARE(model.bdMode(), 1);

    // Mode 1 lists playlists and mode 0 stream files. The first switch needs an analysis of its
    // own, the second in all.
    QVERIFY(model.changeLoadBDMode(0));
    QCOMPARE(prompts.analyses, 2);
    FfVideoModelItem* files = model.getBDItem();
    QVERIFY(files != playlists);
    QCOMPARE(sourcesBelow(files), (QStringList {"ubf:" + root + "/1", "ubf:" + root + "/2"}));
    QCOMPARE(model.rowCount(), 1);

    QVERIFY(model.changeLoadBDMode(1));
    QCOMPARE(prompts.analyses, 2);
    // The very same item returns: the playlist tree was kept while the other one had its row,
    // which is why no third analysis is needed.
    QCOMPARE(model.getBDItem(), playlists);
    QCOMPARE(model.rowCount(), 1);
    // Asking for the mode already in use gives false, and no message.
    QVERIFY(!model.changeLoadBDMode(1));
    QVERIFY(ZuTestSeam::messages().isEmpty());

    FfVideoModelItem* next = nullptr;
    model.clearBDModel(next);
    QCOMPARE(model.rowCount(), 0);
    // -1 means that no Blu-ray is loaded, so there is nothing left to switch and the next call
    // gives false.
    QCOMPARE(model.bdMode(), -1);
    QVERIFY(!model.changeLoadBDMode(0));
}

void TestDiscLoading::bluRayFailuresTell_data()
{
    using Damage = std::function<void(QByteArray&)>;
    QTest::addColumn<QString>("root");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("contactUs");
    QTest::newRow("no stream folder") << m_discs->path("nowhere") << 0 << "Load Blu-ray: Failed to load Blu-ray."
                                      << false;
    // The edit does nothing, as only a separate copy of the disc is wanted. Its playlists are then
    // removed, which leaves the shared disc whole for other tests.
    const QString bare = m_discs->damagedBluRay("NoPlaylist", "PLAYLIST/00800.mpls", Damage([](QByteArray&) {}));
    QFile::remove(bare + "/BDMV/PLAYLIST/00800.mpls");
    QFile::remove(bare + "/BDMV/PLAYLIST/00801.mpls");
    QTest::newRow("no playlist") << bare << 1 << "Load Blu-ray: No valid playlist found." << false;
    // Every playlist damaged: the disc opens but gives nothing.
    const QString damaged =
        m_discs->damagedBluRay("BadPlaylists", "PLAYLIST/00800.mpls", Damage([](QByteArray& b) { b.truncate(60); }));
    // The intact second playlist has to go, or the disc would still yield an item.
    QFile::remove(damaged + "/BDMV/PLAYLIST/00801.mpls");
    QTest::newRow("damaged playlists") << damaged << 1 << "" << true;
    // fill() with a size also resizes, so the stream becomes 192 * 32 = 6144 zero bytes.
    const QString unreadable = m_discs->damagedBluRay("Unplayable", "STREAM/00001.m2ts",
                                                      Damage([](QByteArray& b) { b.fill('\0', 192 * 32); }));
    // Both streams must be unreadable, so the blanked one also replaces the second. QFile::rename
    // doesn't overwrite, hence the removal before it.
    QFile::copy(unreadable + "/BDMV/STREAM/00001.m2ts", unreadable + "/BDMV/STREAM/00002.m2ts.tmp");
    QFile::remove(unreadable + "/BDMV/STREAM/00002.m2ts");
    QFile::rename(unreadable + "/BDMV/STREAM/00002.m2ts.tmp", unreadable + "/BDMV/STREAM/00002.m2ts");
    QTest::newRow("files give nothing") << unreadable << 0 << "" << true;
}

// A failure is told in one of two ways: by a logged message, or by a box that offers to contact
// support. Each row expects one and checks that the other stayed away.
void TestDiscLoading::bluRayFailuresTell()
{
    QFETCH(QString, root);
    QFETCH(int, mode);
    QFETCH(QString, message);
    QFETCH(bool, contactUs);
    DiscPrompts prompts;
    FfVideoModel model;
    model.setShownColumns(kColumns);
    QVERIFY(!model.appendBD(root, false, QModelIndex(), nullptr, mode, true));
    QCOMPARE(model.rowCount(), 0);
    // An empty message in the row means that nothing may be logged, not that a message with empty
    // text is expected.
    QCOMPARE(messageTexts(), message.isEmpty() ? QStringList() : QStringList {message});
    QCOMPARE(prompts.boxOkText, contactUs ? QStringLiteral("Contact Us") : QString());
    if (contactUs) {
        QCOMPARE(prompts.boxTitle, QStringLiteral("Load Blu-ray"));
        QVERIFY(prompts.boxText.contains("contact our support team"));
    }
}

QTEST_MAIN(TestDiscLoading)
#include "test_discloading.moc"
