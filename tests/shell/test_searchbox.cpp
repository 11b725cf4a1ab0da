/*
 * Drives a real main window over a generated device folder and checks its search box from both
 * ends: the signal the box sends and the rows the track table then shows. Setup builds the device,
 * the window and an unfiltered snapshot of the music list once. The tests then share them,
 * switching lists through select() and working out the expected titles from the snapshot instead
 * of from the filter under test. Because the window carries over, a test that types has to leave
 * the box empty for the next one.
 */
#include <memory>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "zucontainers.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/settings/globalsettings.h"
#include "devicefixture.h"
#include "shell/filtermenutoolbar.h"
#include "shell/mainwindow.h"
#include "shell/qlineeditfocus.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/trackmetaform.h"
#include "tracks/trackmetatableview.h"
#include "tracks/trackview.h"

// The search box in the main window's frame, against the lists of a virtual
// device: what it sends, what the track table then shows, and where it is
// allowed at all.
class TestSearchBox : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these slots in declaration order, with initTestCase() first and
    // cleanupTestCase() last. A slot ending in _data supplies the rows for the test of the same
    // name. Reordering them changes which list and range a test inherits.
    void initTestCase();
    void cleanupTestCase();
    void typingNarrowsTheMusicList_data();
    void typingNarrowsTheMusicList();
    void rangeResendsTheTextAtOnce();
    void anotherListClearsTheSearch();
    void clickGivesFocusWithoutMovingTheCursor();
    void enabledByTheKindOfList_data();
    void enabledByTheKindOfList();

private:
    struct Row
    {
        QString title, artist, album, genre;
    };

    QStandardItem* kindItem(int kind) const;
    void select(int kind);
    FilterMenuToolBar* box() const;
    QToolButton* button(const char* name) const;
    void chooseRange(const QString& name);
    QAbstractItemModel* table() const;
    QStringList shownTitles() const;
    QStringList expectedTitles(const QString& text, const QString& range) const;

    // Declared ahead of the window, so it is destroyed after it and the device folder outlasts the
    // window even if cleanup is cut short.
    QTemporaryDir m_dir;
    std::unique_ptr<ZuMainWndContainer<MainWindow>> m_frame;
    // The music list as read with no filter, in table order. It is the reference for expected
    // titles and for the full row count.
    QList<Row> m_music;
};

void TestSearchBox::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
    // Answers each message request with Ok, so that no box waits for a user during the run.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    const QString folder = m_dir.filePath(QStringLiteral("demo"));
    QVERIFY(devicefixture::makeDevice(folder, {QStringLiteral("--model"), QStringLiteral("touch")}));
    // Has to be set before model->init() below, after which the device is expected to appear.
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder));
    initGlobalSettings();
    DeviceModel* model = DeviceModel::instance();
    m_frame = std::make_unique<ZuMainWndContainer<MainWindow>>(nullptr, true);
    // As the application installs it.
    m_frame->setUserMenuWidget(new FilterMenuToolBar(m_frame.get()));
    m_frame->resize(1000, 700);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    // The tree pane selects the device's row when the device's announcement
    // reaches it, which can be after the rows exist. The announcement comes
    // from the device layer's thread and is queued: a flag queued behind the
    // tree pane's own delivery shows when the pane has had it.
    auto announced = std::make_shared<bool>(false);
    // Connected after the window is built, so that it queues behind the pane's connection, and
    // before init(), so that the announcement is not missed. The lambda shares ownership of the
    // flag because a failed check below returns with the connection still in place.
    const QMetaObject::Connection flag =
        connect(model, &DeviceModel::deviceAdded, m_frame.get(), [announced] { *announced = true; });
    QVERIFY(model->init());
    QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(kindItem(KindMusic) != nullptr, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(*announced, 20000);
    disconnect(flag);

    select(KindMusic);
    QTRY_VERIFY(table()->rowCount() > 3);
    // Copied while the box is still empty. A filter in force here would shorten the reference list
    // and falsify the later comparisons.
    for (int row = 0; row < table()->rowCount(); ++row) {
        auto text = [&](int column) { return table()->index(row, column).data().toString(); };
        m_music.append({text(MediaTrackModel::TitleColumn), text(MediaTrackModel::ArtistColumn),
                        text(MediaTrackModel::AlbumColumn), text(MediaTrackModel::GenreColumn)});
    }
}

