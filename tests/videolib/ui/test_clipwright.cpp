/*
 * Drives the clip editor widget through its real controls and checks that what is set on screen
 * matches the edited input and, once accepted, the row it came from. Most editor tests add a row
 * of generated media, open it with Init on a page number, change widgets found by object name, and
 * read editedInput() before anything is written; GetEditParams then copies the edits into the row.
 * A few tests skip the form and check the size, volume and font rules or the preview setup
 * directly. The media and profiles are made once and shared, while the model and the editor are
 * new for each test. File, font, colour and message dialogs are answered by responders installed
 * in ZuTestSeam.
 */
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

#include "clipwright.h"
#include "codeclinerecords.h"
#include "ffeditpreviewsetup.h"
#include "ffeditrules.h"
#include "ffmediainputitem.h"
#include "ffwatermarkhelper.h"
#include "mediagen.h"
#include "zusettings.h"
#include "zuslider.h"
#include "zutestseam.h"
#include "zuvideooperationviewer.h"

#include "editorfixture.h"

using editorfixture::child;

namespace {

QTime clockTime(int seconds)
{
    // addSecs wraps at midnight, so this holds for 0 to 86399 seconds; the clips here last a few
    // seconds.
    return QTime(0, 0, 0, 0).addSecs(seconds);
}

int seconds(const QTimeEdit* edit)
{
    // Milliseconds are dropped, so a field holding 2.5 s reads as 2. Tests that care about the
    // fraction compare editedInput() instead.
    const QTime t = edit->time();
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

COOutput outputOf(QSize frame, int aspectNumerator, int aspectDenominator, int audioOnly = 0)
{
    // Fields not set here keep the defaults of COOutput, so the rules under test must depend on
    // the frame, the aspect and the audio flag alone.
    COOutput output;
    output.width = frame.width();
    output.height = frame.height();
    output.aspectNumerator = aspectNumerator;
    output.aspectDenominator = aspectDenominator;
    output.audioOnly = audioOnly;
    return output;
}

// The edits one row of changesAreNoticed makes.
enum Edit {
    NoEdit,
    WatermarkTopOnly,
    Brightness,
    Deinterlace,
    TrimStart,
    CropLeft,
    ZoomMode,
    KeepAspectOff,
    AspectRuleWhileKept,
    AspectRuleWhileFree,
    PictureModeWithoutPicture,
    WatermarkText,
};

}  // namespace

// Qt Test runs initTestCase once, and init and cleanup around each test function and each of its
// data rows. A slot named after a test with _data appended fills that test's table and is not run
// as a test itself.
class TestClipwright : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void volumeSurvivesEveryPercentage();
    void previewVolumeFollowsTheSound_data();
    void previewVolumeFollowsTheSound();
    void watermarkSizes_data();
    void watermarkSizes();
    void previewScalesTheWatermarkToTheRenderedView();
    void olderFontWeightsReadAsTheirNames();
    void cropStaysInsideTheFrame();
    void keptAspectShowsTheViewersSide();
    void trimSnapsToWholeSeconds_data();
    void trimSnapsToWholeSeconds();
    void partSecondAtTheEndIsKept();
    void changesAreNoticed_data();
    void changesAreNoticed();
    void removedRowCountsAsUnchanged();
    void textWatermarkIsDrawnAsTyped();
    void emptyTextLeavesNoWatermark();
    void cancelledEditLeavesTheRowsPicture();
    void draggedWatermarkLandsWhereItWasDropped();
    void fontAndColourPickersAnswerThroughTheSeam();
    void pictureWatermarkIsAQuarterAtMost();
    void unreadablePictureIsNamedAsPlainText();
    void audioModeKeepsEffectAndTrim();
    void languageChangeKeepsTheChoices();
    void notLoadedEditorWritesNothing();

private:
    // Files live in the temporary directory, which is removed with the test object.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QModelIndex row(const QString& file, const QModelIndex& profile);
    QModelIndex row(const QString& file) { return row(file, m_profile); }
    // The lookup ends the whole run through qFatal when the name or the type does not match, so
    // callers use the result without a null check. Renaming a widget in the form therefore stops
    // the run at the first test that asks for it.
    template <class T> T* w(const char* name) const { return child<T>(m_editor.get(), name); }
    FfVideoModelItem* item(const QModelIndex& index) const { return m_model->itemByModelIndex(index); }
    void typeText(const QString& text);

    // Members are destroyed in reverse order, so the editor goes before the model, the model
    // before the profiles it points to, and the directory with the media last.
    QTemporaryDir m_dir;
    PresetryModel m_profiles;
    // A QModelIndex does not follow its row when rows move, so both profiles are added in
    // initTestCase and the profile model is left alone afterwards.
    QModelIndex m_profile;      // 320 x 240, 4:3
    QModelIndex m_wideProfile;  // 720 x 480 shown 16:9
    std::unique_ptr<FfVideoModel> m_model;
    std::unique_ptr<Clipwright> m_editor;
};

void TestClipwright::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Redirected before any editor exists, so the tests neither read nor change the user's own
    // settings.
    ZuSettings::setSettingsFileForTesting(path("settings.ini"));
    QString error;
    // The lengths are in milliseconds. The 4 s clip has whole seconds for the snapping tests and
    // 640 x 480 square pixels for the crop tests; the 2.5 s one exists for the fraction at its
    // end.
    QVERIFY2(mediagen::writeVideo(path("clip.mp4"), 4000, QSize(640, 480), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(path("part.mp4"), 2500, QSize(320, 240), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("tone.wav"), 3000, 440, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writePicture(path("big.png"), QSize(2000, 1000), Qt::blue, QString(), &error),
             qPrintable(error));
    // Profiles come from files in the temporary directory, so the user profiles added next are
    // stored away from real ones.
    QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), path("u.xml"), path("r.xml")));
    m_profile = editorfixture::addAviProfile(m_profiles, QStringLiteral("AVI 4:3"), QSize(320, 240), 4, 3);
    m_wideProfile = editorfixture::addAviProfile(m_profiles, QStringLiteral("AVI 16:9"), QSize(720, 480), 16, 9);
    QVERIFY(m_profile.isValid() && m_wideProfile.isValid());
}

