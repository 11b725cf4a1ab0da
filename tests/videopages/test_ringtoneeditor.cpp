// The ringtone maker's editor over rows of real sound files: what it stores in
// a row for each control, what it leaves alone, and its preview engine.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideomodelitemcontainer.h"
#include "mediagen.h"
#include "presetrymodel.h"
#include "qffpreviewwrapper.h"
#include "zusettings.h"
#include "zuslider.h"
#include "zutrimseekingbar.h"

#include "videopages/ringtoneeditorform.h"

namespace {

// The closing nullptr marks the end of the list.
const char* const kColumns[] = {FfVideoModelItem::ffvideo_column_name, FfVideoModelItem::ffvideo_column_trimmed_length,
                                nullptr};

// Runs the event loop while it waits, because what the condition depends on may need events to be
// handled. The condition is tested once more at the end, so a change made in the last pass still
// counts; false means the time ran out.
bool waitFor(const std::function<bool()>& done, int ms = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace

// Each test gets an empty model and a new editor, while the sound files and profiles are made
// once. A test adds rows, selects one as the view would, changes the controls and then reads the
// row's CIInput record. Selecting another row and coming back shows whether the controls can be
// rebuilt from that record alone.
class TestRingtoneEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void volumeIsStoredAsTheLeastValueShowingThePercent_data();
    void volumeIsStoredAsTheLeastValueShowingThePercent();
    void typedTimesKeepTheEndAfterTheStart_data();
    void typedTimesKeepTheEndAfterTheStart();
    void fadesAreLimitedByTheSourceAndStoredOnlyWhenEdited();
    void aSectionLongerThanARingtoneIsPointedOut();
    void aSourceThatCannotPlayLeavesNoEngine();
    void stopDisposesOfTheEngineAfterItsSignal();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QModelIndex addRow(const QString& file);
    FfVideoModelItem* item(const QModelIndex& index) const { return m_model->itemByModelIndex(index); }
    // Finds a control by object name and type. A wrong name or type gives null, which the callers
    // do not check, so the names must match those in the form.
    template <class T> T* w(const char* name) const { return m_editor->findChild<T*>(QLatin1String(name)); }
    // An invalid index stands for no single row being selected.
    void select(const QModelIndex& index) { m_editor->SelectedItemsChanged(index); }

    QTemporaryDir m_dir;
    // The model keeps a pointer to these profiles, so they are declared before it and destroyed
    // after it.
    PresetryModel m_profiles;
    // Points into m_profiles, so it holds only as long as the profiles are not loaded again.
    QModelIndex m_profile;
    std::unique_ptr<FfVideoModel> m_model;
    // Declared after the model it points to, so it is destroyed first.
    std::unique_ptr<RingtoneEditorForm> m_editor;
};

// The tests rely on these lengths: 60 s leaves room for sections, 7.9 s is not a whole number of
// seconds, and 10 s is exact.
void TestRingtoneEditor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ZuSettings::setSettingsFileForTesting(path("settings.ini"));
    QString error;
    QVERIFY2(mediagen::writeTone(path("song.m4a"), 60000, 440, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("short.wav"), 7900, 440, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("ten.wav"), 10000, 440, {}, &error), qPrintable(error));
    QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), path("u.xml"), path("r.xml")));
    m_profile = m_profiles.indexByGroupIDAndProfileID(1, 35);
    QVERIFY(m_profile.isValid());
}

void TestRingtoneEditor::init()
{
    m_model = std::make_unique<FfVideoModel>();
    m_model->setShownColumns(kColumns);
    m_model->setProfileModel(&m_profiles);
    m_editor = std::make_unique<RingtoneEditorForm>();
    m_editor->setFfVideoModel(m_model.get());
    m_editor->show();
}

// The editor holds a raw pointer to the model and has to go before it. A test may already have
// reset the editor; resetting an empty pointer does nothing.
void TestRingtoneEditor::cleanup()
{
    m_editor.reset();
    m_model.reset();
}

// Loads a file with the shared profile and inserts it as a row. A file that cannot be loaded gives
// a warning and an invalid index, which callers can test with isValid().
QModelIndex TestRingtoneEditor::addRow(const QString& file)
{
    auto* row = new FfVideoItem(m_model.get(), nullptr);
    QString error;
    if (!row->loadFile(file, error, false, m_profile)) {
        qWarning("%s: %s", qPrintable(file), qPrintable(error));
        // The row has not been inserted yet, so it still belongs to this function.
        delete row;
        return QModelIndex();
    }
    m_model->virtualRootItem()->modelInsertItems({row}, -1);
    return m_model->itemIndex(row);
}

