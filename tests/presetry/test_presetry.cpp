/*
 * Checks the catalogue of conversion profiles, the dialog and the drop-down box that work on it,
 * and the filter that decides which input files are accepted. A model is loaded first; groups and
 * profiles are then addressed by ID through model indexes. User and recent profiles are kept in
 * two XML files in a folder, so a second model loaded from the same folder sees what the first one
 * saved. Tests that change those files use a folder of their own.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QtConcurrent>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "fffileinputfilter.h"
#include "presetrybox.h"
#include "presetrygroup.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "presetrysettingdlg.h"

namespace {

constexpr int kAllGroup = 1;

// A catalogue model whose user and recent files live in the given folder.
void loadBuiltIn(PresetryModel& model, const QString& folder)
{
    // QVERIFY returns from the function it stands in, so this helper has to return void. A failure
    // marks the test as failed, but the caller still continues after the call.
    QVERIFY(model.loadProfileFromDB(QString(), 1, QString(), folder + QStringLiteral("/usergroup.xml"),
                                    folder + QStringLiteral("/recentused.xml")));
}

// The answer depends on how the linked libavcodec was built; the lookup returns null for an
// encoder that is not there.
bool hasEncoder(const QString& name)
{
    return avcodec_find_encoder_by_name(name.toLatin1().constData()) != nullptr;
}

}  // namespace

class TestPresetry : public QObject
{
    Q_OBJECT

private slots:
    void catalogueProfilesAreCompleteAndConsistent();
    void treeIdsNameGroupAndProfile();
    void profilesWithoutEncoderAreLeftOut();
    void defaultProfilePerModelCode_data();
    void defaultProfilePerModelCode();
    void userProfileIsSavedReloadedAndDeleted();
    void inputFilterFollowsTheDemuxers_data();
    void inputFilterFollowsTheDemuxers();
    void inputFilterKeepsTheFirstSetWhenALoadFails();
    void inputFilterAnswersWorkersWhileReloading();
    void boxSelectionRoundTrips();

private:
    // Shared by the tests that save no user profile. The handwritten catalogue is stored here too,
    // under file names that differ from those in loadBuiltIn.
    QTemporaryDir m_dir;
};

void TestPresetry::catalogueProfilesAreCompleteAndConsistent()
{
    PresetryModel model;
    loadBuiltIn(model, m_dir.path());
    PresetryGroup* all = model.groupAll();
    QVERIFY(all);
    QCOMPARE(all->groupID(), kAllGroup);
    QVERIFY(all->profileCount() >= 25);

    // The container each extension needs, by FFmpeg muxer name.
    const QHash<QString, QString> formatOf = {
        {".mp4", "mp4"}, {".m4v", "ipod"},  {".m4a", "ipod"}, {".m4r", "ipod"}, {".mkv", "matroska"},
        {".avi", "avi"}, {".webm", "webm"}, {".mp3", "mp3"},  {".wav", "wav"},  {".flac", "flac"},
    };
    int video = 0;
    int audio = 0;
    for (const PresetryItem* profile : all->profiles()) {
        const QByteArray what = profile->name().toUtf8();
        QVERIFY2(formatOf.contains(profile->extension), what);
        QVERIFY2(formatOf.value(profile->extension) == profile->formatName, what);
        QVERIFY2(hasEncoder(profile->audioCodec) && profile->audioSampleRate > 0 && profile->audioChannels > 0, what);
        if (profile->audioOnly) {
            ++audio;
            QVERIFY2(profile->videoCodec.isEmpty() && profile->width == 0 && profile->height == 0, what);
            QVERIFY2(profile->videoBitrate == 0 && profile->aspectNumerator == 0, what);
        } else {
            ++video;
            QVERIFY2(hasEncoder(profile->videoCodec), what);
            QVERIFY2(profile->width > 0 && profile->height > 0 && profile->width % 2 == 0 && profile->height % 2 == 0,
                     what);
            QVERIFY2(profile->videoBitrate > 0 && profile->aspectNumerator > 0 && profile->aspectDenominator > 0, what);
            // The rate is either -1 or a number of at least 1000, so a plain 25 would fail.
            QVERIFY2(profile->frameRate == -1 || profile->frameRate >= 1000, what);
            // Comparing the two truth values checks both directions: libx264 must be reported as
            // supported, and any other codec in the catalogue must not.
            QVERIFY2(profile->isCUDASupportVideoCodec(profile->videoCodec) == (profile->videoCodec == "libx264"), what);
        }
        // Every built-in profile stands in one group of its kind besides All.
        int homes = 0;
        // rowOf gives -1 for a profile that the group does not hold. Each match adds one, so 0
        // means the profile is missing from its category and 2 means it is listed twice.
        for (const PresetryGroup* group : model.groups())
            homes += group != all && group->rowOf(profile->profileID()) >= 0;
        QVERIFY2(homes == 1, what);
    }
    // The checks in the loop would also pass on a nearly empty catalogue; these minimums rule that
    // out.
    QVERIFY(video >= 15);
    QVERIFY(audio >= 6);

    const PresetryItem* ringtone = model.profileByModelIndex(model.indexByGroupIDAndProfileID(kAllGroup, 35));
    QVERIFY(ringtone);
    QCOMPARE(ringtone->extension, QStringLiteral(".m4r"));
    QVERIFY(ringtone->audioOnly);
    const PresetryItem* import = model.profileByModelIndex(model.indexByGroupIDAndProfileID(kAllGroup, 26));
    QVERIFY(import);
    QCOMPARE(import->extension, QStringLiteral(".m4a"));
    QCOMPARE(import->audioCodec, QStringLiteral("aac"));

    QVERIFY(model.profileByModelIndex(model.defaultVideoIndex()));
    QVERIFY(!model.profileByModelIndex(model.defaultVideoIndex())->audioOnly);
    QVERIFY(model.profileByModelIndex(model.defaultAudioIndex())->audioOnly);
}

void TestPresetry::treeIdsNameGroupAndProfile()
{
    PresetryModel model;
    loadBuiltIn(model, m_dir.path());
    const QModelIndex iphone4 = model.indexByGroupIDAndProfileID(4, 14);
    QVERIFY(iphone4.isValid());
    // The low 16 bits of an index's internal ID hold the profile ID, here 14.
    QCOMPARE(int(iphone4.internalId() & 0xFFFF), 14);
    QCOMPARE(model.data(iphone4).toString(), model.profileByID(14)->name());
    QVERIFY(!model.data(iphone4, Qt::DecorationRole).value<QIcon>().isNull());

    PresetryModelItem* node = model.modelItemByModelIndexID(iphone4.internalId());
    QVERIFY(node);
    QCOMPARE(node->itemKind(), 2);
    // The same profile behind its category row and its row in All.
    PresetryItem* inAll = model.profileByModelIndex(model.indexByGroupIDAndProfileID(kAllGroup, 14));
    // Compares addresses, so both rows must lead to the same object. An edit through one row is
    // then seen through the other, with no copies to keep in step.
    QCOMPARE(static_cast<PresetryModelItem*>(inAll), node);

    const QModelIndex group = iphone4.parent();
    QCOMPARE(model.index(iphone4.row(), 0, group), iphone4);
    QCOMPARE(model.modelItemByModelIndexID(group.internalId())->itemKind(), 1);
    QVERIFY(!model.profileByModelIndex(group));
    QVERIFY(!model.profileByModelIndex(QModelIndex()));
    QVERIFY(!model.modelItemByModelIndexID(quintptr(0x7777) << 16));
    // Profile 60 exists, but in group 6. The lookup has to respect the group and not fall back to
    // the profile ID alone.
    QVERIFY(!model.indexByGroupIDAndProfileID(4, 60).isValid());
}

void TestPresetry::profilesWithoutEncoderAreLeftOut()
{
    const QString database = m_dir.filePath(QStringLiteral("profiles.xml"));
    QFile file(database);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Set 3 names profile 2 as its video default, but no encoder matches that profile's codec.
    // Profile 2 must therefore be dropped, which leaves one profile in All and a video default
    // that leads to none.
    file.write(R"(<presetry>
      <profileset id="3" defaultvideo="2" defaultaudio="1">
        <group id="1" name="All" all="1"/>
        <group id="2" name="Mine">
          <profile id="1" name="Plain" audioonly="1" ext=".wav" format="wav"
                   acodec="pcm_s16le" samplerate="8000" channels="1"/>
          <profile id="2" name="Dream" ext=".xyz" format="mp4" vcodec="no_such_encoder"
                   width="2" height="2" acodec="aac"/>
        </group>
      </profileset>
    </presetry>)");
    file.close();

    PresetryModel model;
    QVERIFY(model.loadProfileFromDB(database, 3, QString(), m_dir.filePath("u.xml"), m_dir.filePath("r.xml")));
    QCOMPARE(model.groupAll()->profileCount(), 1);
    QVERIFY(model.profileByID(1));
    QVERIFY(!model.profileByID(2));
    QVERIFY(!model.profileByModelIndex(model.defaultVideoIndex()));
    // The file has no set 4. The failed load must also clear the model, so nothing of set 3
    // remains.
    QVERIFY(!model.loadProfileFromDB(database, 4, QString(), QString(), QString()));
    QCOMPARE(model.rowCount(), 0);
}

void TestPresetry::defaultProfilePerModelCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("profileId");
    QTest::addColumn<bool>("video");
    // Click-wheel iPods without video take AAC audio.
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 22, 33})
        QTest::addRow("audio-only %d", code) << code << 26 << false;
    // Pairs of model code and expected profile ID: {26, 14} means that code 26 gets profile 14.
    // Several codes may share one profile.
    const QList<QPair<int, int>> video = {
        {14, 4},  {15, 4},  {29, 5},  {16, 2},  {17, 2},  {18, 3},  {19, 3},  {28, 3},  {20, 6},
        {23, 6},  {30, 6},  {32, 1},  {41, 1},  {21, 7},  {24, 7},  {25, 7},  {26, 14}, {35, 14},
        {27, 36}, {40, 40}, {31, 24}, {34, 25}, {37, 39}, {39, 49}, {38, 46}, {42, 45},
    };
    for (const auto& [code, id] : video)
        QTest::addRow("video %d", code) << code << id << true;
    QTest::addRow("unknown 36") << 36 << 0 << false;
    QTest::addRow("unknown 0") << 0 << 0 << false;
}

void TestPresetry::defaultProfilePerModelCode()
{
    QFETCH(int, code);
    QFETCH(int, profileId);
    QFETCH(bool, video);
    PresetryModel model;
    loadBuiltIn(model, m_dir.path());
    QCOMPARE(model.defaultProfileIDByModelCode(code), profileId);
    const PresetryItem* profile = model.profileByModelIndex(model.defaultIndexByModelCode(code));
    // An ID of 0 stands for no default and must come with an index that leads to no profile; any
    // other ID must lead to one.
    QCOMPARE(profile != nullptr, profileId != 0);
    if (profile && video) {
        QVERIFY(!profile->audioOnly);
        QCOMPARE(profile->videoCodec, QStringLiteral("libx264"));
        QCOMPARE(profile->audioCodec, QStringLiteral("aac"));
    } else if (profile) {
        QVERIFY(profile->audioOnly);
    }
}

// Takes one user profile through its whole life. The first model creates it through the dialog, a
// second one reads it from disk and deletes it, and a third confirms that the deletion was written
// as well.
void TestPresetry::userProfileIsSavedReloadedAndDeleted()
{
    QTemporaryDir folder;
    PresetryModel model;
    loadBuiltIn(model, folder.path());

    // Made through the settings dialog, as the user does.
    PresetrySettingDlg dialog;
    dialog.init(&model, model.indexByGroupIDAndProfileID(4, 14));
    dialog.findChild<QSpinBox*>("spinWidth")->setValue(1024);
    dialog.findChild<QSpinBox*>("spinHeight")->setValue(576);
    dialog.findChild<QLineEdit*>("edtProfileName")->setText(QStringLiteral("My iPhone"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnSaveAs"), Qt::LeftButton);
    const QModelIndex created = dialog.selectedItemIndex();
    const PresetryItem* mine = model.profileByModelIndex(created);
    QVERIFY(mine);
    QVERIFY(mine->isUserDefined());
    QCOMPARE(mine->name(), QStringLiteral("My iPhone"));
    QCOMPARE(created.parent().data(PresetryModel::GroupIdRole).toInt(), int(PresetryModel::UserGroupID));
    // The built-in profile it started from is untouched.
    QCOMPARE(model.profileByID(14)->width, 1280);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The item belongs to the first model, so the ID is what identifies the profile in the models
    // loaded later.
    const int id = mine->profileID();

    PresetryModel reloaded;
    loadBuiltIn(reloaded, folder.path());
    const PresetryItem* again = reloaded.profileByID(id);
    QVERIFY(again);
    QVERIFY(again->isUserDefined());
    QCOMPARE(again->width, 1024);
    QCOMPARE(again->height, 576);
    QCOMPARE(again->extension, QStringLiteral(".mp4"));
    QCOMPARE(again->options, model.profileByID(14)->options);
    QCOMPARE(reloaded.groupByID(PresetryModel::RecentGroupID)->profileAt(0), again);

    // Those who fall back to the default on the signal must not get the
    // deleted profile back.
    const QModelIndex doomed = reloaded.indexByGroupIDAndProfileID(PresetryModel::UserGroupID, id);
    // Makes the profile the default, so that its deletion also has to replace the default.
    reloaded.setDefaultIndex(doomed);
    QModelIndex defaultAtSignal = doomed;
    // The lambda reads the default while the signal is being sent. Reading it after
    // deleteUserProfile returned would not show whether the default was replaced in time.
    connect(&reloaded, &PresetryModel::userprofileDelete, this, [&] { defaultAtSignal = reloaded.defaultIndex(); });
    QSignalSpy deleted(&reloaded, &PresetryModel::userprofileDelete);
    QVERIFY(!reloaded.deleteUserProfile(reloaded.indexByGroupIDAndProfileID(kAllGroup, 14)));
    QCOMPARE(deleted.count(), 0);
    QVERIFY(reloaded.deleteUserProfile(doomed));
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(int(deleted.at(0).at(0).value<QModelIndex>().internalId() & 0xFFFF), id);
    QVERIFY(reloaded.profileByModelIndex(defaultAtSignal));
    QVERIFY(reloaded.profileByModelIndex(defaultAtSignal)->profileID() != id);
    QVERIFY(!reloaded.profileByID(id));
    QCOMPARE(reloaded.groupByID(PresetryModel::RecentGroupID)->rowOf(id), -1);

    PresetryModel third;
    loadBuiltIn(third, folder.path());
    QVERIFY(!third.profileByID(id));
    QCOMPARE(third.groupByID(PresetryModel::UserGroupID)->profileCount(), 0);
}

void TestPresetry::inputFilterFollowsTheDemuxers_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("accepted");
    for (const char* extension :
         {"mp4", "mkv", "avi", "mp3", "flac", "wav", "MP4", "m4a", "mov", "vob", "m2ts", "oga", "opus", "ogv"})
        QTest::newRow(extension) << QString::fromLatin1(extension) << true;
    for (const char* extension : {"txt", "exe", "srt", ""})
        QTest::newRow(extension[0] ? extension : "empty") << QString::fromLatin1(extension) << false;
}

void TestPresetry::inputFilterFollowsTheDemuxers()
{
    QFETCH(QString, extension);
    QFETCH(bool, accepted);
    FfFileInputFilter filter;
    QVERIFY(filter.loadFileInputFilterFromDB(QString(), 1));
    QCOMPARE(filter.isInputFileExtSupported(extension), accepted);
    // The space after the extension keeps a short one from matching the start of a longer one:
    // "*.mp " is not found in "*.mp4 ". The filter string lists lower case, so MP4 is lowered
    // before the search.
    QCOMPARE(filter.openFileInputfilterString().contains(QStringLiteral("*.") + extension.toLower() + QLatin1Char(' ')),
             accepted);
}

void TestPresetry::inputFilterKeepsTheFirstSetWhenALoadFails()
{
    FfFileInputFilter filter;
    // No set has this ID. The filter has had no successful load at this point and still has to
    // answer from the set it started with.
    QVERIFY(!filter.loadFileInputFilterFromDB(QString(), 999999));
    QVERIFY(filter.isInputFileExtSupported(QStringLiteral("mkv")));
    QVERIFY(!filter.isInputFileExtSupported(QStringLiteral("txt")));
}

void TestPresetry::inputFilterAnswersWorkersWhileReloading()
{
    FfFileInputFilter filter;
    std::atomic<bool> stop {false};
    // Counts wrong answers until told to stop. A reload that emptied the set before refilling it
    // would let a worker see mkv refused. The lambda refers to locals, so the workers must end
    // before the test does.
    const auto worker = [&] {
        int wrong = 0;
        while (!stop) {
            wrong += !filter.isInputFileExtSupported(QStringLiteral("mkv"));
            wrong += filter.isInputFileExtSupported(QStringLiteral("txt"));
        }
        return wrong;
    };
    QList<QFuture<int>> workers;
    for (int n = 0; n < 4; ++n)
        workers.append(QtConcurrent::run(worker));
    for (int n = 0; n < 50; ++n)
        QVERIFY(filter.loadFileInputFilterFromDB(QString(), 1));
    // Must come before result(), which waits for a worker that would otherwise loop forever.
    stop = true;
    for (QFuture<int>& future : workers)
        QCOMPARE(future.result(), 0);
}

void TestPresetry::boxSelectionRoundTrips()
{
    QTemporaryDir folder;
    PresetryModel model;
    loadBuiltIn(model, folder.path());
    PresetryBox box;
    box.setShowMode(PresetryBox::ReportMode);
    // Set up before the model is given to the box, so the zero below proves that the initial
    // choice sends no signal.
    QSignalSpy changed(&box, &PresetryBox::currentItemIndexChanged);
    const QModelIndex iphone4 = model.indexByGroupIDAndProfileID(4, 14);
    box.setProfileModel(&model, iphone4);
    QCOMPARE(box.currentItemIndex(), iphone4);
    QCOMPARE(changed.count(), 0);

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    auto* tree = box.findChild<QTreeView*>("presetryTree");
    QVERIFY(tree && tree->isVisible());
    QVERIFY(tree->isExpanded(iphone4.parent()));
    QCOMPARE(tree->currentIndex(), iphone4);

    // A click on a group row opens it and chooses nothing.
    const QModelIndex general = model.indexByGroupIDAndProfileID(6, 60).parent();
    // A row outside the viewport cannot be clicked, so it is scrolled into view before its
    // rectangle is taken.
    tree->scrollTo(general);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(general).center());
    QVERIFY(tree->isExpanded(general));
    QCOMPARE(changed.count(), 0);

    const QModelIndex mp4 = model.indexByGroupIDAndProfileID(6, 60);
    tree->scrollTo(mp4);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(mp4).center());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), mp4);
    QCOMPARE(box.currentItemIndex(), mp4);
    QVERIFY(!tree->isVisible());
    QCOMPARE(model.groupByID(PresetryModel::RecentGroupID)->profileAt(0), model.profileByID(60));

    PresetryModel other;
    loadBuiltIn(other, folder.path());
    // The index names the same group and profile but belongs to another model, so the box has to
    // ignore it. Setting the current index again must not signal either, and the count stays at 1.
    box.setCurrentItemIndex(other.indexByGroupIDAndProfileID(4, 14));
    QCOMPARE(box.currentItemIndex(), mp4);
    box.setCurrentItemIndex(mp4);
    QCOMPARE(changed.count(), 1);
}

QTEST_MAIN(TestPresetry)
#include "test_presetry.moc"