void TestClipwright::init()
{
    // The model comes first because rows are added to it and the editor is opened on indexes into
    // it. It keeps a pointer to m_profiles, which outlives it.
    m_model = editorfixture::newModel(m_profiles);
    m_editor = std::make_unique<Clipwright>();
    m_editor->resize(760, 520);
    // Shown and exposed before a test starts, because several tests set focus and send key events.
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

void TestClipwright::cleanup()
{
    // Responders capture locals of the test by reference, so they must be dropped before the next
    // test can open a dialog. This also clears the recorded messages that tests count.
    ZuTestSeam::reset();
    // The editor is released before the model whose rows it has been editing. Resetting an editor
    // that a test has already dropped does nothing.
    m_editor.reset();
    m_model.reset();
}

QModelIndex TestClipwright::row(const QString& file, const QModelIndex& profile)
{
    // The index is invalid when the file does not load; Init then fails and the test stops at its
    // QVERIFY.
    return editorfixture::addRow(*m_model, path(file), profile);
}

void TestClipwright::typeText(const QString& text)
{
    // Typed as key events, so the editor sees each intermediate text as it would from a user. The
    // old text is deleted first, which makes an empty argument clear the field instead of leaving
    // it as it was.
    auto* edit = w<QLineEdit>("edtWatermarkText");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void TestClipwright::volumeSurvivesEveryPercentage()
{
    // A record counts 256 for 100 %, so one percent is 2.56 steps: 1 % gives 2.56, stored as 3,
    // and 200 % gives 512. As a percent is wider than a step, each percentage can have a record
    // value of its own.
    QCOMPARE(FfEditRules::volumeToRecord(100), 256);
    QCOMPARE(FfEditRules::volumeToRecord(1), 3);
    QCOMPARE(FfEditRules::volumeToRecord(0), 0);
    QCOMPARE(FfEditRules::volumeToRecord(200), 512);
    QCOMPARE(FfEditRules::volumeToPercent(256), 100);

    // Through the form and the row: what was set shows again when the row is opened.
    const QModelIndex index = row("clip.mp4");
    QVERIFY(m_editor->Init(index, 0));
    auto* spin = w<QSpinBox>("spxOutputVolume");
    bool all = false;
    // Each percentage is written to the row and read back by a second Init. A rounding that
    // drifted by one would show here as a different number in the spin box, and the slider has to
    // agree with it.
    for (int percent = 0; percent <= 200; ++percent) {
        spin->setValue(percent);
        QCOMPARE(m_editor->editedInput().volume, FfEditRules::volumeToRecord(percent));
        QVERIFY(m_editor->GetEditParams(index, all));
        QVERIFY(m_editor->Init(index, 0));
        QCOMPARE(spin->value(), percent);
        QCOMPARE(w<ZuSlider>("outputVolume")->value(), percent);
    }
}

void TestClipwright::previewVolumeFollowsTheSound_data()
{
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<int>("played");
    // The played volume is slider * stored / 100: 50 * 256 / 100 is 128. Muting gives 0 whatever
    // the slider says.
    QTest::newRow("half of 100 %") << 50 << 256 << true << 128;
    QTest::newRow("muted") << 50 << 256 << false << 0;
    QTest::newRow("full of 200 %") << 100 << 512 << true << 512;
    // 33 * 3 / 100 is 0.99, which is cut to 0 rather than rounded to 1.
    QTest::newRow("truncated") << 33 << 3 << true << 0;
}

void TestClipwright::previewVolumeFollowsTheSound()
{
    QFETCH(int, slider);
    QFETCH(int, stored);
    QFETCH(bool, soundOn);
    QFETCH(int, played);
    QCOMPARE(FfEditRules::previewVolume(slider, stored, soundOn), played);

    // The run the editor would start plays at that volume.
    QVERIFY(m_editor->Init(row("clip.mp4"), 0));
    // The slider and the sound switch belong to the preview; the output volume set next belongs to
    // the edit. The run must combine both.
    m_editor->setPreviewVolume(soundOn, slider);
    w<QSpinBox>("spxOutputVolume")->setValue(FfEditRules::volumeToPercent(stored));
    // Compared with the volume the form holds rather than with stored, because the value has
    // passed through a whole percentage on its way in.
    QCOMPARE(m_editor->previewSetup(false).input.volume,
             FfEditRules::previewVolume(slider, m_editor->editedInput().volume, soundOn));
    // Starts at -1, which no row uses, so an output argument left unwritten is caught. In the
    // muted row the slider must still be reported as 50: muting silences the run without moving
    // the slider.
    int value = -1;
    QCOMPARE(m_editor->previewVolume(value), soundOn);
    QCOMPARE(value, slider);
}

void TestClipwright::watermarkSizes_data()
{
    QTest::addColumn<bool>("text");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("output");
    QTest::addColumn<QSize>("aspect");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("expected");
    // Pixels of this output are shown (16/9) / (720/480) = 1.185 times as wide as high, so the
    // text is narrowed to 300 / 1.185 = 253 to look as drawn.
    QTest::newRow("text on 16:9 shown 720x480")
        << true << QSize(300, 60) << QSize(720, 480) << QSize(16, 9) << QPoint(0, 0) << QSize(253, 60);
    // Here a pixel is shown narrower than high, 1.333 / 1.5 = 0.889, so the height shrinks
    // instead: 60 * 0.889 = 53. In both cases one side is reduced and neither is enlarged.
    QTest::newRow("text on 4:3 shown 720x480")
        << true << QSize(300, 60) << QSize(720, 480) << QSize(4, 3) << QPoint(0, 0) << QSize(300, 53);
    QTest::newRow("text on square pixels")
        << true << QSize(300, 60) << QSize(640, 480) << QSize(4, 3) << QPoint(0, 0) << QSize(300, 60);
    // An aspect of 0:0 means no correction; the rule must not divide by it.
    QTest::newRow("text without an aspect")
        << true << QSize(300, 60) << QSize(720, 480) << QSize(0, 0) << QPoint(0, 0) << QSize(300, 60);
    // The mark starts at 600 in a frame 640 wide, which leaves 40. The text is cut in size there,
    // not moved to the left.
    QTest::newRow("text cut at the right edge")
        << true << QSize(300, 60) << QSize(640, 480) << QSize(4, 3) << QPoint(600, 0) << QSize(40, 60);
    // The limit is a quarter of each side, 1280 / 4 = 320 and 720 / 4 = 180. The sides are limited
    // separately, so a 2:1 picture becomes 16:9 here.
    QTest::newRow("picture larger than a quarter")
        << false << QSize(2000, 1000) << QSize(1280, 720) << QSize(16, 9) << QPoint(0, 0) << QSize(320, 180);
    QTest::newRow("picture within a quarter")
        << false << QSize(100, 50) << QSize(1280, 720) << QSize(16, 9) << QPoint(0, 0) << QSize(100, 50);
    // 300 x 100 is within the quarter of 320 x 180, so only the edge limits it: 1280 - 1200 = 80
    // and 720 - 700 = 20.
    QTest::newRow("picture at the edge") << false << QSize(300, 100) << QSize(1280, 720) << QSize(16, 9)
                                         << QPoint(1200, 700) << QSize(80, 20);
    QTest::newRow("picture that did not load")
        << false << QSize(0, 0) << QSize(1280, 720) << QSize(16, 9) << QPoint(0, 0) << QSize(0, 0);
}

void TestClipwright::watermarkSizes()
{
    QFETCH(bool, text);
    QFETCH(QSize, picture);
    QFETCH(QSize, output);
    QFETCH(QSize, aspect);
    QFETCH(QPoint, place);
    QFETCH(QSize, expected);
    const COOutput out = outputOf(output, aspect.width(), aspect.height());
    // Text is first corrected for the pixel shape and then fitted to the frame; pictures go
    // through a single rule that applies the quarter and the edge.
    const QSize size = text
        ? FfEditRules::fittedMarkSize(FfEditRules::textMarkSize(picture, out), place.x(), place.y(), output)
        : FfEditRules::pictureMarkSize(picture, place.x(), place.y(), output);
    QCOMPARE(size, expected);
}

void TestClipwright::previewScalesTheWatermarkToTheRenderedView()
{
    ZuVideoOperationViewer source;
    ZuVideoOperationViewer render;
    // Both views are 16:9 like the source, a quarter of it in each direction, so the picture fills
    // them without bars and the scale is exactly 1/4.
    source.resize(480, 270);
    render.resize(480, 270);
    CIInput input;
    input.mediaInfo.duration = 10;
    input.mediaInfo.videoCount = 1;
    input.mediaInfo.video[0].width = 1920;
    input.mediaInfo.video[0].height = 1080;
    input.selectedVideoId = -1;
    input.trimStart = 2;
    input.trimLength = 3;
    input.watermark = AVWaterMark {QImage(), 100, 50, 200, 100, 30};
    // An audio output has no picture to render, so its 320 x 240 must not be used as the frame;
    // the source's 1920 x 1080 is expected below.
    const COOutput audioOnly = outputOf(QSize(320, 240), 4, 3, 1);

    const FfEditPreviewSetup whole =
        FfEditPreviewSetup::of(input, audioOnly, QSize(1920, 1080), source, render, false, 128);
    QCOMPARE(whole.renderView, QSize(480, 270));
    QCOMPARE(whole.frame, QSize(1920, 1080));
    const AVWaterMark& mark = whole.input.watermark;
    // Each value is a quarter of the source mark: 100 to 25, 200 to 50, 100 to 25, and 50 to 12.5,
    // which is cut to 12. The transparency is no length and stays 30.
    QCOMPARE(QRect(mark.left, mark.top, mark.width, mark.height), QRect(25, 12, 50, 25));
    QCOMPARE(mark.transparency, 30);
    QCOMPARE(whole.input.volume, 128);
    // The whole source plays unless the section was asked for.
    QCOMPARE(whole.input.trimLength, 0.0);
    const FfEditPreviewSetup section =
        FfEditPreviewSetup::of(input, audioOnly, QSize(1920, 1080), source, render, true, 128);
    QCOMPARE(section.input.trimStart, 2.0);
    QCOMPARE(section.input.trimLength, 3.0);
}

void TestClipwright::olderFontWeightsReadAsTheirNames()
{
    // Qt 5 counted weights from 0 to 99 and Qt 6 counts from 1 to 1000. The first five entries are
    // on the older scale and must be translated; 700 and 300 are already current and must pass
    // through unchanged.
    const struct
    {
        int older;
        int weight;
    } weights[] = {{25, QFont::Light}, {50, QFont::Normal}, {63, QFont::DemiBold}, {75, QFont::Bold},
                   {87, QFont::Black}, {700, QFont::Bold},  {300, QFont::Light}};
    for (const auto& entry : weights) {
        QFont font(QStringLiteral("Arial"), 20);
        font.setWeight(QFont::Weight(entry.older));
        QCOMPARE(int(FfEditRules::withCurrentWeight(font).weight()), entry.weight);
    }
    // A row's font starts bold.
    FfWatermarkHelper helper;
    QCOMPARE(helper.font.weight(), QFont::Bold);
}

void TestClipwright::cropStaysInsideTheFrame()
{
    const QModelIndex index = row("clip.mp4");
    QVERIFY(m_editor->Init(index, 2));
    // With the aspect kept, a new width would change the height as well, so it is switched off to
    // test each limit alone.
    w<QCheckBox>("chkKeepAspectRatio")->setChecked(false);
    auto* left = w<QSpinBox>("spinCropLeft");
    auto* top = w<QSpinBox>("spinCropTop");
    auto* width = w<QSpinBox>("spinCropWidth");
    auto* height = w<QSpinBox>("spinCropHeight");
    QCOMPARE(width->maximum(), 640);
    // The crop is at least 32 wide, so its left edge can reach 640 - 32 = 608 at most.
    QCOMPARE(left->maximum(), 608);

    width->setFocus();
    width->selectAll();
    // While typing, 2 and 20 are both below the minimum; the value is only settled on Return,
    // where it becomes 32.
    QTest::keyClicks(width, QStringLiteral("20"));
    QTest::keyClick(width, Qt::Key_Return);
    QCOMPARE(width->value(), 32);
    QCOMPARE(m_editor->editedInput().crop.width, 32);
    height->setValue(10);
    // The smallest crop height is 24, so 10 is raised to it.
    QCOMPARE(m_editor->editedInput().crop.height, 24);

    // The width is set before the left edge because it decides the room left over: 640 - 600 = 40,
    // so a left of 100 is stopped at 40 and the width stays 600. The same goes for the top: 480 -
    // 400 = 80.
    width->setValue(600);
    left->setValue(100);
    QCOMPARE(left->value(), 40);
    QCOMPARE(m_editor->editedInput().crop.left, 40);
    QCOMPARE(m_editor->editedInput().crop.width, 600);
    height->setValue(400);
    top->setValue(200);
    QCOMPARE(top->value(), 80);
    // Arrow keys on the source view move the crop a pixel at a time, never out of the frame.
    auto* view = w<ZuVideoOperationViewer>("wdgOrgVideo");
    // The crop already touches the right and bottom edges, so Right and Down change nothing, while
    // Left and Up each move it by one, from 40, 80 to 39, 79.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Up);
    const CICrop crop = m_editor->editedInput().crop;
    QCOMPARE(QRect(crop.left, crop.top, crop.width, crop.height), QRect(39, 79, 600, 400));
    QCOMPARE(view->focusRect(), QRect(39, 79, 600, 400));

    // The zoom mode is stored as its value.
    auto* zoom = w<QComboBox>("cmbZoomMode");
    // Looked up by the stored value, so the test does not depend on the order of the entries.
    zoom->setCurrentIndex(zoom->findData(int(ZoomPanScan)));
    QCOMPARE(m_editor->editedInput().zoomMode, int(ZoomPanScan));
    bool all = false;
    QVERIFY(m_editor->GetEditParams(index, all));
    QCOMPARE(item(index)->input()->crop.left, 39);
    QCOMPARE(item(index)->input()->zoomMode, int(ZoomPanScan));
}

void TestClipwright::keptAspectShowsTheViewersSide()
{
    QVERIFY(m_editor->Init(row("clip.mp4"), 2));
    w<QCheckBox>("chkKeepAspectRatio")->setChecked(true);
    auto* rule = w<QComboBox>("cmbAspectRatioMode");
    rule->setCurrentIndex(rule->findData(0));
    auto* width = w<QSpinBox>("spinCropWidth");
    auto* height = w<QSpinBox>("spinCropHeight");
    width->setValue(320);
    // The source's own 4:3: the viewer answers a new width with the height that keeps it.
    QCOMPARE(height->value(), 240);
    const CICrop crop = m_editor->editedInput().crop;
    QCOMPARE(QSize(crop.width, crop.height), QSize(320, 240));
    QCOMPARE(w<ZuVideoOperationViewer>("wdgOrgVideo")->focusRect().size(), QSize(320, 240));
    // The other direction: the changed height leads and the width follows, 120 * 4 / 3 = 160.
    height->setValue(120);
    QCOMPARE(width->value(), 160);
    QCOMPARE(m_editor->editedInput().crop.width, 160);
}

void TestClipwright::trimSnapsToWholeSeconds_data()
{
    QTest::addColumn<QList<int>>("steps");  // pairs: 0 start, 1 end, 2 length; then seconds
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    // The clip lasts 4 s and a section is at least one second long, so a start of 4 is pulled back
    // to 3.
    QTest::newRow("start at the end") << QList<int> {0, 4} << 3 << 1;
    QTest::newRow("start moves, end stays") << QList<int> {0, 1} << 1 << 3;
    // When the end meets the start, the end gives way and the start stays: start 2 with end 2
    // becomes 2 to 3.
    QTest::newRow("end at the start") << QList<int> {0, 2, 1, 2} << 2 << 1;
    QTest::newRow("end before the start") << QList<int> {0, 2, 1, 1} << 2 << 1;
    QTest::newRow("length of nothing") << QList<int> {2, 0} << 0 << 1;
    // The length is first set to 1 so that asking for 5 is a real change. From a start of 1 only 3
    // s remain, which is the result.
    QTest::newRow("length past the end") << QList<int> {0, 1, 2, 1, 2, 5} << 1 << 3;
    QTest::newRow("end sets the length") << QList<int> {0, 1, 1, 3} << 1 << 2;
}

void TestClipwright::trimSnapsToWholeSeconds()
{
    QFETCH(QList<int>, steps);
    QFETCH(int, start);
    QFETCH(int, length);
    const QModelIndex index = row("clip.mp4");
    QVERIFY(m_editor->Init(index, 1));
    // The order must match the numbers used in the steps: 0 start, 1 end, 2 length.
    QTimeEdit* edits[] = {w<QTimeEdit>("tmTrimStart"), w<QTimeEdit>("tmTrimEnd"), w<QTimeEdit>("tmTrimLength")};
    QCOMPARE(seconds(edits[1]), 4);
    // Steps are taken in pairs of field and seconds, in order. Each one starts from the state the
    // previous one left, including the fields the editor adjusted by itself.
    for (int i = 0; i + 1 < steps.size(); i += 2)
        edits[steps.at(i)]->setTime(clockTime(steps.at(i + 1)));
    QCOMPARE(seconds(edits[0]), start);
    QCOMPARE(seconds(edits[2]), length);
    // All three fields must agree after every sequence, whichever of them was changed last.
    QCOMPARE(seconds(edits[1]), start + length);
    QCOMPARE(int(m_editor->editedInput().trimStart), start);
    QCOMPARE(int(m_editor->editedInput().trimLength), length);
    QCOMPARE(w<QLabel>("labelTrimStart")->text(), clockTime(start).toString(QStringLiteral("hh:mm:ss")));
    QCOMPARE(w<QLabel>("labelTrimEnd")->text(), clockTime(start + length).toString(QStringLiteral("hh:mm:ss")));
}

void TestClipwright::partSecondAtTheEndIsKept()
{
    const QModelIndex index = row("part.mp4");
    const double total = item(index)->input()->mediaInfo.duration;
    // The encoder may not end at exactly 2.5 s, so the tests below compare with the measured
    // duration. It has to have a fraction, or nothing here would be tested.
    QVERIFY2(total > 2.4 && total < 2.7, qPrintable(QString::number(total)));
    QVERIFY(m_editor->Init(index, 1));
    // Shown in whole seconds, kept to the fraction: opening the row is no change.
    QCOMPARE(seconds(w<QTimeEdit>("tmTrimLength")), 2);
    QVERIFY(!m_editor->isParamsChanged());
    bool all = false;
    QVERIFY(m_editor->GetEditParams(index, all));
    QCOMPARE(item(index)->input()->trimLength, total);

    w<QTimeEdit>("tmTrimStart")->setTime(clockTime(1));
    // Moving the start leaves the exact end in place, so with a source of 2.5 s the length becomes
    // 1.5 and not the 1 that whole seconds would give.
    QCOMPARE(m_editor->editedInput().trimStart, 1.0);
    QCOMPARE(m_editor->editedInput().trimLength, total - 1.0);
    w<QTimeEdit>("tmTrimStart")->setTime(clockTime(0));
    QCOMPARE(m_editor->editedInput().trimLength, total);
    // An end before the last whole second is taken as it is shown, without the fraction.
    w<QTimeEdit>("tmTrimEnd")->setTime(clockTime(1));
    QCOMPARE(m_editor->editedInput().trimLength, 1.0);
    // Back to the last whole second is back to the end of the source.
    w<QTimeEdit>("tmTrimEnd")->setTime(clockTime(2));
    QCOMPARE(m_editor->editedInput().trimLength, total);
    w<QTimeEdit>("tmTrimLength")->setTime(clockTime(1));
    QCOMPARE(m_editor->editedInput().trimLength, 1.0);
    // The row was opened on page 1, the trim page, so this resets the trim. The full length must
    // return with its fraction, otherwise the row would count as changed.
    m_editor->resetCurrentPage();
    QCOMPARE(m_editor->editedInput().trimStart, 0.0);
    QCOMPARE(m_editor->editedInput().trimLength, total);
    QVERIFY(!m_editor->isParamsChanged());
}

void TestClipwright::changesAreNoticed_data()
{
    // The edit is passed as a plain int, so the enum needs no meta-type declaration; the test
    // casts it back for its switch.
    QTest::addColumn<int>("edit");
    QTest::addColumn<bool>("changed");
    QTest::newRow("nothing") << int(NoEdit) << false;
    QTest::newRow("watermark top only") << int(WatermarkTopOnly) << true;
    QTest::newRow("brightness") << int(Brightness) << true;
    QTest::newRow("deinterlacing") << int(Deinterlace) << true;
    QTest::newRow("trim start") << int(TrimStart) << true;
    QTest::newRow("crop left") << int(CropLeft) << true;
    QTest::newRow("zoom mode") << int(ZoomMode) << true;
    QTest::newRow("keep aspect off") << int(KeepAspectOff) << true;
    QTest::newRow("aspect rule while kept") << int(AspectRuleWhileKept) << true;
    // The aspect rule has no effect while the aspect is free, so choosing another one does not
    // count as a change. The row above makes the same choice with the aspect kept, and there it
    // counts.
    QTest::newRow("aspect rule while free") << int(AspectRuleWhileFree) << false;
    QTest::newRow("picture mode without a picture") << int(PictureModeWithoutPicture) << false;
    QTest::newRow("watermark text") << int(WatermarkText) << true;
}

void TestClipwright::changesAreNoticed()
{
    QFETCH(int, edit);
    QFETCH(bool, changed);
    const QModelIndex index = row("clip.mp4");
    // Set on the row before Init, so that it is part of the starting state. Set through the form,
    // it would itself count as a change.
    item(index)->ffCropHelper()->keepAspectRatio = edit != AspectRuleWhileFree;
    QVERIFY(m_editor->Init(index, 0));
    QVERIFY(!m_editor->isParamsChanged());
    auto* rule = w<QComboBox>("cmbAspectRatioMode");
    switch (Edit(edit)) {
    case NoEdit:
        break;
    case WatermarkTopOnly:
        w<QSpinBox>("spinWatermarkTop")->setValue(10);
        QCOMPARE(m_editor->editedInput().watermark.top, 10);
        break;
    case Brightness:
        w<QSpinBox>("spxBrightness")->setValue(-20);
        QCOMPARE(m_editor->editedInput().brightness, -20.0);
        break;
    case Deinterlace:
        w<QCheckBox>("chkDeinterlacing")->setChecked(true);
        break;
    case TrimStart:
        w<QTimeEdit>("tmTrimStart")->setTime(clockTime(1));
        break;
    case CropLeft:
        // The crop starts at the full width, where the left edge has no room to move. Halving the
        // width first makes a left of 8 possible.
        w<QSpinBox>("spinCropWidth")->setValue(320);
        w<QSpinBox>("spinCropLeft")->setValue(8);
        break;
    case ZoomMode:
        w<QComboBox>("cmbZoomMode")->setCurrentIndex(3);
        break;
    case KeepAspectOff:
        w<QCheckBox>("chkKeepAspectRatio")->setChecked(false);
        break;
    case AspectRuleWhileKept:
    case AspectRuleWhileFree:
        rule->setCurrentIndex(rule->findData(3));
        break;
    case PictureModeWithoutPicture:
        // Switching the watermark on and off again must leave no trace, and neither must choosing
        // picture mode while there is no picture.
        w<QCheckBox>("chkWatermarkEnable")->setChecked(true);
        w<QCheckBox>("chkWatermarkEnable")->setChecked(false);
        w<QRadioButton>("radioWatermarkPic")->setChecked(true);
        QVERIFY(m_editor->editedInput().watermark.picture.isNull());
        break;
    case WatermarkText:
        w<QCheckBox>("chkWatermarkEnable")->setChecked(true);
        typeText(QStringLiteral("HL"));
        break;
    }
    QCOMPARE(m_editor->isParamsChanged(), changed);
    // Written back, the row and the editor agree again.
    bool all = true;
    QVERIFY(m_editor->GetEditParams(index, all));
    QVERIFY(!all);
    QVERIFY(!m_editor->isParamsChanged());
}

void TestClipwright::removedRowCountsAsUnchanged()
{
    const QModelIndex index = row("clip.mp4");
    QVERIFY(m_editor->Init(index, 0));
    // A pending change is made first; without it the result after the removal would be false
    // anyway.
    w<QSpinBox>("spxContrast")->setValue(30);
    QVERIFY(m_editor->isParamsChanged());
    FfVideoModelItem* focus = nullptr;
    QVERIFY(m_model->removeIndex(index, focus));
    QVERIFY(!m_editor->isParamsChanged());
    bool all = false;
    QVERIFY(!m_editor->GetEditParams(QModelIndex(), all));
}

void TestClipwright::textWatermarkIsDrawnAsTyped()
{
    // The wide profile has pixels that are not square, so the mark's size differs from the
    // picture's and the correction is visible.
    const QModelIndex index = row("clip.mp4", m_wideProfile);
    QVERIFY(m_editor->Init(index, 3));
    w<QCheckBox>("chkWatermarkEnable")->setChecked(true);
    QVERIFY(w<QLineEdit>("edtWatermarkText")->isEnabled());
    QVERIFY(!w<QLineEdit>("edtWatermarkPic")->isEnabled());
    w<QSpinBox>("spinWatermarkLeft")->setValue(20);
    w<QSpinBox>("spinWatermarkTop")->setValue(30);
    // The text looks like markup on purpose: tags and the entity must appear letter by letter in
    // the picture.
    const QString typed = QStringLiteral("<b>HL</b> &amp;");
    typeText(typed);

    // These are the font and colour the editor starts with when none were chosen. The expected
    // picture depends on them, so a new default has to be followed here.
    const QFont font(QStringLiteral("Arial"), 48, QFont::Bold);
    const QImage expected = FfEditRules::textPicture(typed, font, Qt::white);
    QCOMPARE(expected.size(), QFontMetrics(font).boundingRect(typed).size());
    const QImage picture = m_editor->editedInput().watermark.picture;
    QCOMPARE(picture.size(), expected.size());
    // QImage equality also compares the pixel format, so the picture is brought to the format of
    // the expected one first.
    QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32), expected);
    // Sized to look as typed on the 16:9 output of 720 x 480 pixels.
    const QSize shown = FfEditRules::textMarkSize(expected.size(), [] {
        COOutput out;
        out.width = 720;
        out.height = 480;
        out.aspectNumerator = 16;
        out.aspectDenominator = 9;
        return out;
    }());
    QCOMPARE(w<QSpinBox>("spinWatermarkWidth")->value(), shown.width());
    QCOMPARE(w<QSpinBox>("spinWatermarkHeight")->value(), shown.height());

    bool all = false;
    QVERIFY(m_editor->GetEditParams(index, all));
    const FfWatermarkHelper* helper = item(index)->ffWatermarkHelper();
    QVERIFY(helper->enabled && helper->textMode);
    QCOMPARE(helper->text, typed);
    // In text mode the bytes hold the path of the picture file drawn from the text; in picture
    // mode they hold the path the user chose. The file is read back below to show it has the drawn
    // pixels.
    QCOMPARE(QString::fromUtf8(helper->pictureBytes), helper->tempPicturePath);
    QCOMPARE(QImage(helper->tempPicturePath).convertToFormat(QImage::Format_ARGB32), expected);
    QCOMPARE(item(index)->input()->watermark.picture.size(), expected.size());
    // The place and size are kept as fractions of the output frame, each horizontal value over 720
    // and each vertical one over 480.
    QCOMPARE(helper->ratioLeft, 20.0 / 720);
    QCOMPARE(helper->ratioTop, 30.0 / 480);
    QCOMPARE(helper->ratioWidth, double(shown.width()) / 720);
    QCOMPARE(helper->ratioHeight, double(shown.height()) / 480);
}