void TestSearchBox::cleanupTestCase()
{
    // The window goes before the model is released, since its tree pane and track table work with
    // the model.
    m_frame.reset();
    DeviceModel::release();
    ZuTestSeam::reset();
}

// Looks only at the first device. value(0) yields a default value on an empty list, so this can be
// polled while devices are still arriving. The device's own kind is answered with its row, other
// kinds with a search beneath it.
QStandardItem* TestSearchBox::kindItem(int kind) const
{
    DeviceModel* model = DeviceModel::instance();
    QStandardItem* device = model->treeModel()->deviceRow(model->appleDevices().value(0));
    return kind == KindAppleDevice ? device : model->treeModel()->findKindItem(device, kind);
}

// Selected as the tree pane selects; a track list's preview read is awaited,
// so that no read is under way when the list changes again.
void TestSearchBox::select(int kind)
{
    DeviceModel* model = DeviceModel::instance();
    QStandardItem* item = kindItem(kind);
    QVERIFY2(item, qPrintable(QString::number(kind)));
    // The list is already current, so there is no change to wait for. A failed check in this
    // helper returns only from the helper; the calling test runs on, already marked as failed.
    if (model->currentKind() == kind)
        return;
    // The spy exists before the signal is emitted, so a preview reported during the emit still
    // counts.
    QSignalSpy previews(model, &DeviceModel::trackPlayInfoChange);
    emit model->selectDeviceItem(item);
    QTRY_COMPARE(model->currentKind(), kind);
    if (kind == KindMusic || kind == KindMovies || kind == KindVoiceMemos)
        QTRY_VERIFY_WITH_TIMEOUT(!previews.isEmpty(), 10000);
}

FilterMenuToolBar* TestSearchBox::box() const
{
    return qobject_cast<FilterMenuToolBar*>(m_frame->userMenuWidget());
}

// Finds the button by object name, so the spelling must match exactly, as in "btnserch". The
// result is null if there is no such button.
QToolButton* TestSearchBox::button(const char* name) const
{
    return box()->findChild<QToolButton*>(QLatin1String(name));
}

void TestSearchBox::chooseRange(const QString& name)
{
    auto* menu = box()->findChild<QMenu*>(QStringLiteral("btnSearchMenu"));
    QVERIFY(menu);
    // Ranges are matched by the action's data, not its visible text. Triggering the action takes
    // the same path as picking it from the menu.
    for (QAction* action : menu->actions()) {
        if (action->data().toString() == name) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(name));
}

// Looked up afresh on each call, so callers see whichever model the view holds after a change of
// list.
QAbstractItemModel* TestSearchBox::table() const
{
    return m_frame->contentWidget()->findChild<TrackView*>()->trackMetaform()->tableView()->model();
}

QStringList TestSearchBox::shownTitles() const
{
    // Sorted, as the expected titles are, so that row order does not matter. Duplicates stay, so
    // two tracks with one title must both be shown.
    QStringList titles;
    for (int row = 0; row < table()->rowCount(); ++row)
        titles.append(table()->index(row, MediaTrackModel::TitleColumn).data().toString());
    titles.sort();
    return titles;
}

