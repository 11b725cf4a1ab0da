#pragma once

#include <QPointer>
#include <QString>
#include <QThread>

class AbstractPlaylist;
class AppleDevice;

// Worker of the slow device jobs that run behind a modal wait. It holds the
// job's arguments itself, so the GUI side only reads the result once the
// thread has finished.
class AttachmentThread : public QThread
{
    Q_OBJECT

public:
    enum Mode { RenamePlaylist = 1 };

    explicit AttachmentThread(QObject* parent = nullptr);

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
