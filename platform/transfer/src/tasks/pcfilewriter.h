#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/stat.h>

#include "transferexport.h"

// Writes one file on the PC safely: into a temporary name in the target's
// folder, renamed to the target only when it is whole. A failure (full disk,
// unwritable folder, unreadable source, a source that changed during the
// copy, a folder moved away meanwhile) removes the temporary file and says
// why; a temporary file that cannot be removed is named in the reason. An
// existing target is replaced only when asked to.
class PcFileWriter
{
public:
    // Bytes written so far and the source size; called after every block.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    // Test seam: called after every copied block with the source and the temporary file.
    using BlockHook = std::function<void(const QString& source, const QString& partial)>;

    PcFileWriter(QString target, bool replace);
    ~PcFileWriter();

    PcFileWriter(const PcFileWriter&) = delete;
    PcFileWriter& operator=(const PcFileWriter&) = delete;

    bool copyFrom(const QString& source, const Progress& progress);
    bool write(const QByteArray& data);
    const QString& reason() const { return m_reason; }

    // Set only while no copy runs; an empty hook ends it.
    TRANSFER_EXPORT static void setBlockHook(BlockHook hook);

private:
    bool openTemporary();
    bool copyBlocks(int in, const QString& source, qint64 total, const Progress& progress, qint64* done);
    void blockDone(const QString& source, qint64 done, qint64 total, const Progress& progress);
    bool sourceUnchanged(int in, const QString& source, qint64 done, const struct stat& atOpen);
    bool finish();
    bool folderStillInPlace();
    void discard();
    bool fail(const QString& what, int error);

    QString m_target;
    bool m_replace;
    QString m_folder;
    int m_folderFd = -1;
    QByteArray m_temporaryName;
    int m_fd = -1;
    QString m_reason;
};