QStringList TestSearchBox::expectedTitles(const QString& text, const QString& range) const
{
    // "  harbour " becomes "harbour", which then matches a field such as "Old Harbour", because
    // the fields are folded too and a match may start anywhere.
    const QString folded = text.trimmed().toCaseFolded();
    QStringList titles;
    for (const Row& row : m_music) {
        QStringList fields;
        if (range == QStringLiteral("All"))
            fields = {row.title, row.artist, row.album, row.genre};
        else
            fields = {range == QStringLiteral("Title")        ? row.title
                          : range == QStringLiteral("Artist") ? row.artist
                          : range == QStringLiteral("Album")  ? row.album
                                                              : row.genre};
        // A row is added once however many of its fields match. A range name other than those
        // tested above falls through to the genre.
        if (std::any_of(fields.cbegin(), fields.cend(),
                        [&](const QString& field) { return field.toCaseFolded().contains(folded); }))
            titles.append(row.title);
    }
    titles.sort();
    return titles;
}

void TestSearchBox::typingNarrowsTheMusicList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("range");
    QTest::newRow("all fields") << QStringLiteral("tide") << QStringLiteral("All");
    QTest::newRow("title") << QStringLiteral("tide") << QStringLiteral("Title");
    QTest::newRow("artist") << QStringLiteral("tide") << QStringLiteral("Artist");
    QTest::newRow("album") << QStringLiteral("harbour") << QStringLiteral("Album");
    QTest::newRow("genre") << QStringLiteral("jazz") << QStringLiteral("Genre");
    QTest::newRow("spaces around the text") << QStringLiteral("  harbour ") << QStringLiteral("All");
}

void TestSearchBox::typingNarrowsTheMusicList()
{
    QFETCH(QString, text);
    QFETCH(QString, range);
    select(KindMusic);
    QVERIFY(box()->inputEdit()->isEnabled());
    QVERIFY(button("btnserch")->isEnabled());
    chooseRange(range);
    // Keys go in at the cursor one by one, so the box must be empty at this point. The button
    // click at the end of each run sees to that for the next row.
    QTest::keyClicks(box()->inputEdit(), text);
    const QStringList expected = expectedTitles(text, range);
    // These two checks give the comparison its force: an empty table cannot pass, and neither can
    // a filter that leaves the whole list standing.
    QVERIFY(!expected.isEmpty());
    QVERIFY(expected.size() < m_music.size());
    // Compared without waiting, so the table must already be narrowed when the last key event
    // returns.
    QCOMPARE(shownTitles(), expected);

    // Clearing the box shows the whole list again.
    QVERIFY(button("btnclear")->isEnabled());
    button("btnclear")->click();
    QCOMPARE(box()->inputEdit()->text(), QString());
    QVERIFY(!button("btnclear")->isEnabled());
    QCOMPARE(table()->rowCount(), m_music.size());
}

void TestSearchBox::rangeResendsTheTextAtOnce()
{
    select(KindMusic);
    chooseRange(QStringLiteral("All"));
    // Created after the range is chosen, so that only the signals from typing are counted: "t" and
    // then "ti", each with -1 for the All range.
    QSignalSpy sent(box(), &FilterMenuToolBar::updateViewData);
    QTest::keyClicks(box()->inputEdit(), QStringLiteral("ti"));
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0), (QVariantList {QStringLiteral("t"), -1}));
    QCOMPARE(sent.at(1), (QVariantList {QStringLiteral("ti"), -1}));
    QCOMPARE(shownTitles(), expectedTitles(QStringLiteral("ti"), QStringLiteral("All")));

    chooseRange(QStringLiteral("Artist"));
    // No key was pressed. Choosing Artist alone sends the unchanged "ti" again, now with 3 in
    // place of -1.
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent.at(2), (QVariantList {QStringLiteral("ti"), 3}));
    QCOMPARE(shownTitles(), expectedTitles(QStringLiteral("ti"), QStringLiteral("Artist")));

    // The menu shows the range in force.
    auto* menu = box()->findChild<QMenu*>(QStringLiteral("btnSearchMenu"));
    // Emitted by hand so that whatever updates the check marks runs without opening the menu.
    emit menu->aboutToShow();
    for (QAction* action : menu->actions())
        QCOMPARE(action->isChecked(), action->data().toString() == QStringLiteral("Artist"));

    // Deleting the last characters removes the filter.
    QTest::keyClick(box()->inputEdit(), Qt::Key_Backspace);
    // The second of two presses, taking "ti" to "t" and then to nothing. The range stays at 3
    // although the text is gone.
    QTest::keyClick(box()->inputEdit(), Qt::Key_Backspace);
    QCOMPARE(sent.last(), (QVariantList {QString(), 3}));
    QVERIFY(!button("btnclear")->isEnabled());
    QCOMPARE(table()->rowCount(), m_music.size());
}

