#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QThread>

class AbstractPlaylist;
class AbstractTrack;
class AppleDevice;
class IIPod;
class IPodPlaylist;
class QStandardItem;
struct objlist_st;

// One list edit of a device on a worker: a new list (empty or from tracks),
// a deletion, or tracks added or moved to other lists. The device objects,
// their lists and the tree belong to the GUI thread, so the setup takes from
// them what the edit needs as copies (the library's objects, a name) and
// run() talks to the device layer only, which locks the device for each
// call. The result reaches the device objects on the GUI thread when the
// thread has finished, before anything else hears of the end, and comes out
// as the thread's reports.
class PlayListEditThread : public QThread
{
    Q_OBJECT

public:
    enum Mode {
        CreateList = 1,
        MoveTracks = 2,
        AddTracks = 3,
        CreateListWithTracks = 4,
        DeleteList = 5
    };

    explicit PlayListEditThread(QObject* parent = nullptr);
    ~PlayListEditThread() override;

    // GUI thread, before start(). Modes 1 and 4: a list of the kind
    // (custom playlist or photo album), with the tracks in mode 4.
    void setupCreate(AppleDevice* device, int kind, int mode, const QList<AbstractTrack*>& tracks = {});
    // Mode 5.
    void setupDelete(AbstractPlaylist* playlist, bool withTracks, int mode);
    // Modes 2 and 3: the tracks of the source list go to the targets.
    void setupTrackJob(AbstractPlaylist* playlist, const QList<AbstractTrack*>& tracks,
                       const QList<AbstractPlaylist*>& targets, int mode);

    // GUI thread, once the thread has ended: applies the result and reports
    // it. Runs once; finished() calls it, and a caller that joined the
    // thread without running an event loop calls it itself.
    void deliverResult();
    // The device is leaving: whatever the edit did is not reported.
    void dropResult();
    // The device the edit works on; null when there is nothing to do.
    IIPod* iPod() const;
    // The device's reason when a new list could not be made; empty otherwise.
    QString creationFailure() const;

signals:
    void updateNodeText();
    void startEditing(QStandardItem* item);
    void selectDeviceItem(QStandardItem* item);
    void expandDeviceItem(QStandardItem* item);
    void editsucceed();
    void ReloadCurDevPlaylist(qint64 id, bool edit, bool select);
    void ReloadAfterDeletePlaylist(qint64 id, bool withTracks, qint32 kind);

protected:
    void run() override;

private:
    void deliverCreated();
    void deliverDeleted();

    int m_mode = 0;
    int m_kind = 0;
    bool m_withTracks = false;
    QPointer<AppleDevice> m_device;

    // Copies for the worker.
    IIPod* m_iPod = nullptr;
    QString m_name;
    int m_libraryType = 0;
    bool m_photos = false;
    IPodPlaylist* m_source = nullptr;
    objlist_st* m_items = nullptr;
    objlist_st* m_targets = nullptr;
    qint64 m_neighbourId = 0;

    // Written by the worker, read on the GUI thread after the join.
    bool m_ran = false;
    int m_result = -1;
    IPodPlaylist* m_created = nullptr;
    QString m_reason;

    bool m_delivered = false;
    bool m_dropped = false;
};