void TestClipwright::emptyTextLeavesNoWatermark()
{
    const QModelIndex index = row("clip.mp4");
    QVERIFY(m_editor->Init(index, 3));
    w<QCheckBox>("chkWatermarkEnable")->setChecked(true);
    typeText(QStringLiteral("HL"));
    bool all = false;
    QVERIFY(m_editor->GetEditParams(index, all));
    // The pointer is used again after the second GetEditParams, so the row must keep the same
    // helper object and update it in place.
    const FfWatermarkHelper* helper = item(index)->ffWatermarkHelper();
    const double ratioWidth = helper->ratioWidth;
    QVERIFY(ratioWidth > 0);

    QVERIFY(m_editor->Init(index, 3));
    typeText(QString());
    QVERIFY(w<QCheckBox>("chkWatermarkEnable")->isChecked());
    QVERIFY(m_editor->editedInput().watermark.picture.isNull());
    QVERIFY(m_editor->GetEditParams(index, all));
    QVERIFY(item(index)->input()->watermark.picture.isNull());
    // Emptying the text takes the picture away from the row but leaves the last size fraction as
    // it was.
    QCOMPARE(helper->ratioWidth, ratioWidth);
}

void TestClipwright::cancelledEditLeavesTheRowsPicture()
{
    const QModelIndex index = row("clip.mp4");
    QVERIFY(m_editor->Init(index, 3));
    w<QCheckBox>("chkWatermarkEnable")->setChecked(true);
    typeText(QStringLiteral("One"));
    bool all = false;
    QVERIFY(m_editor->GetEditParams(index, all));
    const FfWatermarkHelper* helper = item(index)->ffWatermarkHelper();
    // Loaded into memory now, so later comparisons notice if the file at this path is rewritten or
    // removed.
    const QImage accepted = QImage(helper->tempPicturePath);
    QVERIFY(!accepted.isNull());

    // A second edit is typed and then dropped.
    auto editor = std::make_unique<Clipwright>();
    QVERIFY(editor->Init(index, 3));
    auto* text = child<QLineEdit>(editor.get(), "edtWatermarkText");
    // Typing over the selection replaces the old text. The helper typeText cannot be used because
    // it works on m_editor.
    text->setFocus();
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Two words"));
    QVERIFY(editor->isParamsChanged());
    // Destroyed without GetEditParams, which is what cancelling amounts to. The picture drawn for
    // the dropped text must not have replaced the row's file.
    editor.reset();

    // The row's picture is its own: it outlives the editor that made it.
    m_editor.reset();
    QCOMPARE(QImage(helper->tempPicturePath), accepted);
    QCOMPARE(item(index)->input()->watermark.picture.convertToFormat(QImage::Format_ARGB32),
             accepted.convertToFormat(QImage::Format_ARGB32));
    // A copy of the row takes the accepted picture too.
    FfVideoItem copy(m_model.get(), nullptr);
    QVERIFY(copy.inputItem()->copyFrom(item(index)));
    QCOMPARE(QImage(copy.ffWatermarkHelper()->tempPicturePath), accepted);
    // The paths must differ, so that redrawing or deleting the picture of one row cannot affect
    // the other.
    QVERIFY(copy.ffWatermarkHelper()->tempPicturePath != helper->tempPicturePath);
}