void TestSearchBox::anotherListClearsTheSearch()
{
    select(KindMusic);
    chooseRange(QStringLiteral("Artist"));
    QSignalSpy previews(DeviceModel::instance(), &DeviceModel::trackPlayInfoChange);
    QTest::keyClicks(box()->inputEdit(), QStringLiteral("tide"));
    QVERIFY(table()->rowCount() < m_music.size());
    // The narrowed list's first row is previewed before the list is left.
    QVERIFY(QTest::qWaitFor([&] { return !previews.isEmpty(); }, 3000));

    // A section header only tells the box its kind.
    select(KindPlaylistsGroup);
    QCOMPARE(box()->inputEdit()->text(), QStringLiteral("tide"));
    QVERIFY(box()->inputEdit()->isEnabled());

    // Created only now, so its first entry belongs to the change to the movies list, and that
    // entry must carry no text.
    QSignalSpy sent(box(), &FilterMenuToolBar::updateViewData);
    select(KindMovies);
    QCOMPARE(box()->inputEdit()->text(), QString());
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.first().at(0).toString(), QString());
    sent.clear();
    QTest::keyClick(box()->inputEdit(), Qt::Key_H);
    // The -1 shows that the Artist range chosen for the music list did not follow to this one.
    QCOMPARE(sent.last(), (QVariantList {QStringLiteral("h"), -1}));
    box()->inputEdit()->clear();

    select(KindMusic);
    QCOMPARE(table()->rowCount(), m_music.size());
}

// Row order matters, as each row starts from the list the previous one left. The last row returns
// to music to show that both controls come back after being disabled. Voice memos accept text but
// offer no choice of range.
void TestSearchBox::enabledByTheKindOfList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("editEnabled");
    QTest::addColumn<bool>("rangeEnabled");
    QTest::newRow("music") << int(KindMusic) << true << true;
    QTest::newRow("device page") << int(KindAppleDevice) << false << false;
    QTest::newRow("camera roll") << int(KindCameraRoll) << false << false;
    QTest::newRow("voice memos") << int(KindVoiceMemos) << true << false;
    QTest::newRow("music again") << int(KindMusic) << true << true;
}

void TestSearchBox::enabledByTheKindOfList()
{
    QFETCH(int, kind);
    QFETCH(bool, editEnabled);
    QFETCH(bool, rangeEnabled);
    select(kind);
    QCOMPARE(box()->inputEdit()->isEnabled(), editEnabled);
    QCOMPARE(button("btnserch")->isEnabled(), rangeEnabled);
}

void TestSearchBox::clickGivesFocusWithoutMovingTheCursor()
{
    select(KindMusic);
    QLineEditFocus* edit = box()->inputEdit();
    // The search this text runs may put up the preview's wait for a moment.
    edit->setText(QStringLiteral("harbour"));
    // Setting the text leaves the cursor at the end, position 7. Moving it to 2 makes the check
    // meaningful, because the click below lands near the right edge, where an ordinary line edit
    // would put the cursor back at 7.
    edit->setCursorPosition(2);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The offscreen platform hands activation back to no window when the wait closes.
    QApplication::setActiveWindow(m_frame.get());
    QTRY_VERIFY(m_frame->isActiveWindow());
    // Created after the window is active, so that only the focus gained by the click is counted.
    QSignalSpy focused(edit, &QLineEditFocus::infocus);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(focused.size(), 1);
    QCOMPARE(edit->cursorPosition(), 2);
    edit->clear();
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestSearchBox)
#include "test_searchbox.moc"