// 256 stands for 100 %, and the percent shown is rounded down. For 99 % the exact value is 253.44:
// 253 would show as 98, so 254 is the least that shows 99. In the same way 1 % is 2.56 and becomes
// 3, while 150 % is exactly 384.
void TestRingtoneEditor::volumeIsStoredAsTheLeastValueShowingThePercent_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("stored");
    QTest::newRow("99 %") << 99 << 254;
    QTest::newRow("150 %") << 150 << 384;
    QTest::newRow("1 %") << 1 << 3;
    QTest::newRow("0 %") << 0 << 0;
    QTest::newRow("200 %") << 200 << 512;
}

void TestRingtoneEditor::volumeIsStoredAsTheLeastValueShowingThePercent()
{
    QFETCH(int, percent);
    QFETCH(int, stored);
    const QModelIndex song = addRow(path("song.m4a"));
    const QModelIndex other = addRow(path("short.wav"));
    QVERIFY(song.isValid() && other.isValid());
    select(song);
    QCOMPARE(w<QSpinBox>("spinVolume")->value(), 100);
    // Created after the selection, so only signals from the volume change are counted.
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    w<QSpinBox>("spinVolume")->setValue(percent);
    QCOMPARE(item(song)->input()->volume, stored);
    QCOMPARE(w<ZuSlider>("sliderVolumn")->value(), percent);
    QVERIFY(!changed.isEmpty());
    // Another row and back: the stored value shows as the same percent.
    select(other);
    // The edit reached only the selected row; this one still has the 256 that shows as 100 %.
    QCOMPARE(item(other)->input()->volume, 256);
    select(song);
    QCOMPARE(w<QSpinBox>("spinVolume")->value(), percent);
    QCOMPARE(w<ZuSlider>("sliderVolumn")->value(), percent);
}

// Start and end stay at least one second apart, and the time just typed is the one that gives way.
void TestRingtoneEditor::typedTimesKeepTheEndAfterTheStart_data()
{
    QTest::addColumn<bool>("typeStart");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // The section is 10..30 s when the time is typed.
    QTest::newRow("start inside") << true << 12 << 12 << 30;
    // A start at or past the end moves to one second before it: 30 and 45 both become 29 when the
    // end is 30.
    QTest::newRow("start at the end") << true << 30 << 29 << 30;
    QTest::newRow("start after the end") << true << 45 << 29 << 30;
    QTest::newRow("end inside") << false << 25 << 10 << 25;
    // An end at or before the start moves to one second after it: 10 and 4 both become 11 when the
    // start is 10.
    QTest::newRow("end at the start") << false << 10 << 10 << 11;
    QTest::newRow("end before the start") << false << 4 << 10 << 11;
}

void TestRingtoneEditor::typedTimesKeepTheEndAfterTheStart()
{
    QFETCH(bool, typeStart);
    QFETCH(int, typed);
    QFETCH(int, start);
    QFETCH(int, end);
    const QModelIndex song = addRow(path("song.m4a"));
    select(song);
    auto* startEdit = w<QTimeEdit>("tmTrimStart");
    auto* endEdit = w<QTimeEdit>("tmTrimEnd");
    // A fresh row is the whole source.
    QCOMPARE(startEdit->time(), QTime(0, 0));
    // The whole 60 s of the song.
    QCOMPARE(endEdit->time(), QTime(0, 1, 0));
    QCOMPARE(startEdit->displayFormat(), QStringLiteral("hh:mm:ss"));
    // Neither of these two steps puts the end at or before the start, so no adjustment happens
    // before the time under test is typed.
    endEdit->setTime(QTime(0, 0, 30));
    startEdit->setTime(QTime(0, 0, 10));
    (typeStart ? startEdit : endEdit)->setTime(QTime(0, 0).addSecs(typed));

    const CIInput* stored = item(song)->input();
    // The record keeps a start and a length, not an end. Typing 45 as the start of 10..30 stores
    // start 29 and length 1.
    QCOMPARE(stored->trimStart, double(start));
    QCOMPARE(stored->trimLength, double(end - start));
    QCOMPARE(startEdit->time(), QTime(0, 0).addSecs(start));
    QCOMPARE(endEdit->time(), QTime(0, 0).addSecs(end));
    // The bar has to show the adjusted section too, not the time as typed.
    auto* bar = w<ZuTrimSeekingBar>("trimSeekingBar");
    QCOMPARE(bar->trimStart(), start);
    QCOMPARE(bar->trimEnd(), end);
}

