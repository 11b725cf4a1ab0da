#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QModelIndex>
#include <QObject>

class QAbstractItemView;
class TrackSelectMsgData;
class ZuWaitingWidget;

// What the preview steering of a list does on the GUI thread, whatever the
// list: it remembers the row asked for last, shows the waiting widget over the
// list's window while a read waits for a reloaded model, hands finished play
// records to the device controller, and joins the reader's thread at the end.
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

protected:
    explicit PreviewSteering(QAbstractItemView* view);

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
    QModelIndex m_lastIndex;
    ZuWaitingWidget* m_waitWidget = nullptr;
    bool m_closing = false;
};
