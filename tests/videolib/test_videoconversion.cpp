/*
 * Checks how the video model turns checked rows into conversion jobs and how it reports the rows
 * it must refuse. The tests build small trees from TestLeaf and TestContainer, whose public fields
 * script a length, output names, a failed preparation or a refusal, and then call the model and
 * compare the resulting jobs, totals or profiles. Dialogs the model opens are answered by a
 * responder set through ZuTestSeam, which copies their content into a ShownList so that no test
 * waits for a user. The responder and the replace rule are global state, so cleanup() clears both
 * after each test function. The preset catalogue is loaded once and shared, except where a test
 * deletes a profile.
 */
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "fffilecannotconvertdlg.h"
#include "ffvideomodel.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "videotreekinds.h"
#include "zusettings.h"
#include "zutestseam.h"

namespace {

using Kind = FfVideoModelItem::ItemType;

// What a shown cannot-convert dialog held.
struct ShownList
{
    // Counts only dialogs whose content is an FfFileCannotConvertDlg, so 0 means that no such list
    // came up.
    int shown = 0;
    QString title;
    QString message;
    QStringList rows;  // "name|reason"
};

// Installs a responder that closes the dialog as accepted after copying it. It keeps the bare
// pointer, so the ShownList must live as long as the model may still open dialogs; cleanup() drops
// the responder after the test's locals are gone.
void answerCannotConvert(ShownList* seen)
{
    ZuTestSeam::setDialogResponder([seen](QDialog*, QWidget* content) {
        // Other dialogs pass through here too; they are answered with 0 and leave the record
        // untouched.
        auto* dialog = qobject_cast<FfFileCannotConvertDlg*>(content);
        if (!dialog)
            return 0;
        ++seen->shown;
        seen->title = dialog->windowTitle();
        seen->message = dialog->message();
        // Rows are appended, so a second dialog would add to the list, while title and message
        // hold just the last one.
        for (int row = 0; row < dialog->table()->rowCount(); ++row)
            seen->rows << dialog->table()->item(row, 0)->text() + "|" + dialog->table()->item(row, 1)->text();
        dialog->accept();
        return 1;
    });
}

// Makes a leaf that belongs to no tree yet; the caller appends or inserts it. Outputs are numbered
// from 0, so leaf(model, "a", 0, 2) gets "a-0.mp4" and "a-1.mp4", and passing 0 outputs leaves the
// names for the test to fill in.
TestLeaf* leaf(FfVideoModel& model, const QString& name, double length = 0, int outputs = 1)
{
    auto* item = new TestLeaf(&model, name);
    item->length = length;
    for (int i = 0; i < outputs; ++i)
        item->outputNames << QStringLiteral("%1-%2.mp4").arg(name).arg(i);
    return item;
}

// Turns job indexes into names in job order, so a comparison checks the order of the jobs as well
// as their choice.
QStringList jobNames(const FfVideoModel& model, const QList<QModelIndex>& jobs)
{
    QStringList names;
    for (const QModelIndex& job : jobs)
        names << model.itemByModelIndex(job)->name();
    return names;
}

// The array is handed over without a length, so the closing nullptr marks its end and must stay
// last.
const char* const kColumns[] = {FfVideoModelItem::ffvideo_column_name, nullptr};

}  // namespace

// QTest runs the private slots in the order of their declaration, with initTestCase() once before
// them and cleanup() after each. A slot ending in _data feeds rows to the test of the same name.
class TestVideoConversion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void checkedItemsWithOutputsBecomeJobs();
    void titlesStandForTheirChaptersUnlessPartlyChecked();
    void failedPreparationSkipsOrStopsByTheReplaceRule();
    void outputBaseNamesAvoidOtherOutputs();
    void refusedFilesAreListedAndExported();
    void profileForAllListsTheRefusals();
    void deletedProfileFallsBackToTheDefault();
    void transferModeGivesFittingDefaultProfiles_data();
    void transferModeGivesFittingDefaultProfiles();

private:
    QTemporaryDir m_dir;
    // Shared by the tests and filled once in initTestCase(). A test that changes the catalogue
    // should load its own, as deletedProfileFallsBackToTheDefault() does, or later tests would see
    // the change.
    PresetryModel m_profiles;
};

void TestVideoConversion::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both XML paths point into the temporary folder, which keeps the test apart from a user's own
    // profile files.
    QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), m_dir.filePath("usergroup.xml"),
                                         m_dir.filePath("recent.xml")));
}