void TestRingtoneEditor::fadesAreLimitedByTheSourceAndStoredOnlyWhenEdited()
{
    const QModelIndex shortRow = addRow(path("short.wav"));
    const QModelIndex tenRow = addRow(path("ten.wav"));
    auto* fadeIn = w<QSpinBox>("spinFadeInTime");
    auto* fadeOut = w<QSpinBox>("spinFadeOutTime");
    select(tenRow);
    // The limit is the source's length in whole seconds: 10 s allows 10, while the 7.9 s file
    // below allows only 7.
    QCOMPARE(fadeIn->maximum(), 10);
    QCOMPARE(fadeOut->maximum(), 10);

    // A record whose fade the 7.9 s source cannot hold: the box shows what
    // fits, the row keeps what it had until the user changes it.
    item(shortRow)->input()->fadeIn = 9;
    // Set up after the direct write and before the selection, so it catches a change that merely
    // showing the row would cause.
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    select(shortRow);
    QCOMPARE(fadeIn->maximum(), 7);
    QCOMPARE(fadeOut->maximum(), 7);
    QCOMPARE(fadeIn->value(), 7);
    QVERIFY(w<QCheckBox>("chkFadeIn")->isChecked());
    QCOMPARE(item(shortRow)->input()->fadeIn, 9.0);
    // Showing 7 in place of 9 changes the box's value, but the editor must not take that for an
    // edit and store it.
    QVERIFY(changed.isEmpty());
    fadeIn->setValue(3);
    QCOMPARE(item(shortRow)->input()->fadeIn, 3.0);

    // Ticking Fade out while its box shows 0 stores no fade: the row loads unticked.
    auto* outBox = w<QCheckBox>("chkFadeOut");
    QVERIFY(!outBox->isChecked());
    QVERIFY(!fadeOut->isEnabled());
    // Ticking enables the box, but its value is still 0, so the stored fade stays 0 until a number
    // is entered.
    outBox->setChecked(true);
    QVERIFY(fadeOut->isEnabled());
    QCOMPARE(item(shortRow)->input()->fadeOut, 0.0);
    fadeOut->setValue(2);
    QCOMPARE(item(shortRow)->input()->fadeOut, 2.0);
    // Unticking stores 0, which is how the record says that there is no fade.
    outBox->setChecked(false);
    QCOMPARE(item(shortRow)->input()->fadeOut, 0.0);
    // Going to another row and back makes the controls load again from the record: fade out 0
    // comes back unticked, fade in 3 comes back ticked.
    select(tenRow);
    select(shortRow);
    QVERIFY(!outBox->isChecked());
    QVERIFY(w<QCheckBox>("chkFadeIn")->isChecked());
    QCOMPARE(fadeIn->value(), 3);

    // No single row: everything is off.
    select(QModelIndex());
    for (QWidget* control : std::initializer_list<QWidget*> {fadeIn, fadeOut, outBox, w<QTimeEdit>("tmTrimStart"),
                                                             w<QToolButton>("btnPlay"), w<ZuSlider>("sliderVolumn")})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
}

// Checks both sides of the limit: the full 60 s shows the notice, exactly 40 s hides it, and 41 s
// brings it back.
void TestRingtoneEditor::aSectionLongerThanARingtoneIsPointedOut()
{
    const QModelIndex song = addRow(path("song.m4a"));
    select(song);
    auto* notice = w<QLabel>("lblLengthNotice");
    // isVisibleTo asks whether the label would show together with the editor, so the answer does
    // not depend on the window being on screen.
    QVERIFY(notice->isVisibleTo(m_editor.get()));
    QVERIFY2(notice->text().contains(QStringLiteral("at most 40 seconds")), qPrintable(notice->text()));
    w<QTimeEdit>("tmTrimEnd")->setTime(QTime(0, 0, 40));
    QVERIFY(!notice->isVisibleTo(m_editor.get()));
    w<QTimeEdit>("tmTrimEnd")->setTime(QTime(0, 0, 41));
    QVERIFY(notice->isVisibleTo(m_editor.get()));
}

