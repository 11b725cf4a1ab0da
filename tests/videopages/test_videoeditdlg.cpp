/*
 * Opens the video edit dialog on one generated clip and checks its pages, the question asked on
 * leaving, the reset of a page and the preview. Before each test a new model gets the clip as its
 * single row. openDialog prepares the dialog, and run executes its modal loop while a callback
 * plays the user, then writes the edits back to the row if the dialog was accepted. Message boxes
 * are answered with m_answer through ZuTestSeam. The same tests serve an audio-only build and one
 * with video, selected by EDIT_DIALOG_AUDIO_ONLY.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <functional>
#include <memory>

#include "clipwright.h"
#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "mediagen.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "zucontainers.h"
#include "zusettings.h"
#include "zutestseam.h"
#include "zuvideooperationviewer.h"

#include "productfile.h"
#include "videopages/ffvideoeditdlg.h"

namespace {

using Frame = ZuDialogContainer<FfVideoEditDlg>;

#ifdef EDIT_DIALOG_AUDIO_ONLY
// Used both for the product file in main and for the expected results, so the two cannot drift
// apart.
constexpr bool kAudioOnly = true;
#else
constexpr bool kAudioOnly = false;
#endif

// The null entry ends the list, as setShownColumns is given no count.
const char* const kColumns[] = {FfVideoModelItem::ffvideo_column_name, nullptr};

// Stops the program when no child has both this name and this type, so callers can use the result
// unchecked. QVERIFY cannot do this here: on failure it returns without a value, which a function
// returning a pointer does not allow.
template <class T> T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// How the user leaves the dialog in leavingAsks.
enum Leave {
    ClickOk,
    ClickCancel,
    CloseWindow,
    // The key goes to the video view inside the dialog, so this covers Escape pressed while a
    // child widget has the keyboard.
    EscapeOnView,
};

}  // namespace

class TestVideoEditDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pagesFollowTheProduct();
    void leavingAsks_data();
    void leavingAsks();
    void restoreDefaultsResetsTheShownPageOnly();
    void previewVolumeCarriesToTheNextDialog();
    void previewStartsWithTheDialogsLoop();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A dialog for the row as the video pages open it.
    std::unique_ptr<Frame> openDialog(int page, bool soundOn = true, int volume = 50);
    // Runs the dialog with `act` as the user; the caller's part follows an
    // Accepted end, as the video pages do it.
    int run(Frame& frame, const std::function<void(FfVideoEditDlg*)>& act);

    QTemporaryDir m_dir;
    // Declared before m_model, which points to it, and therefore destroyed after it.
    PresetryModel m_profiles;
    QModelIndex m_profile;
    std::unique_ptr<FfVideoModel> m_model;
    // A plain index, good only for the model made by the latest init; cleanup destroys that model
    // and init sets the index again.
    QModelIndex m_row;
    // Read at the moment a message appears, so a test may set it at any time before the dialog
    // runs.
    QDialogButtonBox::StandardButton m_answer = QDialogButtonBox::NoButton;
};

void TestVideoEditDlg::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ZuSettings::setSettingsFileForTesting(path("settings.ini"));
    QString error;
    QVERIFY2(mediagen::writeVideo(path("clip.mp4"), 3000, QSize(320, 240), 25, {}, &error), qPrintable(error));
    QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), path("u.xml"), path("r.xml")));
    PresetryItem values(0, QString());
    values.extension = QStringLiteral(".avi");
    values.formatName = QStringLiteral("avi");
    values.videoCodec = QStringLiteral("mpeg4");
    // Size and shape match the generated clip: 320 by 240 is 4:3.
    values.width = 320;
    values.height = 240;
    values.videoBitrate = 400000;
    values.frameRate = 25000;
    values.aspectNumerator = 4;
    values.aspectDenominator = 3;
    values.audioCodec = QStringLiteral("ac3");
    values.audioSampleRate = 44100;
    values.audioBitrate = 128000;
    values.audioChannels = 2;
    m_profile = m_profiles.addUserProfile(QStringLiteral("Plain AVI"), values);
    QVERIFY(m_profile.isValid());
}

void TestVideoEditDlg::init()
{
    m_model = std::make_unique<FfVideoModel>();
    m_model->setShownColumns(kColumns);
    m_model->setProfileModel(&m_profiles);
    auto* item = new FfVideoItem(m_model.get(), nullptr);
    QString error;
    QVERIFY2(item->loadFile(path("clip.mp4"), error, false, m_profile), qPrintable(error));
    // The item is loaded first and inserted afterwards; its index can be asked for only once it
    // has a place in the model.
    m_model->virtualRootItem()->modelInsertItems({item}, -1);
    m_row = m_model->itemIndex(item);
    m_answer = QDialogButtonBox::NoButton;
    // Captures this and not a copy of the answer, so a later change of m_answer takes effect.
    ZuTestSeam::setMessageResponder([this](const ZuMessageRequest&) { return m_answer; });
}

void TestVideoEditDlg::cleanup()
{
    // Removes the responder that points to this object. The dialogs are locals of the tests, so
    // they are already gone when the model is deleted.
    ZuTestSeam::reset();
    m_model.reset();
}

std::unique_ptr<Frame> TestVideoEditDlg::openDialog(int page, bool soundOn, int volume)
{
    auto frame = std::make_unique<Frame>(nullptr, true);
    FfVideoEditDlg* dialog = frame->contentWidget();
    // Given before Init, so the dialog knows its preview volume when it is set up. A failing Init
    // yields null, which the callers check with QVERIFY.
    dialog->setPreviewVolume(soundOn, volume);
    if (!dialog->Init(m_row, page))
        return nullptr;
    return frame;
}

int TestVideoEditDlg::run(Frame& frame, const std::function<void(FfVideoEditDlg*)>& act)
{
    FfVideoEditDlg* dialog = frame.contentWidget();
    // The callback runs once the dialog is executed. The returned -1 does not decide the outcome:
    // if act clicks OK, exec still returns Accepted.
    ZuTestSeam::setDialogResponder([&](QDialog*, QWidget*) {
        act(dialog);
        return -1;
    });
    const int result = frame.exec();
    // The responder refers to locals of this function and to act, so it must not outlive the call.
    ZuTestSeam::setDialogResponder(nullptr);
    if (result == QDialog::Accepted && m_model->isIndexValid(m_row)) {
        bool all = false;
        // This is the step that brings the edits into the row. After a rejected dialog it is
        // skipped and the item keeps its old values, which leavingAsks relies on for its "kept"
        // column.
        if (dialog->GetEditParams(m_row, all)) {
            m_model->notifyModelIndexChanged(m_row);
            m_model->notifyIndexEditDataChanged(m_row);
        }
    }
    return result;
}

void TestVideoEditDlg::pagesFollowTheProduct()
{
    auto frame = openDialog(0);
    QVERIFY(frame);
    FfVideoEditDlg* dialog = frame->contentWidget();
    QCOMPARE(dialog->objectName(), QStringLiteral("FfVideoEditDlg"));
    QCOMPARE(frame->windowTitle(), QStringLiteral("Edit"));
    auto* buttons = child<QDialogButtonBox>(dialog, "buttonBox");
    QVERIFY(buttons->button(QDialogButtonBox::Ok)->isDefault());
    QVERIFY(buttons->button(QDialogButtonBox::RestoreDefaults));
    auto* tabs = child<QTabWidget>(dialog, "tabVideoEdit");
    // Trim is page 1 in both builds, which lets the other tests open it by number without looking
    // at the product.
    QCOMPARE(tabs->count(), kAudioOnly ? 2 : 4);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Trim"));
    // The brightness field exists in the audio-only build too, merely disabled; were it absent,
    // child would stop the program.
    QCOMPARE(child<QSpinBox>(dialog, "spxBrightness")->isEnabled(), !kAudioOnly);
    QVERIFY(child<QSpinBox>(dialog, "spxOutputVolume")->isEnabled());
    // The crop rectangle shows only where it can be edited.
    QCOMPARE(child<ZuVideoOperationViewer>(dialog, "wdgOrgVideo")->isShowFocusZone(), !kAudioOnly);
}

void TestVideoEditDlg::leavingAsks_data()
{
    // The values of each row below follow this column order. Enum values are stored as int and
    // turned back in leavingAsks.
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("leave");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");  // -1: the dialog stays open
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("kept");
    // The rows that expect no question carry an answer that would give them away: an unexpected
    // question answered Yes would end in Accepted and not in Rejected.
    QTest::newRow("cancel, nothing changed")
        << false << int(ClickCancel) << int(QDialogButtonBox::Yes) << int(QDialog::Rejected) << false << false;
    QTest::newRow("window closed, nothing changed")
        << false << int(CloseWindow) << int(QDialogButtonBox::Yes) << int(QDialog::Rejected) << false << false;
    QTest::newRow("ok") << true << int(ClickOk) << int(QDialogButtonBox::No) << int(QDialog::Accepted) << false << true;
    QTest::newRow("cancel, yes") << true << int(ClickCancel) << int(QDialogButtonBox::Yes) << int(QDialog::Accepted)
                                 << true << true;
    QTest::newRow("cancel, no") << true << int(ClickCancel) << int(QDialogButtonBox::No) << int(QDialog::Rejected)
                                << true << false;
    // Answering Cancel keeps the dialog open, so it finishes no times, and the trim start in the
    // row stays 0.0 because nothing was accepted.
    QTest::newRow("cancel, cancel") << true << int(ClickCancel) << int(QDialogButtonBox::Cancel) << -1 << true << false;
    QTest::newRow("window closed, yes") << true << int(CloseWindow) << int(QDialogButtonBox::Yes)
                                        << int(QDialog::Accepted) << true << true;
    QTest::newRow("window closed, no") << true << int(CloseWindow) << int(QDialogButtonBox::No)
                                       << int(QDialog::Rejected) << true << false;
    QTest::newRow("escape on a view, nothing changed")
        << false << int(EscapeOnView) << int(QDialogButtonBox::Yes) << int(QDialog::Rejected) << false << false;
    QTest::newRow("escape on a view, no")
        << true << int(EscapeOnView) << int(QDialogButtonBox::No) << int(QDialog::Rejected) << true << false;
    QTest::newRow("window closed, cancel")
        << true << int(CloseWindow) << int(QDialogButtonBox::Cancel) << -1 << true << false;
}

void TestVideoEditDlg::leavingAsks()
{
    QFETCH(bool, change);
    QFETCH(int, leave);
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(bool, asked);
    QFETCH(bool, kept);
    auto frame = openDialog(1);
    QVERIFY(frame);
    m_answer = QDialogButtonBox::StandardButton(answer);
    // Counts how often the dialog really ended, which the return value of exec cannot tell for the
    // rows where it stays open.
    QSignalSpy finished(frame.get(), &QDialog::finished);
    const int ended = run(*frame, [&](FfVideoEditDlg* dialog) {
        // One second on the Trim page is the whole change; in the item it appears as a trim start
        // of 1.0.
        if (change)
            child<QTimeEdit>(dialog, "tmTrimStart")->setTime(QTime(0, 0, 1));
        auto* buttons = child<QDialogButtonBox>(dialog, "buttonBox");
        if (leave == ClickOk)
            buttons->button(QDialogButtonBox::Ok)->click();
        else if (leave == ClickCancel)
            buttons->button(QDialogButtonBox::Cancel)->click();
        else if (leave == CloseWindow)
            frame->close();
        else
            QTest::keyClick(child<QWidget>(dialog, "wdgOrgVideo"), Qt::Key_Escape);
    });
    QCOMPARE(ZuTestSeam::messages().size(), asked ? 1 : 0);
    if (asked) {
        const ZuMessageRequest question = ZuTestSeam::messages().first();
        QCOMPARE(question.kind, ZuMessageKind::Question);
        QCOMPARE(question.title, QStringLiteral("Edit"));
        QCOMPARE(question.text,
                 QStringLiteral("You have changed some settings. Do you want to save the changes before exiting?"));
        QCOMPARE(question.buttons, QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        QCOMPARE(question.defaultButton, QDialogButtonBox::Yes);
    }
    // With an expected result of -1 the count must be 0 and the value from exec is not compared,
    // as the dialog did not end by itself.
    QCOMPARE(finished.count(), result < 0 ? 0 : 1);
    if (result >= 0)
        QCOMPARE(ended, result);
    QCOMPARE(m_model->itemByModelIndex(m_row)->input()->trimStart, kept ? 1.0 : 0.0);
}

void TestVideoEditDlg::restoreDefaultsResetsTheShownPageOnly()
{
    auto frame = openDialog(1);
    QVERIFY(frame);
    // Values on several pages are changed first, then a single page is reset. OK comes last, so
    // that run writes the reset and the untouched values to the row together.
    run(*frame, [](FfVideoEditDlg* dialog) {
        child<QSpinBox>(dialog, "spxOutputVolume")->setValue(150);
        child<QTimeEdit>(dialog, "tmTrimStart")->setTime(QTime(0, 0, 1));
        // These fields belong to the video build; the audio-only product has no pages for them.
        if (!kAudioOnly) {
            child<QSpinBox>(dialog, "spxBrightness")->setValue(40);
            child<QCheckBox>(dialog, "chkKeepAspectRatio")->setChecked(false);
            child<QSpinBox>(dialog, "spinCropWidth")->setValue(200);
            child<QSpinBox>(dialog, "spinWatermarkTop")->setValue(20);
        }
        auto* tabs = child<QTabWidget>(dialog, "tabVideoEdit");
        // Selected explicitly, because Restore Defaults acts on the page shown at that moment.
        tabs->setCurrentIndex(1);
        auto* buttons = child<QDialogButtonBox>(dialog, "buttonBox");
        buttons->button(QDialogButtonBox::RestoreDefaults)->click();
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    const CIInput* input = m_model->itemByModelIndex(m_row)->input();
    QCOMPARE(input->trimStart, 0.0);
    // The default trim length is the full duration of the clip.
    QCOMPARE(input->trimLength, input->mediaInfo.duration);
    // The output volume is stored on a scale where 256 is 100 percent: 150 * 256 / 100 = 384. That
    // it survives shows the reset did not reach beyond the Trim page.
    QCOMPARE(input->volume, 384);
    if (!kAudioOnly) {
        QCOMPARE(input->brightness, 40.0);
        QCOMPARE(input->crop.width, 200);
        QCOMPARE(input->watermark.top, 20);
    }
}

void TestVideoEditDlg::previewVolumeCarriesToTheNextDialog()
{
    bool soundOn = true;
    int volume = 50;
    {
        // The inner scope destroys the first dialog before the second opens, so the values can
        // travel only through the two variables.
        auto frame = openDialog(0, soundOn, volume);
        QVERIFY(frame);
        run(*frame, [](FfVideoEditDlg* dialog) {
            child<QSlider>(dialog, "previewVolume")->setValue(30);
            // The button shows the present state, so clicking "speaker on" turns the sound off.
            child<QToolButton>(dialog, "btnSpeakerOn")->click();
            child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        // Returns whether the sound is on and writes the volume to its argument. It has to be read
        // while the dialog still exists.
        soundOn = frame->contentWidget()->previewVolume(volume);
    }
    QVERIFY(!soundOn);
    QCOMPARE(volume, 30);
    auto frame = openDialog(0, soundOn, volume);
    QVERIFY(frame);
    // Starts at -1 so that the 30 found afterwards must have been written by the call, even though
    // the sound is off.
    int offered = -1;
    QVERIFY(!frame->contentWidget()->previewVolume(offered));
    QCOMPARE(offered, 30);
    FfVideoEditDlg* dialog = frame->contentWidget();
    QVERIFY(!child<QSlider>(dialog, "previewVolume")->isEnabled());
    // Visibility is asked relative to the dialog, because the dialog itself has not been shown
    // here.
    QVERIFY(!child<QToolButton>(dialog, "btnSpeakerOn")->isVisibleTo(dialog));
    QVERIFY(child<QToolButton>(dialog, "btnSpeakerOff")->isVisibleTo(dialog));
}

void TestVideoEditDlg::previewStartsWithTheDialogsLoop()
{
    auto frame = openDialog(0);
    QVERIFY(frame);
    Clipwright* editor = frame->contentWidget()->editor();
    QVERIFY(!editor->hasPreview());
    bool previewing = false;
    run(*frame, [&](FfVideoEditDlg* dialog) {
        // Waits up to five seconds inside the dialog's loop. The result is kept and checked after
        // run: a failing QVERIFY in here would leave the callback before Cancel is clicked.
        previewing = QTest::qWaitFor([editor] { return editor->hasPreview(); }, 5000);
        child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    QVERIFY(previewing);
    // The frame goes with its editor and the engine it still runs.
    frame.reset();
}

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    // Has to agree with what the tests expect, so the flag comes from kAudioOnly; it is written
    // before the application starts.
    if (!useProductFile(folder.path(), kAudioOnly ? "isOnlyAudioOutput=1\n" : "isOnlyAudioOutput=0\n"))
        return 1;
    QApplication app(argc, argv);
    TestVideoEditDlg test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_videoeditdlg.moc"