void TestVideoConversion::cleanup()
{
    // The responder may hold a pointer to a local of the test that just ended, so it has to go
    // before the next one starts.
    ZuTestSeam::reset();
    // Must name the same key that failedPreparationSkipsOrStopsByTheReplaceRule() sets; otherwise
    // its last rule would carry over to the tests after it.
    ZuSettings::instance()->removeApplicationParam(QStringLiteral("Preferences/CovertReplaceRule"));
}

void TestVideoConversion::checkedItemsWithOutputsBecomeJobs()
{
    FfVideoModel model;
    model.setShownColumns(kColumns);
    QList<FfVideoModelItem*> items;
    // Lengths run from 10 to 14, and clip3 alone has two outputs, so that the total can show
    // whether outputs are counted.
    for (int i = 0; i < 5; ++i)
        items << leaf(model, QStringLiteral("clip%1").arg(i), 10.0 + i, i == 3 ? 2 : 1);
    model.virtualRootItem()->modelInsertItems(items, -1);
    model.uncheckAll();
    QVERIFY(!model.canPerformConvert());
    ShownList seen;
    answerCannotConvert(&seen);
    // With nothing checked there is nothing to refuse: both calls succeed, the job list stays
    // empty and no dialog appears.
    QVERIFY(model.isAllItemsConvertable(nullptr));
    QList<QModelIndex> jobs;
    double total = 0;
    QVERIFY(model.createConvertItemList(jobs, total, nullptr, m_dir.path()));
    QVERIFY(jobs.isEmpty());
    QCOMPARE(total, 0.0);

    items[1]->setCheckState(Qt::Checked);
    items[3]->setCheckState(Qt::Checked);
    QVERIFY(model.canPerformConvert());
    // Sets a global answer for output conflicts beforehand, to show below that building a job list
    // discards it.
    model.setGlobalOutputConflictMethod(true, true);
    QVERIFY(model.createConvertItemList(jobs, total, nullptr, m_dir.path()));
    QCOMPARE(jobNames(model, jobs), QStringList({"clip1", "clip3"}));
    // Each job counts once per checked output.
    QCOMPARE(total, 11.0 + 2 * 13.0);
    // Starts as true, so the false read back proves that the call writes its argument as well as
    // returning false.
    bool replace = true;
    QVERIFY(!model.useGlobalOutputConflictMethod(replace));
    QVERIFY(!replace);
    // Preparation is only for checked rows; clip0 stayed unchecked, so its counter must still be
    // 0.
    QCOMPARE(static_cast<TestLeaf*>(items[0])->prepared, 0);
    QCOMPARE(seen.shown, 0);
}

void TestVideoConversion::titlesStandForTheirChaptersUnlessPartlyChecked()
{
    FfVideoModel model;
    model.setShownColumns(kColumns);
    // The tree is disc, title, then five chapters. The title has an output of its own, so it can
    // be converted as one job in place of its chapters.
    auto* disc = new TestContainer(&model, "disc", Kind::Type_DVDItem);
    auto* title = new TestContainer(&model, "title", Kind::Type_DVDTitle);
    title->outputs = 1;
    QList<FfVideoModelItem*> chapters;
    for (int i = 1; i <= 5; ++i) {
        auto* chapter = new TestLeaf(&model, QStringLiteral("ch%1").arg(i), Kind::Type_DVDChapter);
        chapter->outputNames << QStringLiteral("ch%1.mp4").arg(i);
        chapters << chapter;
    }
    // The branch is put together first and inserted into the model as a whole through its top
    // item.
    title->appendItem(chapters);
    disc->appendItem(title);
    model.virtualRootItem()->modelInsertItem(disc, -1);

    QList<QModelIndex> jobs;
    double total = 0;
    // Nothing has been unchecked yet, so the title counts as fully checked and yields a single
    // job, not five.
    QVERIFY(model.createConvertItemList(jobs, total, nullptr, m_dir.path()));
    QCOMPARE(jobNames(model, jobs), QStringList({"title"}));

    // Unchecking the title clears its chapters too. Checking positions 1 and 4 then selects ch2
    // and ch5, as the names count from 1, and leaves the title partly checked.
    title->setCheckState(Qt::Unchecked);
    chapters[1]->setCheckState(Qt::Checked);
    chapters[4]->setCheckState(Qt::Checked);
    QCOMPARE(title->checkState(), Qt::PartiallyChecked);
    // Emptied so that the comparison sees only the jobs of the next call.
    jobs.clear();
    QVERIFY(model.createConvertItemList(jobs, total, nullptr, m_dir.path()));
    QCOMPARE(jobNames(model, jobs), QStringList({"ch2", "ch5"}));

    // A refused chapter is listed only while the title is partly checked.
    static_cast<TestLeaf*>(chapters[1])->refusal = QStringLiteral("no");
    ShownList seen;
    answerCannotConvert(&seen);
    QVERIFY(!model.isAllItemsConvertable(nullptr));
    QCOMPARE(seen.rows, QStringList({"ch2|no"}));
    // Fully checked again, the title converts as one job, so the refusal still set on ch2 no
    // longer matters.
    title->setCheckState(Qt::Checked);
    QVERIFY(model.isAllItemsConvertable(nullptr));
}

