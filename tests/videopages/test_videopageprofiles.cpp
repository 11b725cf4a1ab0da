/*
 * Checks how a video page's profile handling ties together a profile box, a profile model, the
 * list model of clips and the settings. Each test builds a page, calls initProfiles() to load the
 * catalogue and choose a start profile, then changes the box, the default or the catalogue and
 * compares ids on all sides. The profile defaults live in process-wide state, so init() gives each
 * run a new settings file and no profile folder, and cleanup() resets the test seam. main() must
 * name the product's profiles before the application object is created. Dialogs and message boxes
 * are answered through responders, so nothing waits for a user.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

#include "codeclinerecords.h"
#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "presetrybox.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "presetrysettingdlg.h"
#include "zuresourcemgr.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "productfile.h"
#include "tests/videolib/videolistfixture.h"
#include "videopages/ffvideoform.h"
#include "videopages/optiondialog.h"
#include "videopages/videopageprofiles.h"

namespace {

// init() hands this list to the model as it stands, with no count; the null entry marks its end.
const char* const kColumns[] = {FfVideoModelItem::ffvideo_column_name, FfVideoModelItem::ffvideo_column_profile,
                                nullptr};

// The product's profile (6, 63) and defaults, all of encoders FFmpeg always has.
constexpr int kProductGroup = 6;
constexpr int kProductProfile = 63;
// main() names 7 and 72 as the default sound profile. The pair 7 and 26 is what the process-wide
// convert index is expected to hold once a page is set up.
constexpr int kAudioGroup = 7;
constexpr int kWavProfile = 72;
constexpr int kAacProfile = 26;

// A video page as far as its profiles go: the page, its box, its profiles.
struct Page
{
    // Members are initialised in the order they are declared, so widget has to stay first and box
    // second: box is built from widget.get(), and profiles from both. The two raw pointers are not
    // deleted here; they go with widget, which makes destroying a Page the way to destroy its
    // profiles.
    Page()
        : widget(std::make_unique<QWidget>())
        , box(new PresetryBox(widget.get()))
        , profiles(new VideoPageProfiles(box, widget.get()))
    {
    }
    std::unique_ptr<QWidget> widget;
    PresetryBox* box;
    VideoPageProfiles* profiles;
};

// An invalid index yields an empty QVariant and so 0, which makes a missing profile show up as a
// failed comparison rather than a crash.
int profileId(const QModelIndex& index)
{
    return index.data(PresetryModel::ProfileIdRole).toInt();
}

int groupId(const QModelIndex& index)
{
    return index.data(PresetryModel::GroupIdRole).toInt();
}

// The maps file lists the path of every shared library loaded into the process, so the library's
// name appears in it once it is mapped. The answer is also false where the file cannot be opened.
bool ffmpegMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libavformat");
}

// A probe record of a 10 s clip: with picture and sound, or picture only.
AVFileMediaInfo clipInfo(bool sound)
{
    return videolistfixture::videoProbe(10.0, QSize(640, 480), sound);
}

// Has to run before a page's initProfiles(), which is when the catalogue is read. The folder is
// made again each time because init() removes it. The file is closed when the function returns, so
// the page that follows reads the whole text. A failing QVERIFY leaves just this helper, not the
// test that called it.
void writeCatalogue(const QByteArray& xml)
{
    const QString path = ZuResourceMgr::instance()->profileFilePath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml);
}

// A catalogue without the product's groups and without a default.
const QByteArray kSmallCatalogue = R"(<?xml version="1.0"?>
<presetry><profileset id="1" name="Small">
  <group id="10" name="Mine">
    <profile id="100" name="First" ext=".avi" format="avi" vcodec="mpeg4" width="320" height="240"
             vbitrate="400000" fps="25000" aspect="4:3" acodec="ac3" samplerate="44100" abitrate="128000" channels="2"/>
  </group>
  <group id="11" name="Theirs">
    <profile id="101" name="Second" ext=".avi" format="avi" vcodec="mpeg4" width="640" height="480"
             vbitrate="800000" fps="25000" aspect="4:3" acodec="ac3" samplerate="44100" abitrate="128000" channels="2"/>
  </group>
</profileset></presetry>
)";

}  // namespace

// The page profiles on the built-in catalogue (or one written to the
// profile file), in a product whose profile is (6, 63).
class TestVideoPageProfiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pageSetsItsProfilesUpWhenFirstShown();

    void startProfileIsTheRememberedOne_data();
    void startProfileIsTheRememberedOne();
    void processWideProfilesGoWithTheirPage();
    void currentProfileIsAlwaysAProfile();
    void unreadableCatalogueIsReportedOnce();
    void boxChangeFollowsTheCurrentItem_data();
    void boxChangeFollowsTheCurrentItem();
    void settingsDialog_data();
    void settingsDialog();
    void deletedProfileLeavesTheBox();

private:
    FfVideoItem* addClip(Page& page, bool sound, const QModelIndex& profile);
    QModelIndex profileIndex(Page& page, int group, int profile) const;

    // Holds the settings files of all runs and is the folder of the clip paths; it is removed with
    // the test object.
    QTemporaryDir m_dir;
    // Counts the runs so that each gets its own settings file name.
    int m_files = 0;
    // Made in init() and dropped in cleanup(), so no clip or profile model is carried from one
    // data row to the next.
    std::unique_ptr<FfVideoModel> m_model;
};

// Qt Test calls this before every test function and again before every data row, so each row
// starts from the same state.
void TestVideoPageProfiles::init()
{
    QVERIFY(m_dir.isValid());
    // The counter is raised first, so the files are settings1.ini, settings2.ini and so on. A
    // profile remembered by one row therefore cannot become the start profile of the next.
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings%1.ini").arg(++m_files)));
    // A catalogue left by writeCatalogue() would replace the built-in one in the tests that
    // follow.
    QDir(QFileInfo(ZuResourceMgr::instance()->profileFilePath()).path()).removeRecursively();
    // With an answer ready, a warning is recorded for ZuTestSeam::messages() and does not hold up
    // the run.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    m_model = std::make_unique<FfVideoModel>();
    m_model->setShownColumns(kColumns);
}

// The pages are locals of the test functions and are already gone here, so the model is dropped
// after the pages that were attached to it.
void TestVideoPageProfiles::cleanup()
{
    m_model.reset();
    ZuTestSeam::reset();
}

// Adds a probed clip to m_model and makes it the page's current item, which is what ties later box
// changes to it. Returns null when the file was not added, and then the current item is left as it
// was. The two names keep a clip with sound and one without apart.
FfVideoItem* TestVideoPageProfiles::addClip(Page& page, bool sound, const QModelIndex& profile)
{
    FfVideoItem* item = videolistfixture::addProbedFile(*m_model, m_dir.filePath(sound ? "clip.mp4" : "silent.mp4"),
                                                        profile, clipInfo(sound));
    if (!item)
        return nullptr;
    page.profiles->setCurrentItem(item);
    return item;
}

QModelIndex TestVideoPageProfiles::profileIndex(Page& page, int group, int profile) const
{
    return page.profiles->profileModel()->indexByGroupIDAndProfileID(group, profile);
}

// Attached while the main window builds its pages, a page loads neither its
// catalogue nor FFmpeg until it is shown.
void TestVideoPageProfiles::pageSetsItsProfilesUpWhenFirstShown()
{
    FfVideoForm page;
    page.setFfVideoModel(m_model.get());
    // These two checks need to come before show(), since showing the page is what loads the
    // catalogue.
    QVERIFY(!m_model->profileModel());
    QVERIFY(!ffmpegMapped());
    page.show();
    QVERIFY(m_model->profileModel());
    QCOMPARE(m_model->profileModel(), page.profiles()->profileModel());
    QCOMPARE(profileId(page.currentProfileIndex()), kProductProfile);

    OptionDialog* shown = nullptr;
    // The responder stands in for running the dialog: it notes the content widget and answers
    // Rejected. The noted pointer is tested for null afterwards and not followed, as the dialog
    // may be gone by then.
    ZuTestSeam::setDialogResponder([&](QDialog*, QWidget* content) {
        shown = qobject_cast<OptionDialog*>(content);
        return int(QDialog::Rejected);
    });
    page.onActionOptionsClicked();
    QVERIFY(shown);
}

void TestVideoPageProfiles::startProfileIsTheRememberedOne_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("profile");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<int>("startGroup");
    QTest::addColumn<int>("startProfile");
    QTest::addColumn<bool>("settingsTaken");
    QTest::newRow("nothing remembered") << 0 << 0 << QString() << kProductGroup << kProductProfile << false;
    QTest::newRow("group 0") << 0 << kWavProfile << QStringLiteral("pcm") << kProductGroup << kProductProfile << false;
    QTest::newRow("profile beyond the ids")
        << kAudioGroup << 70000 << QStringLiteral("pcm") << kProductGroup << kProductProfile << false;
    // Profile 72 does exist, but not in group 99. The remembered pair counts as a whole, so the
    // start falls back to (6, 63) instead of finding 72 in another group.
    QTest::newRow("unknown group") << 99 << kWavProfile << QStringLiteral("pcm") << kProductGroup << kProductProfile
                                   << false;
    QTest::newRow("remembered with settings")
        << kAudioGroup << kWavProfile << QStringLiteral("pcm") << kAudioGroup << kWavProfile << true;
    // An empty second text means that no settings were stored with the profile: the profile is
    // still chosen, but it keeps the values of the catalogue.
    QTest::newRow("remembered without settings")
        << kAudioGroup << kWavProfile << QString() << kAudioGroup << kWavProfile << false;
}

void TestVideoPageProfiles::startProfileIsTheRememberedOne()
{
    QFETCH(int, group);
    QFETCH(int, profile);
    QFETCH(QString, text2);
    QFETCH(int, startGroup);
    QFETCH(int, startProfile);
    QFETCH(bool, settingsTaken);
    // Has to be stored before initProfiles(), which picks the start profile. The numbers 11 to 17
    // all differ, so a value that lands in the wrong place would not compare equal below.
    ZuSettings::instance()->setRegisterProfile(group, profile, QStringLiteral("none"), 11, 12, 13, 14, 15, 16, text2,
                                               48000, 17, 1);
    Page page;
    page.profiles->initProfiles(m_model.get());
    const QModelIndex start = page.box->currentItemIndex();
    QCOMPARE(qMakePair(groupId(start), profileId(start)), qMakePair(startGroup, startProfile));
    QCOMPARE(page.profiles->profileModel()->defaultIndex(), start);

    // The same profile is examined in every row, also where the start fell back to 63: a rejected
    // pair must not leave its settings on profile 72 either.
    const PresetryItem* wav = page.profiles->profileModel()->profileByID(kWavProfile);
    QString text1;
    QString second;
    int v[6];
    int e[3];
    wav->settings(text1, v[0], v[1], v[2], v[3], v[4], v[5], second, e[0], e[1], e[2]);
    // The whole condition is compared with the flag, so one check serves both cases: with
    // settingsTaken all the sampled values must have arrived, and without it at least one must
    // differ.
    QCOMPARE(text1 == QLatin1String("none") && v[0] == 11 && v[5] == 16 && second == text2 && e[0] == 48000,
             settingsTaken);
    if (!settingsTaken)
        QCOMPARE(wav->audioCodec, QStringLiteral("pcm_s16le"));
}

void TestVideoPageProfiles::processWideProfilesGoWithTheirPage()
{
    // Held by pointer because the test destroys the pages one at a time to see what each leaves
    // behind.
    auto first = std::make_unique<Page>();
    first->profiles->initProfiles(m_model.get());
    PresetryModel* profiles = first->profiles->profileModel();
    QCOMPARE(defaultConvertProfileModel.data(), profiles);
    QCOMPARE(qMakePair(groupId(defaultConvertProfileIndex), profileId(defaultConvertProfileIndex)),
             qMakePair(kAudioGroup, kAacProfile));
    QCOMPARE(m_model->profileModel(), profiles);
    QCOMPARE(m_model->fileInputFilter(), first->profiles->inputFilter());
    QCOMPARE(profileId(profiles->defaultVideoIndex()), kProductProfile);
    QCOMPARE(profileId(profiles->defaultAudioIndex()), kWavProfile);

    // The page set up last provides them.
    FfVideoModel other;
    // This page uses a list model of its own, declared before it so that the model is still there
    // when the page goes.
    auto second = std::make_unique<Page>();
    second->profiles->initProfiles(&other);
    QCOMPARE(defaultConvertProfileModel.data(), second->profiles->profileModel());
    second.reset();
    // The first page is still alive at this point, yet it does not take the process-wide role
    // back: both defaults are empty until another page is set up.
    QVERIFY(!defaultConvertProfileModel);
    QVERIFY(!defaultConvertProfileIndex.isValid());
    QVERIFY(!other.profileModel());
    QVERIFY(!other.fileInputFilter());

    // The list model outlives its page.
    first.reset();
    QVERIFY(!m_model->profileModel());
    QVERIFY(!m_model->fileInputFilter());
}

void TestVideoPageProfiles::currentProfileIsAlwaysAProfile()
{
    Page page;
    page.profiles->initProfiles(m_model.get());
    PresetryModel* profiles = page.profiles->profileModel();
    QCOMPARE(page.profiles->currentProfileIndex(), page.box->currentItemIndex());
    // Empties the box so that the answer has to come from the model's default. The steps below
    // then take that away too, which walks through the fallbacks in order: box, default, product's
    // profile, first profile.
    page.box->setCurrentItemIndex(QModelIndex());
    profiles->setDefaultIndex(profileIndex(page, kAudioGroup, kWavProfile));
    QCOMPARE(profileId(page.profiles->currentProfileIndex()), kWavProfile);
    // A top-level row is a valid index but not a profile, so it must be passed over in favour of
    // the product's pair (6, 63).
    profiles->setDefaultIndex(profiles->index(0, 0));
    QCOMPARE(qMakePair(groupId(page.profiles->currentProfileIndex()), profileId(page.profiles->currentProfileIndex())),
             qMakePair(kProductGroup, kProductProfile));

    // A catalogue without the product's profile and without a default: its first profile.
    writeCatalogue(kSmallCatalogue);
    Page small;
    small.profiles->initProfiles(m_model.get());
    QCOMPARE(profileId(small.box->currentItemIndex()), 100);
    small.box->setCurrentItemIndex(QModelIndex());
    small.profiles->profileModel()->setDefaultIndex(QModelIndex());
    const QModelIndex current = small.profiles->currentProfileIndex();
    // Two pages are alive here, each with a profile model. The index has to belong to this page's
    // own model, which equal ids alone would not show.
    QCOMPARE(current.model(), small.profiles->profileModel());
    QCOMPARE(qMakePair(groupId(current), profileId(current)), qMakePair(10, 100));
}

void TestVideoPageProfiles::unreadableCatalogueIsReportedOnce()
{
    // The text breaks off inside an attribute value, so it is not well-formed XML and cannot be
    // parsed.
    writeCatalogue("<presetry><profileset id=\"1\"><group id=\"10\" name=\"cut");
    Page first;
    first.profiles->initProfiles(m_model.get());
    Page second;
    // A page may be set up without a list model. The catalogue is as unreadable as for the first
    // page, but the count below stays at 1.
    second.profiles->initProfiles(nullptr);
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    const ZuMessageRequest said = ZuTestSeam::messages().first();
    QCOMPARE(said.kind, ZuMessageKind::Warning);
    QVERIFY(said.text.contains(ZuResourceMgr::instance()->profileFilePath()));
    QVERIFY(said.text.contains(QStringLiteral("built-in profiles are used instead")));
    // The built-in catalogue stands in: the product's profile is there.
    for (Page* page : {&first, &second})
        QCOMPARE(profileId(page->box->currentItemIndex()), kProductProfile);
}

void TestVideoPageProfiles::boxChangeFollowsTheCurrentItem_data()
{
    QTest::addColumn<int>("item");  // 0 none, 1 with sound, 2 without sound
    QTest::addColumn<bool>("sync");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("itemProfile");
    QTest::addColumn<int>("defaultProfile");
    QTest::addColumn<int>("boxProfile");
    // Without a clip nothing can refuse the choice, so 72 becomes the default as well. The item
    // column is 0 here and is not compared.
    QTest::newRow("no item") << 0 << true << kWavProfile << 0 << kWavProfile << kWavProfile;
    QTest::newRow("item takes it") << 1 << true << kWavProfile << kWavProfile << kWavProfile << kWavProfile;
    // Sound only from a clip without sound: the box goes back, the default stays.
    QTest::newRow("item refuses") << 2 << true << kWavProfile << kProductProfile << kProductProfile << kProductProfile;
    // With syncing off the box shows 72, while the clip and the default both stay at 63.
    QTest::newRow("set by the page") << 1 << false << kWavProfile << kProductProfile << kProductProfile << kWavProfile;
}

void TestVideoPageProfiles::boxChangeFollowsTheCurrentItem()
{
    QFETCH(int, item);
    QFETCH(bool, sync);
    QFETCH(int, chosen);
    QFETCH(int, itemProfile);
    QFETCH(int, defaultProfile);
    QFETCH(int, boxProfile);
    Page page;
    page.profiles->initProfiles(m_model.get());
    // The clip starts with the profile the box shows, 63, so any change to 72 comes from the box
    // change below.
    FfVideoItem* clip = item ? addClip(page, item == 1, page.box->currentItemIndex()) : nullptr;
    QVERIFY(!item || clip);
    page.profiles->setProfileSyncEnabled(sync);
    page.box->setCurrentItemIndex(profileIndex(page, kAudioGroup, chosen));
    QVERIFY(page.profiles->isProfileSyncEnabled() == sync);
    if (clip)
        QCOMPARE(profileId(clip->profileIndex()), itemProfile);
    QCOMPARE(profileId(page.profiles->profileModel()->defaultIndex()), defaultProfile);
    QCOMPARE(profileId(page.box->currentItemIndex()), boxProfile);
}

void TestVideoPageProfiles::settingsDialog_data()
{
    QTest::addColumn<bool>("sound");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("chosenGroup");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("boxProfile");
    // The width the clip is left with: 640 when nothing was taken over, 480 after the edit, and 0
    // for the sound-only profile.
    QTest::addColumn<int>("itemWidth");
    // The product's profile is 640 wide; the dialog edits it to 480. The
    // other profile is sound only.
    QTest::newRow("cancelled") << true << false << kProductGroup << kProductProfile << kProductProfile << 640;
    QTest::newRow("same profile") << true << true << kProductGroup << kProductProfile << kProductProfile << 480;
    QTest::newRow("another profile") << true << true << kAudioGroup << kWavProfile << kWavProfile << 0;
    // A clip without sound cannot take it: the dialog does not close.
    QTest::newRow("refused by the item") << false << true << kAudioGroup << kWavProfile << kProductProfile << 640;
}

void TestVideoPageProfiles::settingsDialog()
{
    QFETCH(bool, sound);
    QFETCH(bool, accept);
    QFETCH(int, chosenGroup);
    QFETCH(int, chosen);
    QFETCH(int, boxProfile);
    QFETCH(int, itemWidth);
    Page page;
    page.profiles->initProfiles(m_model.get());
    FfVideoItem* clip = addClip(page, sound, page.box->currentItemIndex());
    QVERIFY(clip);
    int shown = 0;
    // Plays the user inside the settings dialog: picks a profile in its box, edits the width if
    // that is profile 63, and clicks Ok or Cancel. The widgets are found by object name, so
    // renaming them in the dialog breaks this lookup. Any other dialog is rejected and not
    // counted.
    ZuTestSeam::setDialogResponder([&](QDialog*, QWidget* content) {
        auto* dialog = qobject_cast<PresetrySettingDlg*>(content);
        if (!dialog)
            return int(QDialog::Rejected);
        ++shown;
        dialog->findChild<PresetryBox*>(QStringLiteral("cmbProfile"))
            ->setCurrentItemIndex(profileIndex(page, chosenGroup, chosen));
        if (chosen == kProductProfile)
            dialog->findChild<QSpinBox*>(QStringLiteral("spinWidth"))->setValue(480);
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        // The answer is the same in every row, so the different outcomes come from the button that
        // was clicked.
        return int(QDialog::Rejected);
    });
    page.profiles->onBtnProfileSettingClicked();
    QCOMPARE(shown, 1);
    QCOMPARE(profileId(page.box->currentItemIndex()), boxProfile);
    QCOMPARE(profileId(clip->profileIndex()), boxProfile);
    QCOMPARE(profileId(page.profiles->profileModel()->defaultIndex()), boxProfile);
    QCOMPARE(clip->output(0, false)->width, itemWidth);
}

// The profile is compared whichever group shows it, and the profile new
// items get never stays a deleted one.
void TestVideoPageProfiles::deletedProfileLeavesTheBox()
{
    Page page;
    page.profiles->initProfiles(m_model.get());
    PresetryModel* profiles = page.profiles->profileModel();
    // An item with id 0 and no name that just carries the values; the two user profiles made from
    // it get their own ids, which is how they are told apart below.
    PresetryItem values(0, QString());
    values.copyValuesFrom(*profiles->profileByID(kProductProfile));
    const QModelIndex mine = profiles->addUserProfile(QStringLiteral("Mine"), values);
    const QModelIndex theirs = profiles->addUserProfile(QStringLiteral("Theirs"), values);
    QVERIFY(mine.isValid() && theirs.isValid());
    // The profile is now listed in two groups, so two different indexes carry the same profile id.
    profiles->addRecentUsed(mine);
    page.box->setCurrentItemIndex(mine);
    FfVideoItem* clip = addClip(page, true, mine);
    QVERIFY(clip);
    QCOMPARE(profileId(profiles->defaultIndex()), profileId(mine));

    // The index is looked up again by id because the model has changed since theirs was returned.
    // Deleting the other profile must leave the box on mine.
    QVERIFY(profiles->deleteUserProfile(
        profiles->indexByGroupIDAndProfileID(PresetryModel::UserGroupID, profileId(theirs))));
    QCOMPARE(profileId(page.box->currentItemIndex()), profileId(mine));

    const QModelIndex recent = profiles->indexByGroupIDAndProfileID(PresetryModel::RecentGroupID, profileId(mine));
    QVERIFY(recent.isValid());
    // Deleted through the recent group, although box and clip were set through the index from
    // addUserProfile(). Box, default and clip must all fall back to 63, which holds only if they
    // compare profile ids and not indexes.
    QVERIFY(profiles->deleteUserProfile(recent));
    QCOMPARE(profileId(page.box->currentItemIndex()), kProductProfile);
    QCOMPARE(profileId(profiles->defaultIndex()), kProductProfile);
    QCOMPARE(profileId(clip->profileIndex()), kProductProfile);
    QCOMPARE(profileId(page.profiles->currentProfileIndex()), kProductProfile);
}

int main(int argc, char** argv)
{
    // Declared before the application and the test object, so the folder with the product file is
    // removed after both are gone. If the product file cannot be put to use, the run ends with 1
    // before any test starts.
    QTemporaryDir folder;
    if (!useProductFile(folder.path(),
                        "profile_group_id=6\nprofile_item_id=63\nvideo_profile_group_id=6\nvideo_profile_item_id=63\n"
                        "audio_profile_group_id=7\naudio_profile_item_id=72\n"))
        return 1;
    QApplication app(argc, argv);
    TestVideoPageProfiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_videopageprofiles.moc"
