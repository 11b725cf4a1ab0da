#pragma once

class QAbstractItemView;
class TrackSelectMsgData;
class ZuWaitingWidget;

// The preview steering's side on the GUI thread of a list: the waiting widget
// shown over the list's window while a read waits for a reloaded model, and
// the hand-over of finished play records to the device controller.
class PreviewWait
{
public:
    explicit PreviewWait(QAbstractItemView* view);
    ~PreviewWait();

    // Shows the widget, without a nested event loop; nothing once closing.
    void begin();
    void end();
    // From now on no widget is shown: the helper is going away.
    void close() { m_closing = true; }
    ZuWaitingWidget* widget() const { return m_widget; }

    // The controller keeps the record and tells the player; without a
    // controller (at shutdown) nobody owns it and it is deleted.
    static void deliver(TrackSelectMsgData* record);

private:
    QAbstractItemView* m_view;
    ZuWaitingWidget* m_widget = nullptr;
    bool m_closing = false;

    PreviewWait(const PreviewWait&) = delete;
    PreviewWait& operator=(const PreviewWait&) = delete;
};
