#include <QSemaphore>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <chrono>
#include <thread>

#include "zuwaitingwidget.h"

#include "core/controller/devicemodel.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/library/trackselectmsgdata.h"
#include "datadevice.h"
#include "datatrack.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/modelviewhelper.h"

namespace {

// A track whose play request takes as long as the test says: with a gate set,
// building the record waits until the test opens it.
class GateTrack : public DataTrack
{
public:
    GateTrack(AbstractPlaylist* playlist, qint64 id, const TrackFields& f)
        : DataTrack(playlist, id, f)
    {
    }

    TrackSelectMsgData* previewData() override
    {
        builds.fetchAndAddOrdered(1);
        if (gate) {
            entered.release();
            gate->acquire();
        }
        auto* record = new TrackSelectMsgData;
        record->mediaType = 1;
        record->source = title();
        built.fetchAndAddOrdered(1);
        return record;
    }

    QSemaphore* gate = nullptr;
    QSemaphore entered;
    QAtomicInt builds;
    QAtomicInt built;  // builds that returned
};

class GatePlaylist : public AbstractPlaylist
{
public:
    GatePlaylist(AbstractDevice* device, AbstractTrackModel* model, int count)
        : AbstractPlaylist(device, model)
        , m_count(count)
    {
    }
    int type() const override { return KindCustomPlaylist; }
    qint64 id() const override { return 7; }
    bool addTracksToPlaylists(const QList<AbstractTrack*>&, const QList<AbstractPlaylist*>&) override { return false; }

protected:
    void loadTracks() override
    {
        for (int i = 0; i < m_count; ++i)
            m_tracks.append(new GateTrack(this, i + 1, fields(QStringLiteral("Track %1").arg(i), "A", "B", "C")));
    }

private:
    int m_count;
};

}  // namespace

class ModelViewHelperTest : public QObject
{
    Q_OBJECT

private:
    DataDevice* m_device = nullptr;
    MediaTrackModel* m_model = nullptr;
    GatePlaylist* m_list = nullptr;
    QTableView* m_view = nullptr;
    ModelViewHelper* m_helper = nullptr;
    QSignalSpy* m_played = nullptr;
    QSemaphore m_gate;  // outlives a failed test, so no read waits forever

    GateTrack* trackAt(int row) const { return static_cast<GateTrack*>(m_model->trackAt(row)); }
    QModelIndex cell(int row, int column = 0) const { return m_model->viewModel()->index(row, column); }

    // Titles of the delivered records, "-" for a cleared player.
    QStringList delivered() const
    {
        QStringList out;
        for (const QList<QVariant>& call : *m_played) {
            auto* record = call.at(0).value<TrackSelectMsgData*>();
            out << (record ? record->source : QStringLiteral("-"));
        }
        return out;
    }

