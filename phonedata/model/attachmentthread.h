#pragma once

#include <QString>
#include <QThread>

class AbstractPlaylist;
class AppleDevice;

// Worker of the slow device jobs that run behind a modal wait. It holds the
// job's arguments itself, set before it starts; the GUI side reads the result
// only once the thread has finished, and the GUI thread stays in the modal
// wait, away from the device, while the job runs.
class AttachmentThread : public QThread
{
    Q_OBJECT

public:
    enum Mode {
        RenamePlaylist = 1
    };

    explicit AttachmentThread(QObject* parent = nullptr);
    // Joins the job: it uses the caller's device and playlist.
    ~AttachmentThread() override;

    void setRenameJob(AppleDevice* device, AbstractPlaylist* playlist, const QString& newName);
    int mode() const;
    bool result() const;

protected:
    void run() override;

private:
    int m_mode = 0;
    AppleDevice* m_device = nullptr;
    AbstractPlaylist* m_playlist = nullptr;
    QString m_newName;
    bool m_result = false;
};