void TestVideoConversion::failedPreparationSkipsOrStopsByTheReplaceRule()
{
    FfVideoModel model;
    model.setShownColumns(kColumns);
    TestLeaf* first = leaf(model, "first", 5);
    TestLeaf* clash = leaf(model, "clash", 7);
    TestLeaf* last = leaf(model, "last", 9);
    // Makes the middle item fail its preparation, so that the outcome for the items before and
    // after it can be told apart.
    clash->prepareResult = false;
    model.virtualRootItem()->modelInsertItems({first, clash, last}, -1);

    // Under this rule a failed item is left out and the call still succeeds. The total is 5 + 9 =
    // 14, without the 7 of the failed item.
    ZuSettings::instance()->setApplicationParam(QStringLiteral("Preferences/CovertReplaceRule"), 3);
    QList<QModelIndex> jobs;
    double total = 0;
    QVERIFY(model.createConvertItemList(jobs, total, nullptr, m_dir.path()));
    QCOMPARE(jobNames(model, jobs), QStringList({"first", "last"}));
    QCOMPARE(total, 14.0);

    // Under this rule the call fails at the bad item. The job made before it stays in the list and
    // "last" is not reached, so a caller must look at the result and not just at the list.
    ZuSettings::instance()->setApplicationParam(QStringLiteral("Preferences/CovertReplaceRule"), 0);
    jobs.clear();
    QVERIFY(!model.createConvertItemList(jobs, total, nullptr, m_dir.path()));
    QCOMPARE(jobNames(model, jobs), QStringList({"first"}));
}

void TestVideoConversion::outputBaseNamesAvoidOtherOutputs()
{
    FfVideoModel model;
    // Leaves here start without outputs, so the names set by hand are the only ones that can
    // clash.
    TestLeaf* asker = leaf(model, "asker", 0, 0);
    asker->outputNames << QStringLiteral("clip.mp4");
    TestLeaf* other = leaf(model, "other", 0, 0);
    auto* merged = new TestContainer(&model, "merged", Kind::Type_MergedItem);
    // Sits inside a merged item, to show that the search for taken names goes below the top level.
    TestLeaf* deep = leaf(model, "deep", 0, 0);
    merged->appendItem(deep);
    model.virtualRootItem()->modelInsertItems({asker, other, merged}, -1);

    // The asker's own "clip.mp4" does not count as taken, or an item could not keep its present
    // name.
    QCOMPARE(model.buildUsableOutputBaseName(asker, "clip", ".mp4"), QStringLiteral("clip"));
    other->outputNames << QStringLiteral("clip.mp4");
    deep->outputNames << QStringLiteral("clip-1.mp4");
    // "clip.mp4" belongs to other and "clip-1.mp4" to the nested leaf, so the suffix moves on to
    // 2.
    QCOMPARE(model.buildUsableOutputBaseName(asker, "clip", ".mp4"), QStringLiteral("clip-2"));
    // Names are compared with their extension, so clip.mkv is free although clip.mp4 is taken.
    QCOMPARE(model.buildUsableOutputBaseName(asker, "clip", ".mkv"), QStringLiteral("clip"));
    // The comparison respects case: "Clip" does not clash with "clip", and the base name comes
    // back unchanged.
    QCOMPARE(model.buildUsableOutputBaseName(asker, "Clip", ".mp4"), QStringLiteral("Clip"));
}