void TestClipwright::draggedWatermarkLandsWhereItWasDropped()
{
    QVERIFY(m_editor->Init(row("clip.mp4"), 3));
    w<QCheckBox>("chkWatermarkEnable")->setChecked(true);
    w<QSpinBox>("spinWatermarkWidth")->setValue(100);
    w<QSpinBox>("spinWatermarkHeight")->setValue(50);
    auto* view = w<ZuVideoOperationViewer>("wdgOutVideo");
    // On the 320 x 240 output: its left edge dragged far right, then its top edge far down,
    // then the whole rectangle back to the corner.
    for (const QRect& dropped : {QRect(250, 0, 70, 50), QRect(250, 200, 70, 40), QRect(0, 0, 70, 40)}) {
        // The signal is emitted directly in place of mouse events, so this covers what the editor
        // does with a dropped rectangle and not how the view tracks the drag.
        emit view->focusRectChanged(dropped);
        const AVWaterMark& mark = m_editor->editedInput().watermark;
        QCOMPARE(QRect(mark.left, mark.top, mark.width, mark.height), dropped);
    }
}

void TestClipwright::fontAndColourPickersAnswerThroughTheSeam()
{
    const QModelIndex index = row("clip.mp4");
    // A row saved with the older weight scale.
    item(index)->ffWatermarkHelper()->font = QFont(QStringLiteral("DejaVu Sans"), 30);
    // 75 is bold on the older scale but a very thin weight on the current one. The font dialog
    // must be offered the translated value.
    item(index)->ffWatermarkHelper()->font.setWeight(QFont::Weight(75));
    QVERIFY(m_editor->Init(index, 3));
    w<QCheckBox>("chkWatermarkEnable")->setChecked(true);
    typeText(QStringLiteral("HL"));

    // Stays at -1 if no font dialog reaches the responder, which makes the comparison below fail.
    int offeredWeight = -1;
    const QFont chosen(QStringLiteral("DejaVu Sans"), 20, QFont::Normal, true);
    ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget*) {
        if (auto* fonts = qobject_cast<QFontDialog*>(frame)) {
            offeredWeight = fonts->currentFont().weight();
            fonts->setCurrentFont(chosen);
            fonts->accept();
        }
        return int(QDialog::Rejected);
    });
    w<QToolButton>("btnWatermarkTextFont")->click();
    QCOMPARE(offeredWeight, int(QFont::Bold));
    // The font dialog may settle on a slightly different font than the one it was given, depending
    // on what is installed. The expectation is therefore taken from a second dialog given the same
    // font.
    const QFontDialog probe(chosen);
    const QImage afterFont = m_editor->editedInput().watermark.picture;
    QCOMPARE(afterFont.size(), FfEditRules::textPicture(QStringLiteral("HL"), probe.currentFont(), Qt::white).size());
    // A new font sizes the mark afresh from the new picture. The output is 320 wide, so wider text
    // stops there.
    QCOMPARE(w<QSpinBox>("spinWatermarkWidth")->value(), std::min(afterFont.width(), 320));

    // A colour keeps the size the user gave the watermark.
    w<QSpinBox>("spinWatermarkWidth")->setValue(50);
    ZuTestSeam::setDialogResponder([](QDialog* frame, QWidget*) {
        if (auto* colours = qobject_cast<QColorDialog*>(frame)) {
            colours->setCurrentColor(QColor(255, 0, 0));
            colours->accept();
        }
        return int(QDialog::Rejected);
    });
    w<QToolButton>("btnWatermarkTextColor")->click();
    QCOMPARE(w<QSpinBox>("spinWatermarkWidth")->value(), 50);
    const QImage red = m_editor->editedInput().watermark.picture;
    QCOMPARE(red.size(), afterFont.size());
    int redPixels = 0;
    for (int y = 0; y < red.height(); ++y)
        for (int x = 0; x < red.width(); ++x) {
            const QRgb p = red.pixel(x, y);
            // Smoothed edges are partly transparent but must carry no green or blue, so white left
            // over from the former colour would be found.
            QVERIFY(qAlpha(p) == 0 || (qGreen(p) == 0 && qBlue(p) == 0));
            redPixels += qAlpha(p) == 255 && qRed(p) == 255 ? 1 : 0;
        }
    // An empty or fully transparent picture would pass the loop above, so some solid red is
    // required as well.
    QVERIFY(redPixels > 50);

    // Cancelled pickers change nothing.
    ZuTestSeam::setDialogResponder([](QDialog*, QWidget*) { return int(QDialog::Rejected); });
    w<QToolButton>("btnWatermarkTextFont")->click();
    w<QToolButton>("btnWatermarkTextColor")->click();
    QCOMPARE(m_editor->editedInput().watermark.picture, red);
    bool all = false;
    QVERIFY(m_editor->GetEditParams(index, all));
    const FfWatermarkHelper* helper = item(index)->ffWatermarkHelper();
    QCOMPARE(helper->colour, QColor(255, 0, 0, 255));
    QCOMPARE(helper->font.family(), probe.currentFont().family());
    QCOMPARE(helper->font.pointSize(), 20);
    QVERIFY(helper->font.italic());
}

