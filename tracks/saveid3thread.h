#pragma once

#include <QThread>

#include "tracks/id3savejob.h"

// Runs one save of the tag editor off the GUI thread. The job is a copy
// made on the GUI thread; its result is read after finished() and wait().
class SaveID3Thread : public QThread
{
    Q_OBJECT

public:
    explicit SaveID3Thread(const ID3SaveJob& job, QObject* parent = nullptr);
    // Joins the run: the device objects it writes belong to the caller.
    ~SaveID3Thread() override;

    bool succeeded() const { return m_succeeded; }
    const ID3SaveJob& job() const { return m_job; }

protected:
    void run() override;

private:
    ID3SaveJob m_job;
    bool m_succeeded = false;
};