void TestVideoConversion::refusedFilesAreListedAndExported()
{
    FfVideoModel model;
    model.setShownColumns(kColumns);
    TestLeaf* good = leaf(model, "good.mp4");
    TestLeaf* tiny = leaf(model, "tiny.mkv");
    TestLeaf* mute = leaf(model, "mute.wav");
    tiny->refusal = QStringLiteral("Video width or height is less than 16.");
    mute->refusal = QStringLiteral("No audio track found.");
    model.virtualRootItem()->modelInsertItems({good, tiny, mute}, -1);

    const QString exported = m_dir.filePath("CannotConvert.txt");
    ShownList seen;
    // A responder of its own is needed here: it also exports the list while the dialog is open,
    // reads the reason from the cell's tooltip and leaves through the OK button.
    ZuTestSeam::setDialogResponder([&](QDialog*, QWidget* content) {
        auto* dialog = qobject_cast<FfFileCannotConvertDlg*>(content);
        ++seen.shown;
        seen.title = dialog->windowTitle();
        seen.message = dialog->message();
        for (int row = 0; row < dialog->table()->rowCount(); ++row)
            seen.rows << dialog->table()->item(row, 0)->text() + "|" + dialog->table()->item(row, 1)->toolTip();
        dialog->exportTo(exported);
        dialog->findChild<QPushButton*>("btnOK")->click();
        return 0;
    });
    QVERIFY(!model.isAllItemsConvertable(nullptr));
    QCOMPARE(seen.shown, 1);
    QCOMPARE(seen.title, QStringLiteral("Conversion"));
    QCOMPARE(seen.message, QStringLiteral("Could not perform conversion for the following file(s):"));
    // The good file is absent and the refused ones keep the order of the model's rows.
    QCOMPARE(seen.rows,
             QStringList({"tiny.mkv|Video width or height is less than 16.", "mute.wav|No audio track found."}));

    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Opened without text mode, so the bytes are compared as written: name, tab, reason and a
    // newline after each row, the last one included.
    QCOMPARE(file.readAll(),
             QByteArray("tiny.mkv\tVideo width or height is less than 16.\n"
                        "mute.wav\tNo audio track found.\n"));

    FfFileCannotConvertDlg dialog(nullptr);
    // Export does not create folders; a path whose folder does not exist gives false.
    QVERIFY(!dialog.exportTo(m_dir.filePath("missing/folder/list.txt")));
    QVERIFY(!dialog.exportTo(QString()));
}

void TestVideoConversion::profileForAllListsTheRefusals()
{
    FfVideoModel model;
    model.setShownColumns(kColumns);
    model.setProfileModel(&m_profiles);
    TestLeaf* a = leaf(model, "a");
    TestLeaf* refuses = leaf(model, "refuses");
    // Only applying a profile is refused for this leaf; it has no conversion refusal.
    refuses->profileRefusal = QStringLiteral("wrong channels");
    auto* merged = new TestContainer(&model, "merged", Kind::Type_MergedItem);
    TestLeaf* inner = leaf(model, "inner");
    merged->appendItem(inner);
    model.virtualRootItem()->modelInsertItems({a, refuses, merged}, -1);

    ShownList seen;
    answerCannotConvert(&seen);
    const QModelIndex profile = m_profiles.defaultAudioIndex();
    // The profile goes to the leaf inside the merged item as well. A refusal does not stop the
    // others, and the refused rows are gathered into a single dialog at the end.
    model.applyProfile2All(profile, nullptr);
    QCOMPARE(a->profile, profile);
    QCOMPARE(inner->profile, profile);
    QCOMPARE(seen.shown, 1);
    QCOMPARE(seen.title, QStringLiteral("Profile"));
    QCOMPARE(seen.message, QStringLiteral("Failed to set profile for the following file(s):"));
    QCOMPARE(seen.rows, QStringList({"refuses|wrong channels"}));

    // An invalid index is turned down, while the default audio profile is accepted.
    QVERIFY(!model.isDisableAudioCanPerformed(QModelIndex()));
    QVERIFY(model.isDisableAudioCanPerformed(profile));
}

void TestVideoConversion::deletedProfileFallsBackToTheDefault()
{
    QTemporaryDir folder;
    // A separate catalogue with its own files, because this test adds and deletes a profile.
    PresetryModel profiles;
    QVERIFY(profiles.loadProfileFromDB(QString(), 1, QString(), folder.filePath("u.xml"), folder.filePath("r.xml")));
    const PresetryItem* base = profiles.profileByModelIndex(profiles.defaultVideoIndex());
    QVERIFY(base);
    const QModelIndex mine = profiles.addUserProfile(QStringLiteral("Mine"), *base);
    QVERIFY(mine.isValid());
    // The same profile id now exists in two groups, the user's and the recent one, each with its
    // own index. Rows may hold either, and deleting the profile has to reach both.
    profiles.addRecentUsed(mine);
    const int id = mine.data(PresetryModel::ProfileIdRole).toInt();
    const QModelIndex recent = profiles.indexByGroupIDAndProfileID(PresetryModel::RecentGroupID, id);
    QVERIFY(recent.isValid());

    FfVideoModel model;
    model.setProfileModel(&profiles);
    TestLeaf* fromUserGroup = leaf(model, "user");
    TestLeaf* fromRecentGroup = leaf(model, "recent");
    TestLeaf* other = leaf(model, "other");
    TestLeaf* noOutputs = leaf(model, "bare", 0, 0);
    fromUserGroup->profile = mine;
    fromRecentGroup->profile = recent;
    other->profile = profiles.defaultAudioIndex();
    noOutputs->profile = mine;
    model.virtualRootItem()->modelInsertItems({fromUserGroup, fromRecentGroup, other, noOutputs}, -1);

    const QModelIndex audio = other->profile;
    // The index is looked up again by its ids, since a QModelIndex is not meant to be kept across
    // changes to its model.
    QVERIFY(profiles.deleteUserProfile(profiles.indexByGroupIDAndProfileID(PresetryModel::UserGroupID, id)));
    QVERIFY(profiles.profileByModelIndex(fromUserGroup->profile));
    // Both rows must end on a profile that exists and has another id than the deleted one; the one
    // that pointed into the recent group is no exception.
    QVERIFY(profiles.profileByModelIndex(fromUserGroup->profile)->profileID() != id);
    QVERIFY(profiles.profileByModelIndex(fromRecentGroup->profile)->profileID() != id);
    QCOMPARE(other->profile, audio);
    // A row without outputs is passed over, so its stored index stays as it was. It is only
    // compared here and not used to look up a profile.
    QCOMPARE(noOutputs->profile, mine);
}