void TestClipwright::pictureWatermarkIsAQuarterAtMost()
{
    const QModelIndex index = row("clip.mp4");
    QVERIFY(m_editor->Init(index, 3));
    w<QCheckBox>("chkWatermarkEnable")->setChecked(true);
    // Changing the mode keeps the watermark switched on even though there is no picture yet.
    w<QRadioButton>("radioWatermarkPic")->setChecked(true);
    QVERIFY(w<QCheckBox>("chkWatermarkEnable")->isChecked());
    QVERIFY(m_editor->editedInput().watermark.picture.isNull());
    QVERIFY(w<QToolButton>("btnWatermarkPicSel")->isEnabled());
    ZuTestSeam::setDialogResponder([this](QDialog* frame, QWidget*) {
        if (auto* files = qobject_cast<QFileDialog*>(frame)) {
            files->selectFile(path("big.png"));
            // accept() is protected in QFileDialog and public in QDialog, hence the cast; being
            // virtual, the file dialog's own version still runs.
            static_cast<QDialog*>(files)->accept();
        }
        return int(QDialog::Rejected);
    });
    w<QToolButton>("btnWatermarkPicSel")->click();
    QCOMPARE(w<QLineEdit>("edtWatermarkPic")->text(), path("big.png"));
    // The picture keeps its full size in the edit. Only the mark's rectangle is limited, to 320 /
    // 4 = 80 by 240 / 4 = 60.
    QCOMPARE(m_editor->editedInput().watermark.picture.size(), QSize(2000, 1000));
    // On the 320 x 240 output.
    QCOMPARE(w<QSpinBox>("spinWatermarkWidth")->value(), 80);
    QCOMPARE(w<QSpinBox>("spinWatermarkHeight")->value(), 60);
    QVERIFY(ZuTestSeam::messages().isEmpty());
    bool all = false;
    QVERIFY(m_editor->GetEditParams(index, all));
    QCOMPARE(item(index)->ffWatermarkHelper()->pictureBytes, path("big.png").toUtf8());
    QVERIFY(!item(index)->ffWatermarkHelper()->textMode);

    // Cancelled: nothing changes.
    ZuTestSeam::setDialogResponder([](QDialog*, QWidget*) { return int(QDialog::Rejected); });
    w<QToolButton>("btnWatermarkPicSel")->click();
    QCOMPARE(w<QLineEdit>("edtWatermarkPic")->text(), path("big.png"));
}

