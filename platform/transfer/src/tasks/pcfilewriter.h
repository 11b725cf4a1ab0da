#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Writes one file on the PC safely: into a temporary name in the target's
// folder, renamed to the target only when it is whole. A failure (full disk,
// unwritable folder, unreadable source) removes the temporary file and says
// why. An existing target is replaced only when asked to.
class PcFileWriter {
public:
    // Bytes written so far and the source size; called after every block.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    PcFileWriter(QString target, bool replace);
    ~PcFileWriter();

    PcFileWriter(const PcFileWriter&) = delete;
    PcFileWriter& operator=(const PcFileWriter&) = delete;

    bool copyFrom(const QString& source, const Progress& progress);
    bool write(const QByteArray& data);
    const QString& reason() const { return m_reason; }

private:
    bool openTemporary();
    bool copyBlocks(int in, qint64 total, const Progress& progress);
    bool finish();
    void discard();
    bool fail(const QString& what, int error);

    QString m_target;
    bool m_replace;
    QByteArray m_temporary;
    int m_fd = -1;
    QString m_reason;
};
