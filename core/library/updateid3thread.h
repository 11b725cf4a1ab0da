#pragma once

#include <QThread>

class IThreadRunnabl;

// Runs one job off the GUI thread; result holds what the job reported and is
// read once the thread has finished.
class UpdateID3Thread : public QThread
{
public:
    explicit UpdateID3Thread(IThreadRunnabl* job, QObject* parent = nullptr);
    // Joins the run: the job it uses belongs to the caller.
    ~UpdateID3Thread() override;

    bool result;
    IThreadRunnabl* job;  // not owned

protected:
    void run() override;
};