void TestClipwright::unreadablePictureIsNamedAsPlainText()
{
    // The name holds a tag and an entity, so it would look different if it were put into a rich
    // text message unescaped.
    const QString name = path("<b>not a picture&amp;.png");
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    file.close();
    QVERIFY(m_editor->Init(row("clip.mp4"), 3));
    w<QCheckBox>("chkWatermarkEnable")->setChecked(true);
    w<QRadioButton>("radioWatermarkPic")->setChecked(true);
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget*) {
        if (auto* files = qobject_cast<QFileDialog*>(frame)) {
            files->selectFile(name);
            static_cast<QDialog*>(files)->accept();
        }
        return int(QDialog::Rejected);
    });
    w<QToolButton>("btnWatermarkPicSel")->click();
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    const ZuMessageRequest told = ZuTestSeam::messages().first();
    QCOMPARE(told.kind, ZuMessageKind::Warning);
    // Shown as rich text made from plain text: the name's tags are printed, not applied.
    QVERIFY(Qt::mightBeRichText(told.text));
    QTextDocument shown;
    // Rendering the message and reading it back as plain text shows what the user sees. An
    // unescaped name would lose its <b>, and its &amp; would turn into a single &, so the search
    // would fail.
    shown.setHtml(told.text);
    QVERIFY2(shown.toPlainText().contains(name), qPrintable(shown.toPlainText()));
    // The path stays chosen; the watermark has no picture and no size.
    QCOMPARE(w<QLineEdit>("edtWatermarkPic")->text(), name);
    QVERIFY(m_editor->editedInput().watermark.picture.isNull());
    QCOMPARE(w<QSpinBox>("spinWatermarkWidth")->value(), 0);
}