    void settle()
    {
        // Two round trips through the worker's queue and back.
        for (int i = 0; i < 4; ++i) {
            QTest::qWait(20);
            QCoreApplication::processEvents();
        }
    }

private slots:
    void init()
    {
        m_gate.tryAcquire(m_gate.available());
        m_device = new DataDevice;
        m_model = new MediaTrackModel;
        m_list = new GatePlaylist(m_device, m_model, 4);
        m_model->loadTracks(m_list);
        m_view = new QTableView;
        m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view->setModel(m_model->viewModel());
        connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, m_model,
                &AbstractTrackModel::onCurrentChanged);
        connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, m_model,
                &AbstractTrackModel::onSelectionChanged);
        m_helper = new ModelViewHelper(m_view, m_model);
        m_played = new QSignalSpy(DeviceModel::instance(), &DeviceModel::trackPlayInfoChange);
    }

    void cleanup()
    {
        m_gate.release(100);
        delete m_played;
        delete m_view;  // and the helper with its worker
        m_list->clearTracks();
        delete m_list;
        delete m_model;
        delete m_device;
        DeviceModel::release();
    }

    // A request is read after its list may have been reloaded: its picture must not be the track's.
    void aRequestKeepsItsPictureAfterTheTrackIsGone()
    {
        auto* artwork = new QImage(4, 3, QImage::Format_RGB32);
        artwork->fill(QColor(10, 20, 30));
        TrackSelectMsgData request;
        request.keepPicture(artwork);
        delete artwork;
        QVERIFY(request.picture);
        QCOMPARE(request.picture->size(), QSize(4, 3));
        QCOMPARE(request.picture->pixelColor(3, 2), QColor(10, 20, 30));
        request.keepPicture(nullptr);
        QVERIFY(!request.picture);
    }

    void onlyTheNewestRequestIsDelivered()
    {
        // The worker is held in a read of its own, so that both requests wait
        // behind it however the threads are scheduled.
        trackAt(2)->gate = &m_gate;
        m_helper->requestPreview(m_model, cell(2));
        QVERIFY(trackAt(2)->entered.tryAcquire(1, 30000));
        m_helper->requestPreview(m_model, cell(0));
        m_helper->requestPreview(m_model, cell(1));
        m_gate.release();
        QTRY_COMPARE(delivered(), QStringList {"Track 1"});
        settle();
        QCOMPARE(delivered(), QStringList {"Track 1"});
        // The overtaken read returned before touching its track.
        QCOMPARE(trackAt(0)->builds.loadAcquire(), 0);
        auto* record = m_played->at(0).at(0).value<TrackSelectMsgData*>();
        QCOMPARE(record->hasNext, 1);
        QCOMPARE(record->hasPrevious, 1);
        QCOMPARE(DeviceModel::instance()->trackPlayInfo(), record);
        delete record;
    }

    void recordOvertakenWhileBuiltIsDropped()
    {
        trackAt(0)->gate = &m_gate;
        m_helper->requestPreview(m_model, cell(0));
        QVERIFY(trackAt(0)->entered.tryAcquire(1, 30000));
        m_helper->requestPreview(m_model, cell(3));
        m_gate.release();
        QTRY_COMPARE(delivered(), QStringList {"Track 3"});
        settle();
        QCOMPARE(delivered(), QStringList {"Track 3"});
        auto* record = m_played->at(0).at(0).value<TrackSelectMsgData*>();
        QCOMPARE(record->hasNext, 0);
        QCOMPARE(record->hasPrevious, 1);
        delete record;
    }

    // Clearing the rows is the last moment their tracks are safe to read: a
    // read in progress ends first, and no read starts afterwards.
    void clearingLetsGoOfTheTracks()
    {
        GateTrack* reading = trackAt(1);
        GateTrack* queued = trackAt(2);
        reading->gate = &m_gate;
        m_helper->requestPreview(m_model, cell(1));
        QVERIFY(reading->entered.tryAcquire(1, 30000));
        m_helper->requestPreview(m_model, cell(2));
        // Opened late, so that a clear that does not wait returns first.
        std::thread opener([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            m_gate.release();
        });
        m_model->clear();
        const int builtWhenCleared = reading->built.loadAcquire();
        const int queuedWhenCleared = queued->builds.loadAcquire();
        opener.join();
        QCOMPARE(builtWhenCleared, 1);
        settle();
        // The queued read may have run before the clear ended, never after it.
        QCOMPARE(queued->builds.loadAcquire(), queuedWhenCleared);
        for (const QList<QVariant>& call : *m_played)
            delete call.at(0).value<TrackSelectMsgData*>();
    }

    void sameRowMakesNoNewRequest()
    {
        m_helper->requestPreview(m_model, cell(2, 0));
        QTRY_COMPARE(m_played->count(), 1);
        m_helper->requestPreview(m_model, cell(2, 3));
        settle();
        QCOMPARE(m_played->count(), 1);
        QCOMPARE(trackAt(2)->builds.loadAcquire(), 1);
        delete m_played->at(0).at(0).value<TrackSelectMsgData*>();
    }

    void selectionDecidesTheRequest()
    {
        QItemSelectionModel* selection = m_view->selectionModel();
        selection->select(cell(1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTRY_COMPARE(delivered(), QStringList {"Track 1"});
        selection->select(cell(2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        settle();
        QCOMPARE(m_played->count(), 1);  // two rows: nothing
        selection->select(cell(1), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        QTRY_COMPARE(delivered(), (QStringList {"Track 1", "Track 2"}));
        // Clearing empties the player and lets the same row be asked again.
        selection->clearSelection();
        QCOMPARE(delivered(), (QStringList {"Track 1", "Track 2", "-"}));
        QVERIFY(!DeviceModel::instance()->trackPlayInfo());
        selection->select(cell(2), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTRY_COMPARE(delivered(), (QStringList {"Track 1", "Track 2", "-", "Track 2"}));
        for (const QList<QVariant>& call : *m_played)
            delete call.at(0).value<TrackSelectMsgData*>();
    }

    void nextAndPreviousMoveTheCurrentRow()
    {
        m_view->setCurrentIndex(cell(3, 2));
        m_helper->onPlayNextTrack();
        QCOMPARE(m_view->currentIndex(), cell(3, 2));  // last row: nothing
        m_view->setCurrentIndex(cell(1, 2));
        m_model->playNext();
        QCOMPARE(m_view->currentIndex(), cell(2, 2));
        m_model->playPrevious();
        m_model->playPrevious();
        QCOMPARE(m_view->currentIndex(), cell(0, 2));
        m_helper->onPlayPreviousTrack();
        QCOMPARE(m_view->currentIndex(), cell(0, 2));
        settle();
        for (const QList<QVariant>& call : *m_played)
            delete call.at(0).value<TrackSelectMsgData*>();
    }

    // After a reload the next read shows the wait widget and closes it, also
    // when that read is overtaken.
    void reloadShowsTheWaitWidget_data()
    {
        QTest::addColumn<bool>("overtaken");
        QTest::newRow("delivered") << false;
        QTest::newRow("overtaken") << true;
    }

    void reloadShowsTheWaitWidget()
    {
        QFETCH(bool, overtaken);
        m_helper->requestPreview(m_model, cell(3));
        QTRY_COMPARE(m_played->count(), 1);
        delete m_played->takeFirst().at(0).value<TrackSelectMsgData*>();

        m_model->loadTracks(m_list);
        m_played->clear();
        trackAt(0)->gate = &m_gate;
        m_helper->requestPreview(m_model, cell(0));
        // The read waits for the widget to be shown before it builds the record.
        QTRY_VERIFY(m_helper->waitWidget());
        QVERIFY(m_helper->waitWidget()->isVisible());
        QVERIFY(trackAt(0)->entered.tryAcquire(1, 30000));
        if (overtaken)
            m_helper->requestPreview(m_model, cell(1));
        m_gate.release();
        QTRY_VERIFY(!m_helper->waitWidget());
        QTRY_COMPARE(delivered(), QStringList {overtaken ? "Track 1" : "Track 0"});
        for (const QList<QVariant>& call : *m_played)
            delete call.at(0).value<TrackSelectMsgData*>();
    }

    // Closing the table while a read waits for the wait widget: the helper
    // answers that call itself, joins its thread, and the record still goes
    // to the player.
    void closingTheViewDuringAReadJoinsTheWorker()
    {
        m_helper->requestPreview(m_model, cell(3));
        QTRY_COMPARE(m_played->count(), 1);
        delete m_played->takeFirst().at(0).value<TrackSelectMsgData*>();

        m_model->loadTracks(m_list);
        m_played->clear();
        QPointer<ModelViewHelper> helper(m_helper);
        m_helper->requestPreview(m_model, cell(0));
        // No event is served meanwhile, so the read blocks on showing the widget.
        QThread::msleep(100);
        delete m_view;
        m_view = nullptr;
        QVERIFY(!helper);
        QCOMPARE(delivered(), QStringList {"Track 0"});
        QCOMPARE(trackAt(0)->builds.loadAcquire(), 1);
        delete m_played->at(0).at(0).value<TrackSelectMsgData*>();
    }
};

QTEST_MAIN(ModelViewHelperTest)
#include "test_modelviewhelper.moc"