// A video profile results only when the source has video and video is kept; the other rows end on
// an audio profile. The "start" column tells which profile the source holds before the check.
void TestVideoConversion::transferModeGivesFittingDefaultProfiles_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("keepVideo");
    QTest::addColumn<QString>("start");  // "video", "audio" or "none"
    QTest::addColumn<QString>("result");
    QTest::newRow("video kept, has video profile") << true << true << "video"
                                                   << "video";
    QTest::newRow("video kept, audio profile") << true << true << "audio"
                                               << "video";
    QTest::newRow("video kept, no profile") << true << true << "none"
                                            << "video";
    QTest::newRow("video not kept") << true << false << "video"
                                    << "audio";
    QTest::newRow("audio source, video profile") << false << true << "video"
                                                 << "audio";
    QTest::newRow("audio source keeps audio") << false << false << "audio"
                                              << "audio";
}

void TestVideoConversion::transferModeGivesFittingDefaultProfiles()
{
    QFETCH(bool, video);
    QFETCH(bool, keepVideo);
    QFETCH(QString, start);
    QFETCH(QString, result);
    FfVideoModel model;
    model.setProfileModel(&m_profiles);
    model.setTransferMode(true, keepVideo, true);
    // Any audio-only profile but the default one shows that a fitting one is kept.
    QModelIndex otherAudio;
    // Walks the groups and then their profiles. The break leaves just the inner loop, and the
    // outer condition ends the search once an index is found.
    for (int g = 0; g < m_profiles.rowCount() && !otherAudio.isValid(); ++g) {
        const QModelIndex group = m_profiles.index(g, 0);
        for (int r = 0; r < m_profiles.rowCount(group); ++r) {
            const QModelIndex candidate = m_profiles.index(r, 0, group);
            const PresetryItem* profile = m_profiles.profileByModelIndex(candidate);
            if (profile && profile->audioOnly && candidate != m_profiles.defaultAudioIndex()) {
                otherAudio = candidate;
                break;
            }
        }
    }
    // Without such a profile the "audio" rows would start from an invalid index and could not show
    // that a fitting choice survives.
    QVERIFY(otherAudio.isValid());
    auto* disc = new TestContainer(&model, "disc", Kind::Type_DVDItem);
    TestLeaf* source = leaf(model, "source");
    source->input()->mediaInfo.videoCount = video ? 1 : 0;
    source->input()->mediaInfo.audioCount = 1;
    // "none" leaves an invalid index, as on a source that has no profile yet.
    source->profile = start == "video" ? m_profiles.defaultVideoIndex() : start == "audio" ? otherAudio : QModelIndex();
    disc->appendItem(source);

    // Called on the disc, though the profile changes on the source below it, so the check must go
    // down the tree.
    model.checkModelItemForTransferMode(disc);
    // An audio result has two forms: a source that started with otherAudio keeps it, while one
    // that started with a video profile gets the default audio profile.
    const QModelIndex expected = result == "video" ? m_profiles.defaultVideoIndex()
        : start == "audio"                         ? otherAudio
                                                   : m_profiles.defaultAudioIndex();
    QCOMPARE(source->profile, expected);
    // The disc was not inserted into the model's tree, so the test deletes it itself.
    delete disc;
}

// Supplies main() with the application object that the dialogs need. The Q_OBJECT class is defined
// in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestVideoConversion)
#include "test_videoconversion.moc"