void TestRingtoneEditor::aSourceThatCannotPlayLeavesNoEngine()
{
    // The file has to exist while the row is loaded. Removing it afterwards leaves a valid row
    // whose playback cannot start.
    QVERIFY(QFile::copy(path("short.wav"), path("gone.wav")));
    const QModelIndex gone = addRow(path("gone.wav"));
    QVERIFY(gone.isValid());
    QVERIFY(QFile::remove(path("gone.wav")));
    select(gone);
    w<QToolButton>("btnPlay")->click();
    QVERIFY(!m_editor->preview());
    // Looks among the editor's children as well, since preview() alone would not reveal a failed
    // engine still attached to the editor.
    QVERIFY(!m_editor->findChild<QFFPreviewWrapper*>());
    // Nothing was left over for the next press to start without Init.
    w<QToolButton>("btnPlayTrim")->click();
    QVERIFY(!m_editor->findChild<QFFPreviewWrapper*>());
    // Pausing and stopping without an engine must do nothing and leave the Play button showing.
    m_editor->on_pause();
    m_editor->on_stop();
    QVERIFY(w<QToolButton>("btnPlay")->isVisibleTo(m_editor.get()));
}

void TestRingtoneEditor::stopDisposesOfTheEngineAfterItsSignal()
{
    const QModelIndex song = addRow(path("song.m4a"));
    select(song);
    w<QTimeEdit>("tmTrimEnd")->setTime(QTime(0, 0, 20));
    w<QTimeEdit>("tmTrimStart")->setTime(QTime(0, 0, 10));
    w<QToolButton>("btnPlayTrim")->click();
    // A QPointer turns null when its object is deleted, which is how this test sees the engine go.
    QPointer<QFFPreviewWrapper> engine = m_editor->preview();
    QVERIFY(engine);
    // The section's start shows before the first report.
    QCOMPARE(w<QLabel>("labelPlayPos")->text(), QStringLiteral("00:00:10/00:01:00"));
    QSignalSpy started(engine.data(), &QFFPreviewWrapper::previewStarted);
    // The count is looked at first because wait() reports only signals that arrive after it is
    // called.
    QVERIFY(started.count() > 0 || started.wait(10000));
    QVERIFY(w<QToolButton>("btnPause")->isVisibleTo(m_editor.get()));
    QVERIFY(!w<QToolButton>("btnPlayTrim")->isEnabled());
    QVERIFY(w<QToolButton>("btnStop")->isEnabled());

    // Set from inside the stop signal: the engine must still exist while its own signal is being
    // delivered and may be deleted only after that.
    bool aliveInItsSignal = false;
    connect(engine, &QFFPreviewWrapper::previewStopped, this, [&] { aliveInItsSignal = !engine.isNull(); });
    w<QToolButton>("btnStop")->click();
    // The engine may still exist when click() returns, so events are handled until it is gone.
    QVERIFY(waitFor([&] { return engine.isNull(); }));
    QVERIFY(aliveInItsSignal);
    QVERIFY(!m_editor->preview());
    QVERIFY(w<QToolButton>("btnPlay")->isVisibleTo(m_editor.get()));
    QVERIFY(w<QToolButton>("btnPlayTrim")->isEnabled());
    QVERIFY(!w<QToolButton>("btnStop")->isEnabled());
    // After a stop the position returns to the start of the source, not to the section's start at
    // 10 s.
    QCOMPARE(w<QLabel>("labelPlayPos")->text(), QStringLiteral("00:00:00/00:01:00"));

    // An editor that goes while it plays takes its engine with it at once.
    w<QToolButton>("btnPlay")->click();
    QVERIFY(m_editor->preview());
    // Times only the destructor. The limit shows that closing the editor does not wait for the 60
    // s song to play out.
    QElapsedTimer clock;
    clock.start();
    m_editor.reset();
    QVERIFY(clock.elapsed() < 2000);
    // Lets events still queued for the destroyed editor or engine be handled within this test.
    QTest::qWait(100);
}

QTEST_MAIN(TestRingtoneEditor)
#include "test_ringtoneeditor.moc"