void TestClipwright::audioModeKeepsEffectAndTrim()
{
    const QModelIndex index = row("clip.mp4");
    QVERIFY(m_editor->Init(index, 0));
    // Called after Init, on a row that does have a picture: the missing pages and disabled
    // controls come from the mode and not from the source.
    m_editor->setAudioMode();
    auto* tabs = w<QTabWidget>("tabVideoEdit");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("pageEffect"));
    QCOMPARE(tabs->widget(1)->objectName(), QStringLiteral("pageTrim"));
    for (const char* name : {"sliderBrightness", "sliderContrast", "sliderSaturation", "sliderHue"})
        QVERIFY(!w<ZuSlider>(name)->isEnabled());
    QVERIFY(!w<QSpinBox>("spxHue")->isEnabled());
    QVERIFY(!w<QCheckBox>("chkDeinterlacing")->isEnabled());
    QVERIFY(w<QSpinBox>("spxOutputVolume")->isEnabled());
    w<QSpinBox>("spxOutputVolume")->setValue(150);
    QCOMPARE(m_editor->editedInput().volume, 384);
    // With the crop and watermark pages gone, the trim page is still number 1.
    tabs->setCurrentIndex(1);
    w<QTimeEdit>("tmTrimStart")->setTime(clockTime(2));
    // Only the page in front is reset: the start returns to 0, while the volume set on the effect
    // page stays at 150 * 2.56 = 384.
    m_editor->resetCurrentPage();
    QCOMPARE(m_editor->editedInput().trimStart, 0.0);
    QCOMPARE(m_editor->editedInput().volume, 384);

    // A sound source: no picture pages, no picture effects, a volume.
    QVERIFY(m_editor->Init(row("tone.wav"), 0));
    QVERIFY(w<QSpinBox>("spxOutputVolume")->isEnabled());
    QVERIFY(!w<QSpinBox>("spxBrightness")->isEnabled());
}

