/*
 * Runs one device job off the GUI thread: the job is set first, then the thread started, and the
 * result read after it ends. No lock guards the fields, so this order is what keeps two threads
 * from using them at once.
 */
#include "phonedata/model/attachmentthread.h"

#include "core/appledevice.h"

AttachmentThread::AttachmentThread(QObject* parent)
    : QThread(parent)
{
}

AttachmentThread::~AttachmentThread()
{
    wait();
}

void AttachmentThread::setRenameJob(AppleDevice* device, AbstractPlaylist* playlist, const QString& newName)
{
    m_mode = RenamePlaylist;
    m_device = device;
    m_playlist = playlist;
    m_newName = newName;
}

int AttachmentThread::mode() const
{
    return m_mode;
}

bool AttachmentThread::result() const
{
    return m_result;
}

void AttachmentThread::run()
{
    // Without a job the mode is 0 and the result stays false; a null device or playlist also gives
    // false.
    if (m_mode == RenamePlaylist)
        m_result = m_device && m_playlist && m_device->renamePlaylistOnDevice(m_playlist, m_newName);
}
