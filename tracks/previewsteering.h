#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QModelIndex>
#include <QObject>

class QAbstractItemView;
class TrackSelectMsgData;
class ZuWaitingWidget;

// What the preview steering of a list does on the GUI thread, whatever the
// list: the current or single selected row becomes a play request (built by
// the list's reader on its own thread), the player's next / previous move the
// view's current row; it remembers the row asked for last, shows the waiting
// widget over the list's window while a read waits for a reloaded model,
// hands finished play records to the device controller, and joins the
// reader's thread at the end.
class PreviewSteering : public QObject
{
    Q_OBJECT

public:
    ~PreviewSteering() override;

    ZuWaitingWidget* waitWidget() const { return m_waitWidget; }

public slots:
    void onUpdatePreviewData(TrackSelectMsgData* record);
    void onBeginWait();
    void onEndWait();
    void onPlayNextTrack();
    void onPlayPreviousTrack();
    void onCurrentTrackChanged(const QModelIndex& index);
    void onTrackSelectionChanged();

protected:
    explicit PreviewSteering(QAbstractItemView* view);

    // The list's own part: the selected rows, one per row, and a request for a row of the list.
    virtual QList<QModelIndex> selectedRows() const = 0;
    virtual void requestRow(const QModelIndex& index) = 0;
    // The row the player steps to from current; by default the view's neighbour.
    virtual QModelIndex rowAfter(const QModelIndex& current, int step) const;

    // Hands the row to the reader unless that row was asked for last; true when it was.
    template <class Reader, class Model> bool handOver(Reader* reader, Model* model, const QModelIndex& index)
    {
        if (!takeRequest(index))
            return false;
        reader->setRequest(model, index);
        return true;
    }

    // False when the index's row was asked for last; else it is remembered.
    bool takeRequest(const QModelIndex& index);
    void forgetRequest() { m_lastIndex = QModelIndex(); }

    template <class Reader> void connectReader(Reader* reader)
    {
        connect(reader, &Reader::updatePreviewData, this, &PreviewSteering::onUpdatePreviewData);
        // The worker waits for the GUI thread here, never the other way round.
        connect(reader, &Reader::beginWait, this, &PreviewSteering::onBeginWait, Qt::BlockingQueuedConnection);
        connect(reader, &Reader::endWait, this, &PreviewSteering::onEndWait);
    }

    // For the subclass's destructor: no waiting widget from now on, the thread
    // joined while the calls a blocked read waits for are served, and the
    // records already on their way still delivered to the player, which owns them.
    template <class Thread> void finish(Thread* thread)
    {
        m_closing = true;
        if (!thread->reader())
            return;
        thread->stop(this);
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }

    QAbstractItemView* m_view;

private:
    void moveCurrent(int step);

    QModelIndex m_lastIndex;
    ZuWaitingWidget* m_waitWidget = nullptr;
    bool m_closing = false;
};