void TestClipwright::languageChangeKeepsTheChoices()
{
    const QModelIndex index = row("clip.mp4");
    QVERIFY(m_editor->Init(index, 2));
    auto* zoom = w<QComboBox>("cmbZoomMode");
    auto* rule = w<QComboBox>("cmbAspectRatioMode");
    zoom->setCurrentIndex(zoom->findData(int(ZoomFull)));
    rule->setCurrentIndex(rule->findData(3));
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once, so the texts have been renewed when the checks run.
    QCoreApplication::sendEvent(m_editor.get(), &change);
    // The entries must be replaced and not added a second time, which would give 8. The choices
    // are compared by stored value, since the texts may change with the language.
    QCOMPARE(zoom->count(), 4);
    QCOMPARE(zoom->currentData().toInt(), int(ZoomFull));
    QCOMPARE(rule->currentData().toInt(), 3);
    QCOMPARE(m_editor->editedInput().zoomMode, int(ZoomFull));
    QCOMPARE(w<QTabWidget>("tabVideoEdit")->tabText(2), QStringLiteral("Crop"));
}

void TestClipwright::notLoadedEditorWritesNothing()
{
    const QModelIndex index = row("clip.mp4");
    // Written straight into the row, as a mark that any unwanted write from the editor's own
    // defaults would overwrite.
    item(index)->input()->brightness = 12;
    bool all = true;
    QVERIFY(!m_editor->GetEditParams(index, all));
    // A refused call must leave the argument alone; compare changesAreNoticed, where a successful
    // one sets it to false.
    QVERIFY(all);
    QCOMPARE(item(index)->input()->brightness, 12.0);
    QVERIFY(!m_editor->isParamsChanged());
    // Without an output of its own or of a parent there is nothing to edit for.
    QVERIFY(!m_editor->Init(QModelIndex(), 0));
    // A failed Init leaves the editor not loaded, so even a valid index is refused.
    QVERIFY(!m_editor->GetEditParams(index, all));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(TestClipwright)
#include "test_clipwright.moc"
